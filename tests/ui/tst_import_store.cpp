#include "TestMain.h"

#include "ImportStore.h"

#include "exchange/SessionImporter.h"
#include "platform/InMemoryKeychain.h"
#include "records/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

Q_DECLARE_METATYPE(korva::ImportSummary)

using namespace korva;

namespace {

QUrl fileWith(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QUrl::fromLocalFile(path);
}

// An export with `count` sessions of one user message each.
QByteArray exportOf(int count)
{
    QByteArray json = R"({"sessions":[)";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            json += ',';
        json += QStringLiteral(
                    R"({"id":"s%1","title":"标题%1","messages":[{"role":"user","content":"你好%1"}]})")
                    .arg(i)
                    .toUtf8();
    }
    return json + "]}";
}

ImportSummary summaryWith(int imported, qint64 duplicates, qint64 invalid, qint64 messages)
{
    QList<Session> sessions;
    for (int i = 0; i < imported; ++i)
        sessions.append(Session::makeNew(WritingMode::normal));
    return ImportSummary(sessions, imported + duplicates + invalid, duplicates, invalid, messages,
                         QStringLiteral("sessions 嵌套 messages"), QStringLiteral("x.json"));
}

// Parsing runs on a worker thread; the result lands through the event loop.
void loadAndWait(ImportStore &importer, const QUrl &url, const QList<Session> &existing)
{
    importer.load(url, existing);
    QTRY_VERIFY_WITH_TIMEOUT(!importer.busy(), 20000);
}

Session existingSession()
{
    Session session = Session::makeNew(WritingMode::expert);
    session.title = QStringLiteral("本来就有");
    return session;
}

} // namespace

class ImportStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::shared_ptr<platform::InMemoryKeychain> m_keychain = std::make_shared<platform::InMemoryKeychain>();

