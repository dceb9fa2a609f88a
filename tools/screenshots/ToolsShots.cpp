#include "ToolsShots.h"

#include "SampleData.h"
#include "ShotWindow.h"

#include "AppModelWorld.h"
#include "ExportStore.h"
#include "FileShare.h"
#include "ImportStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

namespace korva::tools {

namespace {

QUrl writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return QUrl::fromLocalFile(path);
}

// A companion-app export of a few conversations.
QByteArray importSample()
{
    const QStringList titles = {
        QStringLiteral("第三章草稿"), QStringLiteral("周报润色"), QStringLiteral("采访提纲"),
        QStringLiteral("小红书文案"), QStringLiteral("读书笔记"), QStringLiteral("旅行攻略"),
        QStringLiteral("产品发布稿"),
    };
    QJsonArray sessions;
    for (int i = 0; i < titles.size(); ++i) {
        QJsonArray messages;
        for (int m = 0; m <= i % 3 + 1; ++m) {
            messages.append(QJsonObject{
                {QStringLiteral("role"), m % 2 ? QStringLiteral("assistant") : QStringLiteral("user")},
                {QStringLiteral("content"), QStringLiteral("第 %1 条").arg(m + 1)},
            });
        }
        sessions.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("android-%1").arg(i)},
                                    {QStringLiteral("title"), titles.at(i)},
                                    {QStringLiteral("messages"), messages}});
    }
    sessions.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("空会话")}});
    return QJsonDocument(QJsonObject{{QStringLiteral("sessions"), sessions}}).toJson();
}

void recordDays(UsageStore &usage)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        int daysAgo;
        qint64 prompt;
        qint64 completion;
    } days[] = {
        {0, 8200, 4100}, {0, 2300, 1900}, {1, 24000, 12500}, {1, 3100, 800},
        {3, 60, 40},     {4, 9000, 6000}, {6, 1500, 700},    {12, 5000, 5000},
    };
    for (const auto &day : days) {
        const QDateTime at = day.daysAgo == 0 ? now.addSecs(-600)
                                              : QDateTime(now.date().addDays(-day.daysAgo), QTime(15, 30));
        usage.append(UsageRecord(QUuid::createUuid(), std::nullopt, QStringLiteral("deepseek-chat"),
                                 QStringLiteral("DeepSeek 官方"), day.prompt, day.completion, at.toUTC()));
    }
}

class Shooter
{
public:
    Shooter(QQmlEngine &engine, const QString &outDir)
        : m_engine(engine)
        , m_outDir(outDir)
    { }

    std::unique_ptr<ShotWindow> open(const char *screen, AppModel &model)
    {
        auto window = std::make_unique<ShotWindow>(
            m_engine, ShotWindow::screenQml(screen),
            QVariantMap{{QStringLiteral("appModel"), QVariant::fromValue<QObject *>(&model)}});
        if (!window->isValid()) {
            m_ok = false;
            return nullptr;
        }
        ShotWindow::settle(150);
        return window;
    }

    void shoot(ShotWindow &window, const QString &name, int settleMs = 300)
    {
        ShotWindow::settle(settleMs);
        m_ok = window.save(m_outDir, name) && m_ok;
    }

    void shootSmall(ShotWindow &window, const QString &name)
    {
        window.window()->resize(380, 600);
        shoot(window, name);
        window.window()->resize(480, 860);
    }

    bool ok() const { return m_ok; }

private:
    QQmlEngine &m_engine;
    QString m_outDir;
    bool m_ok = true;
};

// The screen's own controller of type T.
template <typename T>
T *screenController(ShotWindow &window)
{
    QObject *screen = window.find(QStringLiteral("screen"));
    return screen ? screen->findChild<T *>() : nullptr;
}

} // namespace

