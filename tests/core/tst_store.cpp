#include "TestMain.h"

#include "FileSizeLimit.h"
#include "GeneratedHistory.h"
#include "platform/AppFolder.h"
#include "platform/InMemoryKeychain.h"
#include "platform/json/JsonDocument.h"
#include "prompts/MemoryStore.h"
#include "records/RecordsJson.h"
#include "records/Store.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace korva;
using namespace korva::platform;

namespace {

QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

QList<Session> sampleSessions()
{
    const Attachment poster(QUuid::createUuid(), AttachmentKind::image, QStringLiteral("海报.jpg"),
                            QStringLiteral("attachments/x.jpg"), 2202009, at("2025-03-14T09:30:05Z"));
    Message withEverything(QUuid::createUuid(), Role::user, QStringLiteral("帮我改一下这段\n\"引号\""),
                           at("2025-03-14T09:30:05Z"), QStringLiteral("先想想"), {poster});
    Message plain(QUuid::createUuid(), Role::assistant, QStringLiteral("好的 🙂"),
                  at("2025-03-14T09:31:00Z"), std::nullopt, {});
    return {
        Session(QUuid::createUuid(), QStringLiteral("第一段"), {withEverything, plain}, WritingMode::expert,
                at("2025-03-14T09:30:00Z"), at("2025-03-14T09:30:00Z")),
        Session(QUuid::createUuid(), QStringLiteral("新会话"), {}, WritingMode::search,
                at("2025-03-15T01:02:03Z"), at("2025-03-15T01:02:03Z")),
    };
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The files of a folder; the daily copies have a folder of their own.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Keys of every object, in the order the file has them.
void collectKeyOrders(const json::Value &value, QList<QStringList> &orders)
{
    if (value.isArray()) {
        for (const json::Value element : value.toArray())
            collectKeyOrders(element, orders);
    } else if (value.isObject()) {
        QStringList keys;
        for (const json::Member member : value.toObject()) {
            keys << QString::fromUtf8(member.key.data(), qsizetype(member.key.size()));
            collectKeyOrders(member.value, orders);
        }
        orders << keys;
    }
}

// JSON written with single quotes, to keep the samples readable.
QByteArray quoted(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

struct Fixture
{
    QTemporaryDir root;
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    QString folder = root.filePath(QStringLiteral("Korva"));
    Store store{keychain, folder};

    QString file(const char *name) const { return QDir(folder).filePath(QString::fromLatin1(name)); }
    // Waits until the store's key is what the keychain holds.
    bool keySettled()
    {
        return QTest::qWaitFor([this] { return store.isAPIKeyKnown(); }, 5000);
    }
};

} // namespace

class StoreTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartLoadsNothingAndDefaults()
    {
        Fixture f;
        QVERIFY(f.store.loadSessions().isEmpty());
        const AppSettings settings = f.store.loadSettings();
        QCOMPARE(settings.provider.name, QStringLiteral("DeepSeek 官方"));
        QCOMPARE(settings.maxTokens, 2048);
        QCOMPARE(settings.defaultMode, WritingMode::normal);
        QVERIFY(entriesOf(f.folder).isEmpty()); // loading writes nothing
        QCOMPARE(f.store.maskedAPIKey(), QStringLiteral("未配置"));
        QCOMPARE(f.store.keychainService(), QStringLiteral("app.korva.Korva"));
    }

    void defaultFolderIsTheAppFolder()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        Store store(std::make_shared<InMemoryKeychain>());
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(store.folder(), QDir(data.path()).filePath(QStringLiteral("Korva")));
        QCOMPARE(modeOf(store.folder()), mode_t(0700));
    }

