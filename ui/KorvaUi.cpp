#include "KorvaUi.h"

#include "platform/FreedMemory.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickStyle>

namespace korva::ui {

void addKorvaImportPath(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
}

void configureApplication()
{
    platform::returnLargeFreedBlocks();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Without an explicit family a C locale picks the Japanese CJK glyphs.
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    // Masked keys are drawn in a Latin family whose "•" is narrow (the CJK
    // one is full-width); its Chinese text still comes from the SC glyphs.
    QFont::insertSubstitution(QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"));
    // Offscreen Qt searches no theme at all, under X only hicolor: name ours.
    QStringList iconPaths = QIcon::themeSearchPaths();
    if (!iconPaths.contains(QStringLiteral("/usr/share/icons")))
        iconPaths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(iconPaths);
    QIcon::setThemeName(QStringLiteral("breeze"));
}

QList<std::function<void()>> firstFrameJobs()
{
    QList<std::function<void()>> jobs;
    for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
        jobs.append([weight] {
            QFont font = QGuiApplication::font();
            font.setWeight(weight);
            // Measuring Chinese text opens the face and shapes with it.
            QFontMetricsF(font).horizontalAdvance(QStringLiteral("新会话"));
        });
    }
    // Any name reads the index; this is the first tab's symbol.
    jobs.append([] { QIcon::fromTheme(QStringLiteral("dialog-messages")); });
    return jobs;
}

QList<QUrl> firstFrameScreenFiles()
{
    // MainTabView opens on the chat tab; ChatView makes its rows from their file.
    return {QUrl(QStringLiteral("qrc:/Korva/ChatView.qml")),
            QUrl(QStringLiteral("qrc:/Korva/MessageRow.qml"))};
}

} // namespace korva::ui