bool shootToolScreens(QQmlEngine &engine, const QString &outDir)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    QNetworkAccessManager network;
    Shooter shooter(engine, outDir);

    // Filled: sample conversations, two channels with a key on the current
    // one and a settings key to take over, a week of usage.
    test::AppModelWorld filled(scratch.filePath(QStringLiteral("filled")), &network);
    filled.store.saveSessions(SampleData::create(filled.folder).sessions);
    filled.store.setAPIKey(QStringLiteral("sk-korva-sample-0000"));
    if (const auto current = filled.providers.current())
        filled.providers.keychain()->setKey(QStringLiteral("sk-deepseek-1234567890abcd"), current->id);
    filled.providers.add(QStringLiteral("硅基流动"), QStringLiteral("https://api.siliconflow.cn/v1"),
                         QStringLiteral("Qwen/Qwen2.5-72B-Instruct"), ProviderKind::openaiCompatible);
    recordDays(filled.usage);
    filled.model.bootstrap();

    // Empty: nothing stored at all, not even a conversation.
    test::AppModelWorld empty(scratch.filePath(QStringLiteral("empty")), &network);

    if (auto window = shooter.open("ProvidersView", filled.model)) {
        shooter.shoot(*window, QStringLiteral("60-providers"));
        shooter.shootSmall(*window, QStringLiteral("61-providers-small-window"));
        if (QObject *sheet = window->find(QStringLiteral("addSheet")))
            QMetaObject::invokeMethod(sheet, "open");
        shooter.shoot(*window, QStringLiteral("62-providers-new-channel"), 500);
    }
    if (auto window = shooter.open("ProvidersView", empty.model))
        shooter.shoot(*window, QStringLiteral("63-providers-built-in-only"));

    if (auto window = shooter.open("UsageView", filled.model)) {
        shooter.shoot(*window, QStringLiteral("64-usage"));
        shooter.shootSmall(*window, QStringLiteral("65-usage-small-window"));
    }
    if (auto window = shooter.open("UsageView", empty.model))
        shooter.shoot(*window, QStringLiteral("66-usage-empty"));

    if (auto window = shooter.open("DataView", filled.model)) {
        shooter.shoot(*window, QStringLiteral("67-data"));
        if (auto *store = screenController<ExportStore>(*window))
            store->prepareAt(&filled.model, 1);
        shooter.shoot(*window, QStringLiteral("68-data-exported"));
        shooter.shootSmall(*window, QStringLiteral("69-data-small-window"));
        if (QObject *menu = window->find(QStringLiteral("shareMenu")))
            QMetaObject::invokeMethod(menu, "open");
        shooter.shoot(*window, QStringLiteral("70-data-share-menu"), 400);
        // "打开所在文件夹" on a desktop without a program for folders.
        if (QObject *menu = window->find(QStringLiteral("shareMenu")))
            QMetaObject::invokeMethod(menu, "close");
        if (QObject *view = window->find(QStringLiteral("screen")))
            view->setProperty("shareNotice", FileShare::noFolderOpenerText());
        shooter.shoot(*window, QStringLiteral("70-data-no-folder-opener"), 400);
    }
    if (auto window = shooter.open("DataView", empty.model))
        shooter.shoot(*window, QStringLiteral("71-data-empty"));

    const QUrl sample
        = writeFile(scratch.filePath(QStringLiteral("korva-android-export.json")), importSample());
    const QUrl broken = writeFile(scratch.filePath(QStringLiteral("notes.json")),
                                  QByteArrayLiteral("{\"sessions\": [ {\"title\": \"半截"));
    if (auto window = shooter.open("ImportView", filled.model)) {
        shooter.shoot(*window, QStringLiteral("72-import"));
        auto *store = screenController<ImportStore>(*window);
        if (store) {
            store->loadFor(sample, &filled.model);
            shooter.shoot(*window, QStringLiteral("73-import-preview"));
            shooter.shootSmall(*window, QStringLiteral("74-import-preview-small-window"));
            store->commitTo(&filled.model);
            shooter.shoot(*window, QStringLiteral("75-import-done"));
            store->reset();
            store->loadFor(broken, &filled.model);
            shooter.shoot(*window, QStringLiteral("76-import-error"));
        }
    }
    return shooter.ok();
}

} // namespace korva::tools
