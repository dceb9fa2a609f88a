#include "ShotWindow.h"

#include "QuickObjectSearch.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

namespace korva::tools {

ShotWindow::ShotWindow(QQmlEngine &engine, const QByteArray &qml, const QVariantMap &properties)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/screenshots/Shot.qml")));
    m_root.reset(component.createWithInitialProperties(properties));
    m_window = qobject_cast<QQuickWindow *>(m_root.get());
    if (!m_window)
        QTextStream(stderr) << component.errorString();
}

ShotWindow::~ShotWindow() = default;

QByteArray ShotWindow::screenQml(const QByteArray &type, const QByteArray &objectName)
{
    return R"(
import QtQuick
import QtQuick.Controls.Basic
import Korva
ApplicationWindow {
    required property AppModel appModel
    width: 480; height: 860; visible: true; color: Theme.bg
    )" + type
        + R"( { objectName: ")" + objectName + R"("; anchors.fill: parent; model: appModel }
}
)";
}

QObject *ShotWindow::find(const QString &objectName) const
{
    if (!m_root)
        return nullptr;
    if (m_window)
        return test::findQuickObject(m_window->contentItem(), objectName);
    return test::findQuickObject(m_root.get(), objectName);
}

void ShotWindow::settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ShotWindow::save(const QString &directory, const QString &name) const
{
    if (!m_window)
        return false;
    const QString path = QDir(directory).filePath(name + QStringLiteral(".png"));
    const bool saved = m_window->grabWindow().save(path, "PNG");
    QTextStream(saved ? stdout : stderr) << (saved ? "" : "failed: ") << path << Qt::endl;
    return saved;
}

} // namespace korva::tools
