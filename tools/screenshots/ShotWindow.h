#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class QObject;
class QQmlEngine;
class QQuickWindow;

namespace korva::tools {

// One offscreen window made from a piece of QML over the Korva module, and
// the PNGs taken of it.
class ShotWindow
{
public:
    ShotWindow(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties = {});
    ~ShotWindow();

    // QML of a window of the app's size filled by one screen of the module,
    // `type`, named `objectName`, over the property "appModel" to be given.
    static QByteArray screenQml(const QByteArray &type, const QByteArray &objectName = "screen");

    bool isValid() const { return m_window != nullptr; }
    QQuickWindow *window() const { return m_window; }
    QObject *find(const QString &objectName) const;

    // Lets timers, animations and image loading run for a while.
    static void settle(int milliseconds);
    // Draws the window now and writes directory/name.png; false on failure.
    bool save(const QString &directory, const QString &name) const;

private:
    std::unique_ptr<QObject> m_root;
    QQuickWindow *m_window = nullptr;
};

} // namespace korva::tools
