#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korva {

// An icon of the system's icon theme, by name, drawn in one colour; without
// such an icon, its stand-in glyph in that colour. It draws through QIcon
// rather than Qt Quick's image loading: the first image that Qt Quick loads
// makes it load every image-format plugin there is, which a window showing
// only symbols does not need at its start. The glyph is drawn here too, not
// by a Text beside it: it is laid out only when it is shown (a hidden Text
// would still load a fallback font for a glyph the CJK face lacks), and a
// symbol stays one object on screens that show many.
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
    // Drawn, centred, in place of a missing icon.
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY glyphChanged)
    Q_PROPERTY(QFont glyphFont READ glyphFont WRITE setGlyphFont NOTIFY glyphFontChanged)

public:
    explicit ThemeIcon(QQuickItem *parent = nullptr);

    QString iconName() const { return m_name; }
    void setIconName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal iconSize() const { return m_iconSize; }
    void setIconSize(qreal size);
    bool available() const { return m_available; }
    QString glyph() const { return m_glyph; }
    void setGlyph(const QString &glyph);
    QFont glyphFont() const { return m_glyphFont; }
    void setGlyphFont(const QFont &font);

    void paint(QPainter *painter) override;

signals:
    void iconNameChanged();
    void colorChanged();
    void iconSizeChanged();
    void availableChanged();
    void glyphChanged();
    void glyphFontChanged();

private:
    void paintGlyph(QPainter *painter);

    QString m_name;
    QColor m_color = Qt::black;
    qreal m_iconSize = 0;
    QIcon m_icon;
    bool m_available = false;
    QString m_glyph;
    QFont m_glyphFont;
};

} // namespace korva
