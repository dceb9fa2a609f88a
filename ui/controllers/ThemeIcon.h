#pragma once

#include <QColor>
#include <QIcon>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korva {

// An icon of the system's icon theme, by name, drawn in one colour. It draws
// through QIcon rather than Qt Quick's image loading: the first image that
// Qt Quick loads makes it load every image-format plugin there is, which a
// window showing only symbols does not need at its start.
class ThemeIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString iconName READ iconName WRITE setIconName NOTIFY iconNameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The side of the square the icon is drawn in, centred; 0 fills the item.
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
    // Whether the theme has an icon of that name (false for no name).
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    explicit ThemeIcon(QQuickItem *parent = nullptr);

    QString iconName() const { return m_name; }
    void setIconName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal iconSize() const { return m_iconSize; }
    void setIconSize(qreal size);
    bool available() const { return m_available; }

    void paint(QPainter *painter) override;

signals:
    void iconNameChanged();
    void colorChanged();
    void iconSizeChanged();
    void availableChanged();

private:
    QString m_name;
    QColor m_color = Qt::black;
    qreal m_iconSize = 0;
    QIcon m_icon;
    bool m_available = false;
};

} // namespace korva
