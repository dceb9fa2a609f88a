#include "LibraryShots.h"

#include "ShotWindow.h"

#include "AppModelWorld.h"
#include "DocumentsExport.h"
#include "FakeModelServer.h"
#include "ProviderStore.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>

namespace korva::tools {

namespace {

// The three tabs of one window, each at full and at the smallest size.
class TabShooter
{
public:
    TabShooter(ShotWindow &window, QString outDir)
        : m_window(window)
        , m_outDir(std::move(outDir))
    { }

    QObject *show(int tab)
    {
        if (QObject *tabs = m_window.find(QStringLiteral("tabs")))
            tabs->setProperty("tab", tab);
        ShotWindow::settle(300);
        return m_window.find(tab == 2       ? QStringLiteral("libraryView")
                                 : tab == 3 ? QStringLiteral("moreView")
                                            : QStringLiteral("settingsView"));
    }

    void shoot(const QString &name, int settleMs = 400)
    {
        ShotWindow::settle(settleMs);
        m_ok = m_window.save(m_outDir, name) && m_ok;
    }

    void shootSmall(const QString &name)
    {
        m_window.window()->resize(380, 600);
        shoot(name + QStringLiteral("-small"));
        m_window.window()->resize(480, 860);
        ShotWindow::settle(100);
    }

    bool ok() const { return m_ok; }

private:
    ShotWindow &m_window;
    QString m_outDir;
    bool m_ok = true;
};

// Opens the More screen's entry at `index`.
void openMoreEntry(QObject *more, int index)
{
    if (more)
        QMetaObject::invokeMethod(more, "open", Q_ARG(QVariant, index));
}

} // namespace

bool shootLibraryScreens(QQmlEngine &engine, ShotWindow &main, AppModel &model, test::FakeModelServer &server,
                         const QString &outDir)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(QStringLiteral(KORVA_VERSION));

    TabShooter filled(main, outDir);

    // The list with the second conversation current and a finished export
    // (written into the scratch folder, not the user's Documents).
    model.setCurrentIndex(1);
    if (QObject *library = filled.show(2)) {
        const QString message = DocumentsExport::exportSession(model.current(), scratch.path());
        library->setProperty("exportMessage", message);
    }
    filled.shoot(QStringLiteral("20-library"));
    filled.shootSmall(QStringLiteral("20-library"));
    // A search found in titles, then one found in message text only (the
    // matching line shown under the title).
    if (QObject *field = main.find(QStringLiteral("searchField"))) {
        field->setProperty("text", QStringLiteral("周"));
        filled.shoot(QStringLiteral("21-library-search"));
        field->setProperty("text", QStringLiteral("梧桐"));
        filled.shoot(QStringLiteral("21-library-search-text"));
        field->setProperty("text", QString());
    }

    // A conversation just deleted, with the bar that takes it back; then
    // taken back.
    if (QObject *library = main.find(QStringLiteral("libraryView"))) {
        const QString title = model.sessions().at(2).title;
        QMetaObject::invokeMethod(library, "deleteRow", Q_ARG(QVariant, 2), Q_ARG(QVariant, title));
        filled.shoot(QStringLiteral("20-library-undo"));
        if (QObject *undo = main.find(QStringLiteral("undoButton")))
            QMetaObject::invokeMethod(undo, "clicked");
    }

    QObject *more = filled.show(3);
    filled.shoot(QStringLiteral("22-more"));
    filled.shootSmall(QStringLiteral("22-more"));
    openMoreEntry(more, 5);
    filled.shoot(QStringLiteral("23-more-page"), 700);
    if (more)
        QMetaObject::invokeMethod(more, "goBack");

    // The settings with a connection test that listed the sample models.
    server.enqueue(
        test::FakeReply::modelList({QStringLiteral("sample-chat"), QStringLiteral("sample-reasoner"),
                                    QStringLiteral("sample-coder"), QStringLiteral("sample-lite")}));
    if (QObject *settings = filled.show(4))
        QMetaObject::invokeMethod(settings, "testConnection");
    filled.shoot(QStringLiteral("24-settings"), 800);
    filled.shootSmall(QStringLiteral("24-settings"));
    // Its lower half, down to the note about the app.
    QObject *scroller = main.find(QStringLiteral("settingsScroller"));
    if (scroller) {
        const qreal end
            = scroller->property("contentHeight").toReal() - scroller->property("height").toReal();
        scroller->setProperty("contentY", std::max<qreal>(0, end));
    }
    filled.shoot(QStringLiteral("24-settings-end"));
    if (scroller)
        scroller->setProperty("contentY", 0);

    // The current channel with a key of its own: the key line names it.
    ProviderStore *channels = model.providerStore();
    if (channels && channels->currentID()) {
        channels->keychain()->setKey(QStringLiteral("sk-a-sample-channel-9999"), *channels->currentID());
        filled.shoot(QStringLiteral("24-settings-channel-key"), 800);
    }

    // A wide window: the screens keep a centred column.
    main.window()->resize(1280, 820);
    filled.show(0);
    filled.shoot(QStringLiteral("25-wide-chat"));
    filled.show(4);
    filled.shoot(QStringLiteral("25-wide-settings"));
    main.window()->resize(480, 860);
    filled.show(0);

    // A first start: one empty conversation, no key, and a keychain that
    // cannot keep one.
    QNetworkAccessManager network;
    test::AppModelWorld fresh(scratch.filePath(QStringLiteral("empty")), &network);
    fresh.keychain->setUnavailable(QStringLiteral("找不到系统 Keychain 服务（Secret Service）"));
    fresh.model.bootstrap();

    ShotWindow emptyWindow(engine, ShotWindow::screenQml("MainTabView", "tabs"),
                           {{QStringLiteral("appModel"), QVariant::fromValue<QObject *>(&fresh.model)}});
    if (!emptyWindow.isValid())
        return false;
    TabShooter empty(emptyWindow, outDir);
    empty.show(2);
    empty.shoot(QStringLiteral("21-library-empty"));
    if (QObject *settings = empty.show(4))
        QMetaObject::invokeMethod(settings, "testConnection");
    empty.shoot(QStringLiteral("25-settings-empty"), 500);
    empty.shootSmall(QStringLiteral("25-settings-empty"));

    return filled.ok() && empty.ok();
}

} // namespace korva::tools
