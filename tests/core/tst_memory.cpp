#include "StoredFileReading.h"
#include "TestMain.h"

#include "prompts/MemoryStore.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::test;

namespace {

const QString kHeading = QStringLiteral("【记住这些设定】");
const QString kClosing = QStringLiteral("（以上是已经确认的设定，回答与写作都按它来，不要和它矛盾。）");

MemoryItem note(const QString &title, const QString &content, const QDateTime &createdAt, bool enabled = true)
{
    return MemoryItem{QUuid::createUuid(),      title,     content,  enabled, MemoryKind::character,
                      QStringLiteral("manual"), createdAt, createdAt};
}

// A valid file with one note; the tests damage it one way at a time.
QByteArray oneNoteFile(const QByteArray &kind = "\"plot\"",
                       const QByteArray &createdAt = "\"2025-03-14T01:30:05Z\"", bool withTitle = true)
{
    QByteArray text = "[{\"content\":\"沉默\",\"createdAt\":" + createdAt
        + ",\"enabled\":true,\"id\":\"6F9619FF-8B86-D011-B42D-00CF4FC964FF\","
          "\"kind\":"
        + kind + ",\"source\":\"manual\",";
    if (withTitle)
        text += "\"title\":\"主角\",";
    text += "\"updatedAt\":\"2025-03-14T01:30:05Z\"}]";
    return text;
}

} // namespace

class MemoryTest : public QObject
{
    Q_OBJECT

    QString memoryFile(const QTemporaryDir &dir) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("memory.json"));
    }