private slots:
    void commitWithoutHandlerSavesThroughTheStore()
    {
        Store store(m_keychain, m_dir.path());
        ImportStore importer(store);
        const QList<Session> existing{existingSession()};
        loadAndWait(importer, fileWith(m_dir.path(), QStringLiteral("two.json"), exportOf(2)), existing);
        QVERIFY(importer.summary());
        QCOMPARE(importer.pickedName(), QStringLiteral("two.json"));
        QCOMPARE(importer.errorText(), QString());
        QVERIFY(!importer.busy());
        const QList<Session> imported = importer.summary()->imported;

        importer.commit(existing);
        QCOMPARE(importer.resultText(),
                 QStringLiteral("导入 2 条，跳过 0 条重复。已写入本机，重新打开 App 后可见"));
        QVERIFY(!importer.summary());
        QCOMPARE(importer.pickedName(), QStringLiteral("two.json"));
        QCOMPARE(store.loadSessions().size(), 3);
        QCOMPARE(store.loadSessions().first().title, QStringLiteral("本来就有"));
        QCOMPARE(store.loadSessions().at(1).id, imported.at(0).id);
    }

    void commitWithNothingNewCallsNoHandler()
    {
        Store store(m_keychain, m_dir.path());
        ImportStore importer(store);
        const QUrl url = fileWith(m_dir.path(), QStringLiteral("five.json"), exportOf(5));
        const auto first = SessionImporter::parse(url, {});
        const QList<Session> existing = std::get<ImportSummary>(first).imported;

        loadAndWait(importer, url, existing);
        bool called = false;
        importer.commit(existing, [&](const QList<Session> &) { called = true; });
        QVERIFY(!called);
        QCOMPARE(importer.resultText(),
                 QStringLiteral("没有可导入的新会话：解析到 5 个，跳过 5 个重复、0 个不合格条目"));

        // Without a summary a commit does nothing at all.
        importer.commit(existing, [&](const QList<Session> &) { called = true; });
        QVERIFY(!called);
        QVERIFY(!importer.resultText().isEmpty());
    }

    void reports_data()
    {
        QTest::addColumn<ImportSummary>("summary");
        QTest::addColumn<bool>("savedHere");
        QTest::addColumn<QString>("text");
        QTest::newRow("everything skipped")
            << summaryWith(3, 1, 2, 0) << false
            << QStringLiteral("导入 3 条，跳过 1 条重复，另有 2 条不合格被丢弃");
        QTest::newRow("messages skipped, saved here")
            << summaryWith(1, 0, 0, 4) << true
            << QStringLiteral(
                   "导入 1 条，跳过 0 条重复，4 条消息角色无法识别已跳过。已写入本机，重新打开 App 后可见");
        QTest::newRow("nothing new") << summaryWith(0, 2, 1, 7) << true
                                     << QStringLiteral(
                                            "没有可导入的新会话：解析到 3 个，跳过 2 个重复、1 个不合格条目");
    }

    void reports()
    {
        QFETCH(ImportSummary, summary);
        QFETCH(bool, savedHere);
        QFETCH(QString, text);
        QCOMPARE(ImportStore::report(summary, savedHere), text);
    }

    void failedParseNamesTheFile()
    {
        Store store(m_keychain, m_dir.path());
        ImportStore importer(store);
        loadAndWait(importer, fileWith(m_dir.path(), QStringLiteral("good.json"), exportOf(1)),
                    QList<Session>());
        QVERIFY(importer.summary());

        const QUrl bad = fileWith(m_dir.path(), QStringLiteral("broken.json"), "{not json");
        loadAndWait(importer, bad, QList<Session>());
        QVERIFY(!importer.summary());
        QCOMPARE(importer.pickedName(), QStringLiteral("broken.json"));
        const auto failure = SessionImporter::parse(bad, {});
        QCOMPARE(importer.errorText(), std::get<ImportFailure>(failure).errorDescription());

        // A later good parse clears the error.
        loadAndWait(importer, fileWith(m_dir.path(), QStringLiteral("good.json"), exportOf(1)),
                    QList<Session>());
        QCOMPARE(importer.errorText(), QString());
    }

    void parsesWithoutHoldingTheCaller()
    {
        Store store(m_keychain, m_dir.path());
        ImportStore importer(store);
        importer.load(fileWith(m_dir.path(), QStringLiteral("three.json"), exportOf(3)), {});
        QVERIFY(importer.busy());
        QVERIFY(!importer.summary());
        QTRY_VERIFY(!importer.busy());
        QCOMPARE(importer.summary()->imported.size(), 3);
        QCOMPARE(importer.pickedName(), QStringLiteral("three.json"));
    }

    // A later pick, a note or a reset, and the store's end, each discard
    // the parse in flight.
    void aParseInFlightIsDiscarded()
    {
        Store store(m_keychain, m_dir.path());
        const QUrl first = fileWith(m_dir.path(), QStringLiteral("first.json"), exportOf(400));
        const QUrl second = fileWith(m_dir.path(), QStringLiteral("second.json"), exportOf(2));
        const auto settle = [] {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
        };

        ImportStore importer(store);
        importer.load(first, {});
        loadAndWait(importer, second, {});
        settle();
        QCOMPARE(importer.pickedName(), QStringLiteral("second.json"));
        QCOMPARE(importer.summary()->imported.size(), 2);

        importer.reset();
        importer.load(first, {});
        importer.reset();
        QVERIFY(!importer.busy());
        settle();
        QVERIFY(!importer.summary());
        QCOMPARE(importer.pickedName(), QString());

        importer.load(first, {});
        importer.note(QStringLiteral("选文件失败：没有权限"));
        settle();
        QVERIFY(!importer.summary());
        QCOMPARE(importer.errorText(), QStringLiteral("选文件失败：没有权限"));

        auto gone = std::make_unique<ImportStore>(store);
        gone->load(first, {});
        gone.reset();
        settle();
    }

    void noteAndResetDiscardTheSummary()
    {
        Store store(m_keychain, m_dir.path());
        ImportStore importer(store);
        loadAndWait(importer, fileWith(m_dir.path(), QStringLiteral("one.json"), exportOf(1)),
                    QList<Session>());
        importer.note(QStringLiteral("没能打开文件"));
        QVERIFY(!importer.summary());
        QCOMPARE(importer.errorText(), QStringLiteral("没能打开文件"));
        QCOMPARE(importer.pickedName(), QStringLiteral("one.json"));

        importer.reset();
        QCOMPARE(importer.errorText(), QString());
        QCOMPARE(importer.pickedName(), QString());
        QCOMPARE(importer.resultText(), QString());
    }
};

KORVA_TEST_MAIN(ImportStoreTest)
#include "tst_import_store.moc"
