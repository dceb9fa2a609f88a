// Draws the app's screens offscreen over a throwaway app folder filled with
// sample data, and writes one PNG per screen.
// Usage: korva-screenshots [output folder]   (default: build/screenshots)

#include "LibraryShots.h"
#include "SampleData.h"
#include "ShotWindow.h"
#include "ToolsShots.h"
#include "WritingShots.h"

#include "AppModelWorld.h"
#include "AttachmentDraft.h"
#include "FakeModelServer.h"
#include "KorvaUi.h"
#include "QuietSynthesizer.h"
#include "ReadAloudController.h"

#include "platform/AppFolder.h"
#include "platform/QtTranslations.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>

using namespace korva;
using korva::tools::SampleData;
using korva::tools::shootLibraryScreens;
using korva::tools::ShotWindow;

namespace {

const QByteArray readAloudQml = R"(
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva
ApplicationWindow {
    width: 480; height: 860; visible: true; color: Theme.bg
    ColumnLayout {
        anchors.fill: parent; anchors.margins: 16; spacing: 14
        ReadAloudBar { Layout.fillWidth: true; title: "朗读这段"; text: "梧桐先知道了秋天。" }
        ReadAloudBar {
            id: paused; objectName: "pausedBar"; Layout.fillWidth: true
            title: "朗读中的一段"; text: "本周一，项目组就新版本发布事宜进行了讨论。"
        }
        Surface {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent; spacing: 8
                Text { text: "朗读按钮"; color: Theme.dim; font.pixelSize: 13; Layout.fillWidth: true }
                ReadAloudButton { text: "可以朗读"; tint: Theme.faint }
                ReadAloudButton { objectName: "speakingButton"; text: "正在朗读"; tint: Theme.faint }
                ReadAloudButton { text: "[citation:1] "; tint: Theme.faint }
            }
        }
        Surface {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent; spacing: 8
                ReadAloudButton { objectName: "noOutputButton"; text: "没有音频输出时"; tint: Theme.faint }
                Item { Layout.fillWidth: true; implicitHeight: 28 }
            }
        }
        PrimaryButton { title: "主要按钮" }
        GhostButton { title: "次要按钮" }
        Item { Layout.fillHeight: true }
    }
}
)";

// A reply that streams a few sentences slowly and then waits, so the
// screenshot catches it half-written.
test::FakeReply halfWrittenAnswer()
{
    test::FakeReply reply = test::FakeReply::eventStream();
    const QStringList pieces = {
        QStringLiteral("本周一，"),         QStringLiteral("项目组"),           QStringLiteral("就新版本"),
        QStringLiteral("发布事宜"),         QStringLiteral("进行了专题讨论。"), QStringLiteral("会议明确："),
        QStringLiteral("新版本定于本周五"), QStringLiteral("正式上线，"),       QStringLiteral("由"),
    };
    for (const QString &piece : pieces)
        reply.chunk(test::FakeReply::contentEvent(piece), 40);
    return reply.thenStall();
}

// The sample picture whose copy is gone makes Qt complain once per drawing;
// that is the point of the sample, not news.
QtMessageHandler standardMessageHandler = nullptr;

void dropMissingPictureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("QQuickImage")))
        return;
    standardMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Everything the app would write goes into a folder that is thrown away.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", scratch.filePath(QStringLiteral("cache")).toUtf8());
    // Shared exports go to the temporary folder: keep them in here too.
    const QString temporary = scratch.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    qputenv("TMPDIR", temporary.toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", scratch.path().toUtf8()); // owner-only, as Qt wants

    standardMessageHandler = qInstallMessageHandler(dropMissingPictureWarnings);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korva"));
    platform::installQtChineseTranslation(app);
    ui::configureApplication();

    const QString outDir = QDir(app.arguments().value(1, QStringLiteral("build/screenshots"))).absolutePath();
    if (!QDir().mkpath(outDir)) {
        QTextStream(stderr) << "cannot create " << outDir << Qt::endl;
        return 1;
    }

    QQmlEngine engine;
    ui::addKorvaImportPath(engine);

    // The first frame: the spinner while the model loads.
    {
        ShotWindow launch(engine, R"(
import QtQuick
import QtQuick.Controls.Basic
import Korva
ApplicationWindow { width: 480; height: 860; visible: true; color: Theme.bg; AppRootView { anchors.fill: parent } }
)");
        if (!launch.isValid() || !launch.save(outDir, QStringLiteral("01-launch")))
            return 1;
    }

    const QString folder = platform::prepareAppFolder();
    QNetworkAccessManager network;
    test::AppModelWorld world(folder, &network);
    const SampleData sample = SampleData::create(folder);
    world.store.saveSessions(sample.sessions);
    world.store.setAPIKey(QStringLiteral("sk-korva-sample-0000"));

    test::FakeModelServer server;
    const Provider channel
        = world.providers.add(QStringLiteral("本机示例"), server.baseUrl(), QStringLiteral("sample-chat"),
                              ProviderKind::openaiCompatible);
    world.providers.select(channel.id);
    AppModel &model = world.model;
    model.bootstrap();

    ShotWindow main(engine, ShotWindow::screenQml("MainTabView", "tabs"),
                    {{QStringLiteral("appModel"), QVariant::fromValue<QObject *>(&model)}});
    if (!main.isValid())
        return 1;
    QObject *tabs = main.find(QStringLiteral("tabs"));
    bool ok = true;
    const auto shoot = [&](const QString &name, int settleMs = 400) {
        ShotWindow::settle(settleMs);
        ok = main.save(outDir, name) && ok;
    };

    // Chat: an empty conversation, one with attachments, one of system texts.
    model.setCurrentIndex(0);
    shoot(QStringLiteral("02-chat-empty"));
    model.setCurrentIndex(1);
    shoot(QStringLiteral("03-chat-conversation"), 800);
    model.setCurrentIndex(4);
    shoot(QStringLiteral("04-chat-system-messages"));

    // An answer half-way through, then stopped.
    model.setCurrentIndex(2);
    server.enqueue(halfWrittenAnswer());
    model.send(QStringLiteral("再正式一点，并写明负责人。"));
    shoot(QStringLiteral("05-chat-streaming"), 1200);
    model.stop();
    shoot(QStringLiteral("06-chat-stopped"));
    server.dropConnections();

    // The input bar with a picked picture and file, typed text and a notice.
    model.setCurrentIndex(0);
    model.setErrorText(QString());
    ShotWindow::settle(100);
    if (QObject *chat = main.find(QStringLiteral("chatView"))) {
        auto *draft = qobject_cast<AttachmentDraft *>(chat->property("attachmentDraft").value<QObject *>());
        const QString notePath = scratch.filePath(QStringLiteral("采访提纲.md"));
        QFile note(notePath);
        if (draft && note.open(QIODevice::WriteOnly)) {
            note.write("# 采访提纲\n\n1. 这座城的秋天\n");
            note.close();
            draft->addImage(SampleData::picture(300, 200, 120), QStringLiteral("街角.png"));
            draft->addFile(QUrl::fromLocalFile(notePath));
            draft->note(QStringLiteral("一次最多选 5 张图片，只取了前 5 张"));
        }
        chat->setProperty("input", QStringLiteral("把这两份材料整理成三百字的开场白"));
    }
    shoot(QStringLiteral("07-chat-draft"));

    // The session list, the More screen and the settings.
    ok = shootLibraryScreens(engine, main, model, server, outDir) && ok;
    tabs->setProperty("tab", 0);

    // The smallest window keeps the same layout.
    main.window()->resize(380, 600);
    model.setCurrentIndex(1);
    shoot(QStringLiteral("13-chat-small-window"), 600);
    main.window()->resize(480, 860);

    // The read-aloud controls, idle, reading and paused.
    ShotWindow readAloud(engine, readAloudQml);
    if (!readAloud.isValid())
        return 1;
    ShotWindow::settle(100);
    // A silent voice that keeps reading until stopped, so the reading and
    // paused states stay on screen.
    const auto quietController
        = [&] { return new ReadAloudController(std::make_unique<test::QuietSynthesizer>(), &app); };
    if (QObject *bar = readAloud.find(QStringLiteral("pausedBar"))) {
        ReadAloudController *controller = quietController();
        bar->setProperty("controller", QVariant::fromValue<QObject *>(controller));
        controller->speak(bar->property("text").toString());
        controller->pause();
    }
    // A machine without any audio output says so beside the speaker.
    if (QObject *button = readAloud.find(QStringLiteral("noOutputButton"))) {
        auto synthesizer = std::make_unique<test::QuietSynthesizer>();
        synthesizer->makeUnavailable(speech::SpeechSynthesizer::noAudioOutputText());
        auto *controller = new ReadAloudController(std::move(synthesizer), &app);
        button->setProperty("controller", QVariant::fromValue<QObject *>(controller));
        controller->speak(button->property("text").toString());
    }
    if (QObject *button = readAloud.find(QStringLiteral("speakingButton"))) {
        ReadAloudController *controller = quietController();
        button->setProperty("controller", QVariant::fromValue<QObject *>(controller));
        controller->speak(QStringLiteral("正在朗读"));
    }
    ShotWindow::settle(300);
    ok = readAloud.save(outDir, QStringLiteral("12-read-aloud")) && ok;

    // The write tab, the tavern, the persona cards and the memory notes.
    ok = tools::shootWritingScreens(engine, model, server, outDir) && ok;

    // The channels, usage, export and import screens.
    ok = tools::shootToolScreens(engine, outDir) && ok;

    return ok ? 0 : 1;
}