private slots:
    void lineJoinsTrimmedTitleAndContent_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("blank");
        QTest::newRow("both, padded") << QStringLiteral("  主角 ") << QStringLiteral(" 沉默  ")
                                      << QStringLiteral("主角：沉默") << false;
        QTest::newRow("content only")
            << QString() << QStringLiteral(" 沉默 ") << QStringLiteral("沉默") << false;
        QTest::newRow("title only") << QStringLiteral("主角") << QStringLiteral("   ")
                                    << QStringLiteral("主角") << false;
        QTest::newRow("inner line break stays") << QStringLiteral("主角") << QStringLiteral("\n沉默\n寡言\n")
                                                << QStringLiteral("主角：沉默\n寡言") << false;
        QTest::newRow("white space of every kind is blank")
            << QStringLiteral(" \t\u3000") << QStringLiteral("\n\r\n\u00A0") << QString() << true;
    }
    void lineJoinsTrimmedTitleAndContent()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, line);
        QFETCH(bool, blank);
        const MemoryItem item = note(title, content, utc("2025-01-01T00:00:00Z"));
        QCOMPARE(item.line(), line);
        QCOMPARE(item.isBlank(), blank);
    }

    void blockNumbersEnabledNotesByCreationTime()
    {
        QTemporaryDir dir;
        MemoryStore store(dir.path());
        // Added in this order, but the second was created first.
        store.add(note(QStringLiteral("文风"), QStringLiteral("短句"), utc("2025-01-02T00:00:00Z")));
        store.add(note(QStringLiteral("主角"), QStringLiteral("沉默"), utc("2025-01-01T00:00:00Z")));
        store.add(note(QStringLiteral("关闭的"), QStringLiteral("不出现"), utc("2024-01-01T00:00:00Z"),
                       /*enabled=*/false));
        store.add(note(QStringLiteral("世界"), QString(), utc("2025-01-02T00:00:00Z")));

        const QString block
            = kHeading + QStringLiteral("\n1. 主角：沉默\n2. 文风：短句\n3. 世界\n") + kClosing;
        QCOMPARE(store.promptBlock(), block);
        QCOMPARE(store.systemPrompt(QStringLiteral("基础")), QStringLiteral("基础\n\n") + block);
        QCOMPARE(store.systemPrompt(QString()), QStringLiteral("\n\n") + block);
    }

    void emptyStoreAddsNothingToThePrompt()
    {
        QTemporaryDir dir;
        MemoryStore store(dir.path());
        QVERIFY(store.items().isEmpty());
        QCOMPARE(store.promptBlock(), QString());
        QCOMPARE(store.systemPrompt(QStringLiteral("基础")), QStringLiteral("基础"));
        QVERIFY(!QFile::exists(memoryFile(dir)));
    }

    void damagedFileLoadsEmptyAndIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing key") << oneNoteFile("\"plot\"", "\"2025-03-14T01:30:05Z\"", false);
        QTest::newRow("unknown kind") << oneNoteFile("\"Plot\"");
        QTest::newRow("fractional seconds") << oneNoteFile("\"plot\"", "\"2025-03-14T01:30:05.250Z\"");
        QTest::newRow("enabled as number")
            << QByteArray(oneNoteFile()).replace("\"enabled\":true", "\"enabled\":1");
        QTest::newRow("object instead of array") << QByteArray("{}");
        QTest::newRow("not json") << QByteArray("[{\"id\":");
    }
    void damagedFileLoadsEmptyAndIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        writeFileBytes(memoryFile(dir), content);
        MemoryStore store(dir.path());
        QVERIFY(store.items().isEmpty());

        // The next save replaces the file; what the user had survives beside it.
        store.add(note(QStringLiteral("新"), QStringLiteral("条目"), utc("2025-01-01T00:00:00Z")));
        // The save runs on the store's own thread: listed before it lands,
        // the folder may still hold its temporary file.
        store.waitForSaves();
        const QStringList names = fileNamesIn(dir.path());
        QCOMPARE(names.size(), 2);
        const QString keptAside = names.at(0) == QStringLiteral("memory.json") ? names.at(1) : names.at(0);
        QCOMPARE(readFileBytes(QDir(dir.path()).filePath(keptAside)), content);
    }

    void validFileLoadsInFileOrder()
    {
        QTemporaryDir dir;
        QByteArray offsetDate = oneNoteFile("\"plot\"", "\"2025-03-14T09:30:05+08:00\"");
        writeFileBytes(memoryFile(dir), offsetDate);
        MemoryStore store(dir.path());
        QCOMPARE(store.items().size(), 1);
        const MemoryItem &item = store.items().first();
        QCOMPARE(item.id, QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}")));
        QCOMPARE(item.title, QStringLiteral("主角"));
        QCOMPARE(item.kind, MemoryKind::plot);
        QCOMPARE(item.createdAt, utc("2025-03-14T01:30:05Z"));
        QCOMPARE(fileNamesIn(dir.path()), QStringList{QStringLiteral("memory.json")});
    }

    void fileHasTheDocumentedForm()
    {
        QTemporaryDir dir;
        MemoryStore store(dir.path());
        MemoryItem item
            = note(QStringLiteral("主角"), QStringLiteral("沉默\n寡言"), utc("2025-03-14T01:30:05Z"));
        item.kind = MemoryKind::preference;
        item.source = QStringLiteral("导入");
        store.add(item);
        store.waitForSaves();

        const QByteArray text = readFileBytes(memoryFile(dir));
        QVERIFY(allObjectKeysSorted(text));
        QCOMPARE(objectKeysInWrittenOrder(text).size(), 1);
        const QJsonArray array = readJsonFile(memoryFile(dir)).array();
        QCOMPARE(array.size(), 1);
        const QJsonObject object = array.first().toObject();
        QCOMPARE(
            object.keys(),
            (QStringList{"content", "createdAt", "enabled", "id", "kind", "source", "title", "updatedAt"}));
        QCOMPARE(object["id"].toString(), item.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(object["kind"].toString(), QStringLiteral("preference"));
        QCOMPARE(object["enabled"], QJsonValue(true));
        QCOMPARE(object["content"].toString(), QStringLiteral("沉默\n寡言"));
        QCOMPARE(object["source"].toString(), QStringLiteral("导入"));
        QCOMPARE(object["createdAt"].toString(), QStringLiteral("2025-03-14T01:30:05Z"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                    .match(object["updatedAt"].toString())
                    .hasMatch());

        // What is written reads back as the same notes (up to whole seconds).
        MemoryStore reread(dir.path());
        QCOMPARE(reread.items().size(), 1);
        QCOMPARE(reread.items().first().line(), item.line());
        QCOMPARE(reread.items().first().createdAt, item.createdAt);
    }

    void addRefusesBlankAndStampsUpdatedAt()
    {
        QTemporaryDir dir;
        MemoryStore store(dir.path());
        QCOMPARE(store.add(note(QStringLiteral("  "), QStringLiteral("\n"), utc("2025-01-01T00:00:00Z"))),
                 std::nullopt);
        QVERIFY(!QFile::exists(memoryFile(dir)));

        const QDateTime before = QDateTime::currentDateTimeUtc();
        const MemoryItem item = note(QStringLiteral("主角"), QString(), utc("2020-01-01T00:00:00Z"));
        QCOMPARE(store.add(item), std::optional<QUuid>(item.id));
        QCOMPARE(store.items().first().createdAt, item.createdAt);
        QVERIFY(store.items().first().updatedAt >= before);
        store.waitForSaves();
        QVERIFY(QFile::exists(memoryFile(dir)));
    }

    void updateReplacesInPlaceOrAppends()
    {
        QTemporaryDir dir;
        MemoryStore store(dir.path());
        const MemoryItem first = note(QStringLiteral("一"), QString(), utc("2025-01-01T00:00:00Z"));
        const MemoryItem second = note(QStringLiteral("二"), QString(), utc("2025-01-02T00:00:00Z"));
        store.add(first);
        store.add(second);

        MemoryItem edited = first;
        edited.title = QStringLiteral("一改");
        edited.createdAt = utc("2030-01-01T00:00:00Z");
        store.update(edited);
        QCOMPARE(store.items().size(), 2);
        QCOMPARE(store.items().at(0).title, QStringLiteral("一改"));
        QCOMPARE(store.items().at(0).createdAt, first.createdAt);

        // A blank edit does not delete the note.
        MemoryItem blanked = second;
        blanked.title.clear();
        store.update(blanked);
        QCOMPARE(store.items().at(1).title, QStringLiteral("二"));

        const MemoryItem unknown = note(QStringLiteral("三"), QString(), utc("2019-01-01T00:00:00Z"));
        store.update(unknown);
        QCOMPARE(store.items().size(), 3);
        QCOMPARE(store.items().at(2).createdAt, unknown.createdAt);
        QCOMPARE(MemoryStore(dir.path()).items().size(), 3);
    }

    void flagChangesStampAndSave()
    {
        QTemporaryDir dir;
        MemoryStore store(dir.path());
        const MemoryItem item = note(QStringLiteral("主角"), QString(), utc("2025-01-01T00:00:00Z"));
        store.add(item);

        store.toggle(item.id);
        QCOMPARE(store.items().first().enabled, false);
        QCOMPARE(MemoryStore(dir.path()).items().first().enabled, false);
        QCOMPARE(store.promptBlock(), QString());
        store.setEnabled(true, item.id);
        QCOMPARE(MemoryStore(dir.path()).items().first().enabled, true);

        // Unknown ids change and save nothing.
        store.waitForSaves();
        writeFileBytes(memoryFile(dir), "[]");
        store.toggle(QUuid::createUuid());
        store.setEnabled(false, QUuid::createUuid());
        store.waitForSaves();
        QCOMPARE(readFileBytes(memoryFile(dir)), QByteArray("[]"));
        QCOMPARE(store.items().first().enabled, true);
    }

    void removeDropsEveryCopyAndAlwaysSaves()
    {
        QTemporaryDir dir;
        MemoryStore store(dir.path());
        const MemoryItem item = note(QStringLiteral("主角"), QString(), utc("2025-01-01T00:00:00Z"));
        const MemoryItem other = note(QStringLiteral("配角"), QString(), utc("2025-01-01T00:00:00Z"));
        store.add(item);
        store.add(other);
        store.update(item); // replaced in place, still one copy
        MemoryItem twin = item;
        store.add(twin); // add() does not check ids
        QCOMPARE(store.items().size(), 3);

        store.remove(item.id);
        QCOMPARE(store.items().size(), 1);
        QCOMPARE(store.items().first().id, other.id);

        writeFileBytes(memoryFile(dir), "[]");
        store.remove(QUuid::createUuid());
        const QList<MemoryItem> reread = MemoryStore(dir.path()).items();
        QCOMPARE(reread.size(), 1);
        QCOMPARE(reread.first().id, other.id);
    }

    void storesOverOneFolderMeetOnlyThroughTheFile()
    {
        QTemporaryDir dir;
        MemoryStore screen(dir.path());
        MemoryStore perSend(dir.path());
        screen.add(note(QStringLiteral("主角"), QStringLiteral("沉默"), utc("2025-01-01T00:00:00Z")));
        QVERIFY(perSend.items().isEmpty()); // never reloads
        QCOMPARE(MemoryStore(dir.path()).items().size(), 1); // a fresh one sees it

        // The other store's save replaces the whole file with its own list.
        perSend.add(note(QStringLiteral("世界"), QString(), utc("2025-01-01T00:00:00Z")));
        const MemoryStore fresh(dir.path());
        QCOMPARE(fresh.items().size(), 1);
        QCOMPARE(fresh.items().first().title, QStringLiteral("世界"));
    }

    void modelFollowsRowByRow()
    {
        QTemporaryDir dir;
        MemoryStore store(dir.path());
        const MemoryItem first = note(QStringLiteral("一"), QString(), utc("2025-01-01T00:00:00Z"));
        store.add(first);
        QAbstractItemModel *model = store.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QHash<int, QByteArray> roles = model->roleNames();
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy itemsChanged(&store, &MemoryStore::changed);

        const MemoryItem second = note(QStringLiteral("二"), QString(), utc("2025-01-02T00:00:00Z"));
        store.add(second);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(model->index(1, 0).data(roles.key("title")).toString(), QStringLiteral("二"));

        store.toggle(first.id);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(model->index(0, 0).data(roles.key("enabled")).toBool(), false);

        MemoryItem edited = second;
        edited.content = QStringLiteral("内容");
        store.update(edited);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model->index(1, 0).data(roles.key("content")).toString(), QStringLiteral("内容"));

        store.remove(first.id);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data(roles.key("id")).toString(),
                 second.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(reset.size(), 0);
        QCOMPARE(itemsChanged.size(), 4);
    }
};

KORVA_TEST_MAIN(MemoryTest)
#include "tst_memory.moc"