    void sessionsSurviveASaveAsPrettySortedJson()
    {
        Fixture f;
        const QList<Session> sessions = sampleSessions();
        f.store.saveSessions(sessions);
        f.store.waitForSaves();
        QCOMPARE(f.store.loadSessions(), sessions);

        const QByteArray text = contentOf(f.file("sessions.json"));
        QVERIFY(text.startsWith('['));
        QVERIFY(text.contains("\n  {\n"));
        QVERIFY(text.contains("\"createdAt\" : \"2025-03-14T09:30:05Z\"")
                || text.contains("\"createdAt\": \"2025-03-14T09:30:05Z\""));
        const json::Document document = json::Document::parse(text);
        QList<QStringList> orders;
        collectKeyOrders(document.root(), orders);
        QVERIFY(!orders.isEmpty());
        for (const QStringList &keys : orders) {
            QStringList sorted = keys;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(keys, sorted);
        }
        // The plain message writes neither "reasoning" nor "attachments".
        QVERIFY(orders.contains(QStringList{"createdAt", "id", "role", "text"}));
        QCOMPARE(text.count("\"reasoning\""), 1);
        QCOMPARE(text.count("\"attachments\""), 1);
    }

    void emptyListIsAnEmptyArray()
    {
        Fixture f;
        f.store.saveSessions(sampleSessions());
        f.store.waitForSaves();
        f.store.saveSessions({});
        f.store.waitForSaves();
        QCOMPARE(contentOf(f.file("sessions.json")).simplified().replace(" ", ""), QByteArray("[]"));
        QVERIFY(f.store.loadSessions().isEmpty());
    }

    void unreadableSessionsLoadAsNothingAndAreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray session
            = quoted("{'id':'6F9619FF-8B86-D011-B42D-00C04FC964FF','title':'t','messages':[],'mode':'normal',"
                     "'createdAt':'2025-03-14T09:30:05Z','updatedAt':'%1'}");
        QTest::newRow("fraction of a second")
            << "[" + QByteArray(session).replace("%1", "2025-03-14T09:30:05.123Z") + "]";
        QTest::newRow("missing updatedAt")
            << quoted("[{'id':'6F9619FF-8B86-D011-B42D-00C04FC964FF','title':'t','messages':[],"
                      "'mode':'normal','createdAt':'2025-03-14T09:30:05Z'}]");
        QTest::newRow("unknown mode") << "["
                + QByteArray(session).replace("%1", "2025-03-14T09:30:05Z").replace("normal", "poetry") + "]";
        QTest::newRow("one bad message among good ones") << "["
                + QByteArray(session)
                      .replace("%1", "2025-03-14T09:30:05Z")
                      .replace("[]", quoted("[{'text':'ok'},{'role':'robot'}]"))
                + "]";
        QTest::newRow("cut off") << quoted("[{'id':'6F9619FF-8B86");
        QTest::newRow("not UTF-8") << QByteArray("[\"\xff\xfe\"]");
    }
    void unreadableSessionsLoadAsNothingAndAreKeptAside()
    {
        QFETCH(QByteArray, content);
        Fixture f;
        putFile(f.file("sessions.json"), content);
        QVERIFY(f.store.loadSessions().isEmpty());

        const QStringList entries = entriesOf(f.folder);
        QCOMPARE(entries.size(), 2);
        QVERIFY2(QRegularExpression(QStringLiteral("^sessions\\.json\\.damaged-\\d{8}-\\d{6}$"))
                     .match(entries.at(1))
                     .hasMatch(),
                 qPrintable(entries.at(1)));
        const QString copy = QDir(f.folder).filePath(entries.at(1));
        QCOMPARE(contentOf(copy), content);

        // The next save replaces the file; the copy keeps what was there.
        f.store.saveSessions(sampleSessions());
        f.store.waitForSaves();
        QCOMPARE(f.store.loadSessions().size(), 2);
        QCOMPARE(contentOf(copy), content);
    }

    // A crash during an answer leaves the empty message it was to fill.
    void anEmptyAnswerAtTheEndIsDroppedAtLoad()
    {
        Fixture f;
        const QDateTime when = at("2025-03-14T09:30:05Z");
        const Message question(QUuid::createUuid(), Role::user, QStringLiteral("问"), when, std::nullopt, {});
        const Message empty(QUuid::createUuid(), Role::assistant, QString(), when, std::nullopt, {});
        const Message answer(QUuid::createUuid(), Role::assistant, QStringLiteral("答"), when, std::nullopt,
                             {});
        Message thought = empty;
        thought.reasoning = QStringLiteral("想了一半");
        const auto session = [&](const QList<Message> &messages) {
            return Session(QUuid::createUuid(), QStringLiteral("t"), messages, WritingMode::normal, when,
                           when);
        };
        const QList<Session> saved{session({question, empty}), session({question, empty, empty}),
                                   session({empty, question, answer}), session({question, thought})};
        f.store.saveSessions(saved);
        f.store.waitForSaves();

        QList<Session> expected = saved;
        expected[0].messages = QList<Message>{question};
        expected[1].messages = QList<Message>{question};
        QCOMPARE(f.store.loadSessions(), expected);
    }

    // Temporaries of writes cut short by a crash, of every store in the app
    // folder, go at the next start; a write that may be in progress stays.
    void temporariesOfEveryStoreAreClearedAtStart()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Korva"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/attachments")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/backups")));
        const QStringList leftovers{".sessions.json.tmp-a1b2c3",
                                    ".settings.json.tmp-a1b2c3",
                                    ".memory.json.tmp-Q9w8e7",
                                    ".persona.json.tmp-a1b2c3",
                                    ".worldbook.json.tmp-a1b2c3",
                                    ".usage.json.tmp-a1b2c3",
                                    ".providers.json.tmp-a1b2c3",
                                    "attachments/.0f8fad5b-d9cb-469f-a165-70867728950e.png.tmp-a1b2c3",
                                    "backups/.sessions-20250314.json.tmp-a1b2c3"};
        const QStringList kept{".usage.json.tmp-inwork", ".hidden-note", "notes.json.tmp-a1b2c3"};
        const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &name : leftovers + kept) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{");
            file.flush();
            if (name != kept.first())
                QVERIFY(file.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
        }

        Store store(std::make_shared<InMemoryKeychain>(), folder);
        for (const QString &name : leftovers)
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath(name)), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFileInfo::exists(QDir(folder).filePath(name)), qPrintable(name));
    }

    void longHistoryKeepsItsOrderAndOneBadSessionSpoilsIt()
    {
        Fixture f;
        QList<Session> history;
        for (int i = 0; i < 301; ++i) {
            Session session = sampleSessions().at(i % 2);
            session.title = QString::number(i);
            history << session;
        }
        f.store.saveSessions(history);
        f.store.waitForSaves();
        QCOMPARE(f.store.loadSessions(), history);
        QCOMPARE(contentOf(f.file("sessions.json")), sessionsToJson(history, json::Style::pretty));

        // One unknown mode near the end, in either half of a long list,
        // still makes the whole file unreadable.
        for (const int bad : {7, 290}) {
            QByteArray text = contentOf(f.file("sessions.json"));
            const QByteArray marker = "\"title\" : \"" + QByteArray::number(bad) + "\"";
            const QByteArray compactMarker = "\"title\": \"" + QByteArray::number(bad) + "\"";
            const qsizetype at = qMax(text.indexOf(marker), text.indexOf(compactMarker));
            QVERIFY(at > 0);
            const qsizetype mode = text.lastIndexOf("\"mode\"", at);
            QVERIFY(mode > 0);
            const qsizetype value = text.indexOf('"', mode + 6);
            text.replace(value, int(text.indexOf('"', value + 1) - value + 1), "\"poetry\"");
            putFile(f.file("sessions.json"), text);
            QVERIFY(f.store.loadSessions().isEmpty());
            f.store.saveSessions(history);
            f.store.waitForSaves();
        }
        // So does one unknown role in the last conversation's messages.
        QByteArray text = contentOf(f.file("sessions.json"));
        const QByteArray role = "\"role\": \"assistant\"";
        text.replace(text.lastIndexOf(role), role.size(), "\"role\": \"bot\"");
        putFile(f.file("sessions.json"), text);
        QVERIFY(f.store.loadSessions().isEmpty());
        QCOMPARE(entriesOf(f.folder).size(), 4); // the file and three kept copies
    }

    void prefetchedSessionsAreTakenOnlyWhileTheFileIsUnchanged()
    {
        Fixture f;
        const QList<Session> first = sampleSessions();
        f.store.saveSessions(first);
        f.store.waitForSaves();
        f.store.prefetchSessions();
        QCOMPARE(f.store.loadSessions(), first);

        f.store.prefetchSessions();
        const QList<Session> second = first.sliced(1);
        f.store.saveSessions(second);
        f.store.waitForSaves();
        QCOMPARE(f.store.loadSessions(), second);
    }

    void emptySessionsFileLoadsAsNothingWithoutACopy()
    {
        Fixture f;
        putFile(f.file("sessions.json"), QByteArray());
        QVERIFY(f.store.loadSessions().isEmpty());
        QCOMPARE(entriesOf(f.folder), QStringList{QStringLiteral("sessions.json")});
    }

    void sessionsWithZoneOffsetsLoad()
    {
        Fixture f;
        putFile(
            f.file("sessions.json"),
            quoted("[{'id':'6f9619ff-8b86-d011-b42d-00c04fc964ff','title':'t','messages':[{}],'mode':'deep',"
                   "'createdAt':'2025-03-14T17:30:05+08:00','updatedAt':'2025-03-14T09:30:05Z'}]"));
        const QList<Session> sessions = f.store.loadSessions();
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions[0].createdAt, sessions[0].updatedAt);
        QCOMPARE(sessions[0].id, QUuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
        QCOMPARE(sessions[0].messages.size(), 1);
        QCOMPARE(entriesOf(f.folder).size(), 1);
    }

    void settingsAreCompactAndSurviveASave()
    {
        Fixture f;
        AppSettings settings = AppSettings::makeDefault();
        settings.temperature = 1.3;
        settings.maxTokens = 4096;
        settings.defaultMode = WritingMode::deep;
        settings.speakEnabled = true;
        settings.provider.name = QStringLiteral("自建 通道");
        f.store.saveSettings(settings);
        f.store.waitForSaves();
        QCOMPARE(f.store.loadSettings(), settings);
        const QByteArray text = contentOf(f.file("settings.json"));
        QVERIFY(text.startsWith('{'));
        QVERIFY(!text.contains('\n'));
        QVERIFY(!text.contains("\": "));
        QVERIFY(!text.contains(", "));
    }

    void unreadableSettingsGiveDefaultsAndAreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{oops");
        QTest::newRow("missing key") << quoted("{'temperature':0.8}");
        QTest::newRow("array") << QByteArray("[]");
    }
    void unreadableSettingsGiveDefaultsAndAreKeptAside()
    {
        QFETCH(QByteArray, content);
        Fixture f;
        putFile(f.file("settings.json"), content);
        const AppSettings settings = f.store.loadSettings();
        QCOMPARE(settings.provider.model, QStringLiteral("deepseek-chat"));
        QCOMPARE(settings.temperature, 0.8);
        QCOMPARE(contentOf(f.file("settings.json")), content); // nothing written back
        const QStringList entries = entriesOf(f.folder);
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(1).startsWith(QStringLiteral("settings.json.damaged-")));
    }

    void savesFromTwoThreadsLeaveOneCompleteList()
    {
        Fixture f;
        QList<Session> first = sampleSessions();
        QList<Session> second;
        for (int i = 0; i < 40; ++i) {
            Session session = Session::makeNew(WritingMode::normal);
            session.title = QStringLiteral("第二份 %1").arg(i);
            session.createdAt = session.updatedAt = at("2025-01-01T00:00:00Z");
            session.messages = sampleSessions().first().messages;
            second << session;
        }
        f.store.saveSessions(first);
        f.store.waitForSaves();

        std::atomic<bool> stop = false;
        std::atomic<int> mixed = 0;
        std::thread reader([&] {
            while (!stop) {
                const QList<Session> seen = f.store.loadSessions();
                if (seen != first && seen != second)
                    mixed.fetch_add(1);
            }
        });
        std::thread a([&] {
            for (int i = 0; i < 30; ++i)
                f.store.saveSessions(first);
        });
        std::thread b([&] {
            for (int i = 0; i < 30; ++i)
                f.store.saveSessions(second);
        });
        a.join();
        b.join();
        stop = true;
        reader.join();

        QCOMPARE(mixed.load(), 0);
        const QList<Session> last = f.store.loadSessions();
        QVERIFY(last == first || last == second);
        QCOMPARE(entriesOf(f.folder), QStringList{QStringLiteral("sessions.json")});
    }

    // A burst of changes, each handed to the saver without waiting, ends
    // with the file holding the last one, byte for byte as a save of it
    // alone writes it.
    void burstOfChangesEndsWithTheLast()
    {
        Fixture f;
        QSignalSpy saved(&f.store, &Store::saved);
        QList<Session> sessions;
        for (int i = 0; i < 100; ++i) {
            Session session = Session::makeNew(WritingMode::normal);
            session.title = QStringLiteral("第 %1 段").arg(i);
            session.messages = sampleSessions().first().messages;
            sessions.prepend(session);
            f.store.saveSessions(sessions);
        }
        const QByteArray last = sessionsToJson(sessions, json::Style::pretty);
        QTRY_VERIFY(!saved.isEmpty() && contentOf(f.file("sessions.json")) == last);
        QCOMPARE(saved.last().at(0).toString(), f.file("sessions.json"));
        QVERIFY(saved.count() <= 100);

        MemoryStore memory(f.folder);
        QSignalSpy memorySaved(&memory, &ListStore::saved);
        for (int i = 0; i < 100; ++i) {
            MemoryItem note;
            note.title = QStringLiteral("第 %1 条").arg(i);
            memory.add(note);
        }
        const QByteArray notes = recordsToJson(memory.items());
        QTRY_VERIFY(!memorySaved.isEmpty() && contentOf(f.file("memory.json")) == notes);
        QCOMPARE(MemoryStore(f.folder).items().size(), 100);
        QCOMPARE(MemoryStore(f.folder).items().last().title, QStringLiteral("第 99 条"));
    }

    // A history of a few megabytes is written a piece at a time, yet the
    // file is byte for byte the text of the whole list, both as the window
    // holds it after a load (message lists still as read) and after
    // changes; the day's copy is the old file whole. A disk that fills up
    // part way through leaves the old file and no temporary.
    void historyLongerThanAPieceIsWrittenWholeOrNotAtAll()
    {
        Fixture f;
        const QList<Session> history = test::generatedHistory(80, 50);
        f.store.saveSessions(history);
        f.store.waitForSaves();
        const QByteArray first = contentOf(f.file("sessions.json"));
        QVERIFY(first.size() > 2 * 1024 * 1024);
        QCOMPARE(first, sessionsToJson(history, json::Style::pretty));

        QList<Session> changed = f.store.loadSessions();
        changed[3].title = QStringLiteral("改过的标题");
        changed[40].messages.append(sampleSessions().first().messages.list().first());
        f.store.saveSessions(changed);
        f.store.waitForSaves();
        const QByteArray second = contentOf(f.file("sessions.json"));
        QCOMPARE(second, sessionsToJson(changed, json::Style::pretty));
        const QString today
            = QDir(f.folder).filePath(QStringLiteral("backups/sessions-%1.json")
                                          .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        QCOMPARE(contentOf(today), first);

        QSignalSpy failed(&f.store, &Store::saveFailed);
        {
            FileSizeLimit limit(first.size() / 2);
            f.store.saveSessions(history);
            f.store.waitForSaves();
        }
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("无法写入 sessions.json（磁盘已满）"));
        QCOMPARE(contentOf(f.file("sessions.json")), second);
        QCOMPARE(entriesOf(f.folder), QStringList{QStringLiteral("sessions.json")});
    }

    void failedSaveLeavesTheOldFile()
    {
        Fixture f;
        const QList<Session> original = sampleSessions();
        f.store.saveSessions(original);
        f.store.waitForSaves();
        const QByteArray before = contentOf(f.file("sessions.json"));
        QList<Session> many;
        for (int i = 0; i < 50; ++i)
            many += sampleSessions();
        QSignalSpy failed(&f.store, &Store::saveFailed);
        {
            FileSizeLimit limit(before.size() + 100);
            f.store.saveSessions(many);
            f.store.waitForSaves();
        }
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), f.file("sessions.json"));
        QCOMPARE(failed.first().at(1).toString(), QStringLiteral("无法写入 sessions.json（磁盘已满）"));
        QCOMPARE(contentOf(f.file("sessions.json")), before);
        QCOMPARE(entriesOf(f.folder), QStringList{QStringLiteral("sessions.json")});
        QCOMPARE(f.store.loadSessions(), original);
    }

    void folderAndFilesAreOwnerOnlyAndHoldNoKey()
    {
        const mode_t oldMask = ::umask(0);
        Fixture f;
        const QString key = QStringLiteral("sk-secret-9f8e7d6c5b4a");
        f.store.setAPIKey(key);
        QVERIFY(f.keySettled());
        f.store.saveSessions(sampleSessions());
        f.store.waitForSaves();
        f.store.saveSettings(f.store.loadSettings());
        f.store.waitForSaves();
        ::umask(oldMask);

        QCOMPARE(modeOf(f.folder), mode_t(0700));
        QDirIterator it(f.folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            QCOMPARE(modeOf(path), mode_t(0600));
            QVERIFY2(!contentOf(path).contains(key.toUtf8()), qPrintable(path));
        }
        QCOMPARE(files, 2);
        QCOMPARE(f.store.apiKey(), key);
    }

    void keysAreTrimmedAndBlankKeysDeleted()
    {
        Fixture f;
        QSignalSpy written(&f.store, &Store::apiKeyWritten);
        f.store.setAPIKey(QStringLiteral("  sk-abc123xyz  \n"));
        QVERIFY(f.keySettled());
        QCOMPARE(f.store.apiKey(), QStringLiteral("sk-abc123xyz"));
        QCOMPARE(f.keychain->item(QStringLiteral("api-key")), QStringLiteral("sk-abc123xyz"));
        QCOMPARE(written.first(), (QVariantList{true, QString()}));
        f.store.setAPIKey(QStringLiteral(" \t \n "));
        QVERIFY(f.keySettled());
        QCOMPARE(f.store.apiKey(), std::nullopt);
        QCOMPARE(f.keychain->item(QStringLiteral("api-key")), std::nullopt);
        QCOMPARE(f.store.maskedAPIKey(), QStringLiteral("未配置"));
    }

    // The key is read as the store is made, without waiting for the
    // keychain (which may be asking the person to unlock it).
    void theKeyIsReadWithoutWaiting()
    {
        QTemporaryDir root;
        const auto keychain = std::make_shared<InMemoryKeychain>();
        keychain->setItem(QStringLiteral("api-key"), QStringLiteral("sk-read-later-0001"));
        keychain->holdJobs();
        Store store(keychain, root.path());
        QVERIFY(!store.isAPIKeyKnown());
        QCOMPARE(store.apiKey(), std::nullopt);
        QSignalSpy changed(&store, &Store::apiKeyChanged);
        keychain->releaseJobs();
        QTRY_VERIFY(store.isAPIKeyKnown());
        QCOMPARE(store.apiKey(), QStringLiteral("sk-read-later-0001"));
        QCOMPARE(changed.size(), 1);
    }

    // A change the person cancels at the keyring's prompt, or that the
    // keyring refuses, keeps the key there was and says why.
    void keyChangesThatDoNotHappenSaySo_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled") << true;
        QTest::newRow("failed") << false;
    }

    void keyChangesThatDoNotHappenSaySo()
    {
        QFETCH(bool, cancelled);
        Fixture f;
        f.store.setAPIKey(QStringLiteral("sk-kept-0000111122"));
        QVERIFY(f.keySettled());
        QSignalSpy written(&f.store, &Store::apiKeyWritten);
        const QString problem
            = cancelled ? QStringLiteral("钥匙环的解锁被取消了") : QStringLiteral("系统 Keychain 拒绝了访问");
        f.keychain->refuseNextJob(
            cancelled ? KeychainOutcome::Result::cancelled : KeychainOutcome::Result::failed, problem);
        f.store.setAPIKey(QStringLiteral("sk-new-33334444"));
        QVERIFY(f.keySettled());
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first(), (QVariantList{false, problem}));
        QCOMPARE(f.store.apiKey(), QStringLiteral("sk-kept-0000111122"));
        QCOMPARE(f.keychain->item(QStringLiteral("api-key")), QStringLiteral("sk-kept-0000111122"));
        // Only a refusal tells that the keychain cannot keep keys.
        QCOMPARE(f.store.keychainAvailability().available, cancelled);
    }

    void maskedKey_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("masked");
        const QString dot(QChar(0x2022));
        QTest::newRow("none") << std::optional<QString>() << QStringLiteral("未配置");
        QTest::newRow("empty") << std::optional<QString>(QString()) << QStringLiteral("未配置");
        QTest::newRow("1") << std::optional<QString>(QStringLiteral("k")) << dot;
        QTest::newRow("8") << std::optional<QString>(QStringLiteral("abcdefgh")) << dot.repeated(8);
        QTest::newRow("9") << std::optional<QString>(QStringLiteral("abcdefghi"))
                           << QStringLiteral("abcd") + dot.repeated(4) + QStringLiteral("fghi");
        QTest::newRow("51") << std::optional<QString>(QStringLiteral("sk-") + QString(44, u'x')
                                                      + QStringLiteral("WXYZ"))
                            << QStringLiteral("sk-x") + dot.repeated(4) + QStringLiteral("WXYZ");
        // Characters as the user sees them: a family emoji and a letter with
        // a combining accent count as one each.
        const QString family = QStringLiteral("👨‍👩‍👧");
        const QString accented = QStringLiteral("e\u0301");
        QTest::newRow("8 clusters") << std::optional<QString>(family + accented + QStringLiteral("abcdef"))
                                    << dot.repeated(8);
        QTest::newRow("10 clusters") << std::optional<QString>(family + accented + QStringLiteral("abcdef")
                                                               + accented + family)
                                     << family + accented + QStringLiteral("ab") + dot.repeated(4)
                + QStringLiteral("ef") + accented + family;
    }
    void maskedKey()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, masked);
        Fixture f;
        // Before the store's first read has ended.
        if (stored)
            f.keychain->setItem(QStringLiteral("api-key"), *stored);
        QVERIFY(f.keySettled());
        QCOMPARE(f.store.maskedAPIKey(), masked);
    }

    void withoutKeychainNoKeyIsKept()
    {
        const QString reason = QStringLiteral("找不到系统 Keychain 服务");
        Fixture f;
        QVERIFY(f.keySettled());
        QVERIFY(f.store.keychainAvailability().available);
        f.keychain->setUnavailable(reason);
        QSignalSpy written(&f.store, &Store::apiKeyWritten);
        f.store.setAPIKey(QStringLiteral("sk-would-be-lost"));
        QVERIFY(f.keySettled());
        QCOMPARE(written.first(), (QVariantList{false, reason}));
        QVERIFY(!f.store.keychainAvailability().available);
        QCOMPARE(f.store.keychainAvailability().reason, reason);
        QCOMPARE(f.store.apiKey(), std::nullopt);
        QCOMPARE(f.store.maskedAPIKey(), QStringLiteral("未配置"));
        f.keychain->setAvailable();
        QCOMPARE(f.keychain->item(QStringLiteral("api-key")), std::nullopt);

        // Made over an unreachable keychain, the store knows at once why.
        f.keychain->setUnavailable(reason);
        Store unreachable(f.keychain, f.folder);
        QTRY_VERIFY(unreachable.isAPIKeyKnown());
        QCOMPARE(unreachable.keychainAvailability().reason, reason);
    }
};

KORVA_TEST_MAIN(StoreTest)
#include "tst_store.moc"
