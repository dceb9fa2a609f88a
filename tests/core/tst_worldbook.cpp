#include "StoredFileReading.h"
#include "TestMain.h"

#include "prompts/WorldbookStore.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace korva;
using namespace korva::test;

namespace {

const QString kHeading = QStringLiteral("【这个世界】");
const QString kClosingStart = QStringLiteral("（说到相关的事，就按上面第 ");
const QString kClosingEnd = QStringLiteral(" 条来。）");

WorldbookEntry entry(const QStringList &keys, const QString &content, qint64 order = 0,
                     const QDateTime &createdAt = utc("2025-01-01T00:00:00Z"), bool enabled = true)
{
    return WorldbookEntry{QUuid::createUuid(), keys, content, enabled, order, createdAt, createdAt};
}

QString closing(const QString &numbers)
{
    return kClosingStart + numbers + kClosingEnd;
}

} // namespace

class WorldbookTest : public QObject
{
    Q_OBJECT

    QString worldbookFile(const QTemporaryDir &dir) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("worldbook.json"));
    }

private slots:
    void parsesKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("mixed commas")
            << QStringLiteral("北平，茶馆、 天桥 ,,") << QStringList{"北平", "茶馆", "天桥"};
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("commas only") << QStringLiteral(",，、 , ") << QStringList();
        QTest::newRow("case, duplicates and order kept")
            << QStringLiteral("Tea, tea,Tea") << QStringList{"Tea", "tea", "Tea"};
        QTest::newRow("other separators stay inside a key")
            << QStringLiteral(" 北平;天桥 茶馆\n旧城 ") << QStringList{"北平;天桥 茶馆\n旧城"};
    }
    void parsesKeys()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QCOMPARE(WorldbookEntry::parseKeys(text), keys);
        WorldbookEntry e = entry({}, QStringLiteral("x"));
        e.setKeysText(text);
        QCOMPARE(e.keys, keys);
    }

    void derivedValues()
    {
        const WorldbookEntry e = entry({"北平", "茶馆"}, QString());
        QCOMPARE(e.keysText(), QStringLiteral("北平, 茶馆"));
        QCOMPARE(e.title(), QStringLiteral("北平、茶馆"));
        QVERIFY(!e.isBlank()); // keys without content
        QVERIFY(!e.isAlways());
        const WorldbookEntry always = entry({}, QStringLiteral(" \n"));
        QVERIFY(always.isBlank());
        QVERIFY(always.isAlways());
        QCOMPARE(always.title(), QStringLiteral("常驻条目"));
    }

    // The editor sets the order as a QML number.
    void orderFromANumberStaysAWholeQint64_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<qint64>("order");
        QTest::newRow("whole") << 8.0 << qint64(8);
        QTest::newRow("fraction toward zero") << -2.7 << qint64(-2);
        QTest::newRow("too large") << 1e30 << std::numeric_limits<qint64>::max();
        QTest::newRow("too small") << -1e30 << std::numeric_limits<qint64>::min();
        QTest::newRow("not a number") << std::nan("") << qint64(5);
    }
    void orderFromANumberStaysAWholeQint64()
    {
        QFETCH(double, number);
        QFETCH(qint64, order);
        WorldbookEntry e = entry({}, QStringLiteral("内容"), 5);
        e.setOrderNumber(number);
        QCOMPARE(e.order, order);
        QCOMPARE(e.orderNumber(), double(order));
    }

    void hitTest_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hit");
        QTest::newRow("keyless hits the empty text") << QStringList() << QString() << true;
        QTest::newRow("upper-case key, lower-case text")
            << QStringList{"TEAHOUSE"} << QStringLiteral("the teahouse at dusk") << true;
        QTest::newRow("lower-case key, upper-case text")
            << QStringList{"teahouse"} << QStringLiteral("THE TEAHOUSE") << true;
        QTest::newRow("non-latin case") << QStringList{"ΤΣΑΪ"} << QStringLiteral("τσαϊ") << true;
        QTest::newRow("one hanzi hits any text containing it")
            << QStringList{"茶"} << QStringLiteral("他喝了口茶水") << true;
        QTest::newRow("plain substring, no word boundary")
            << QStringList{"tea"} << QStringLiteral("steam") << true;
        QTest::newRow("padded key is trimmed") << QStringList{"  北平\n"} << QStringLiteral("在北平") << true;
        QTest::newRow("second key hits") << QStringList{"天桥", "茶馆"} << QStringLiteral("茶馆里") << true;
        QTest::newRow("no key contained") << QStringList{"天桥"} << QStringLiteral("茶馆里") << false;
        QTest::newRow("blank keys never hit") << QStringList{"  ", "\n"} << QStringLiteral("任何") << false;
        QTest::newRow("no wildcards") << QStringList{"茶*"} << QStringLiteral("茶馆") << false;
    }
    void hitTest()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        QFETCH(bool, hit);
        QCOMPARE(entry(keys, QStringLiteral("x")).matches(text), hit);
    }

    void scanWindow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("window");
        const QString five = QStringLiteral("一\n二\n三\n四\n五");
        QTest::newRow("last two of five") << five << 2 << QStringLiteral("四\n五");
        QTest::newRow("depth 0 keeps the whole text")
            << QStringLiteral(" 一\n\n二 ") << 0 << QStringLiteral(" 一\n\n二 ");
        QTest::newRow("negative depth keeps the whole text") << five << -3 << five;
        QTest::newRow("deeper than the text") << five << 20 << five;
        QTest::newRow("blank lines do not count")
            << QStringLiteral("一\n二\n\n  \n\t\u3000\n三\n\n") << 2 << QStringLiteral("二\n三");
        QTest::newRow("lines trimmed")
            << QStringLiteral("\u3000一 \n\t二\t") << 5 << QStringLiteral("一\n二");
        QTest::newRow("CRLF text") << QStringLiteral("一\r\n\r\n二\r\n三\r\n") << 2
                                   << QStringLiteral("二\n三");
    }
    void scanWindow()
    {
        QFETCH(QString, text);
        QFETCH(int, depth);
        QFETCH(QString, window);
        QCOMPARE(WorldbookStore::scanWindow(text, depth), window);
    }

    void budgetSkipsWhatDoesNotFit_data()
    {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QList<int>>("taken");
        QTest::newRow("2000, 1000, 300") << QList<int>{2000, 1000, 300} << QList<int>{0, 2};
        QTest::newRow("exactly the budget") << QList<int>{2400} << QList<int>{0};
        QTest::newRow("one over") << QList<int>{2401, 1} << QList<int>{1};
        QTest::newRow("fills up") << QList<int>{1200, 1200, 1} << QList<int>{0, 1};
    }
    void budgetSkipsWhatDoesNotFit()
    {
        QFETCH(QList<int>, lengths);
        QFETCH(QList<int>, taken);
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        QStringList contents;
        for (int i = 0; i < lengths.size(); ++i) {
            contents.append(QString(lengths[i], QChar(char16_t(u'甲' + i))));
            store.add(entry({}, QStringLiteral("  ") + contents.last() + QStringLiteral("\n"), i));
        }
        QStringList expected;
        for (int index : taken)
            expected.append(contents[index]);
        QString numbers;
        QStringList body;
        for (int n = 1; n <= expected.size(); ++n) {
            body.append(QString::number(n) + QStringLiteral(". ") + expected[n - 1]);
            numbers += (n > 1 ? QStringLiteral("、") : QString()) + QString::number(n);
        }
        QCOMPARE(store.prompt(QString(), 0, {}),
                 kHeading + u'\n' + body.join(u'\n') + u'\n' + closing(numbers));
    }

    void budgetCountsUserPerceivedCharacters()
    {
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        // 2399 hanzi and one thumbs-up with a skin tone: 2400 characters,
        // though 2403 UTF-16 units and 2401 scalars.
        const QString content = QString(2399, QChar(u'茶')) + QStringLiteral("\U0001F44D\U0001F3FD");
        store.add(entry({}, content, 0));
        QVERIFY(store.prompt(QString(), 0, {}).contains(content));
        store.add(entry({}, QStringLiteral("多"), 1));
        QVERIFY(!store.prompt(QString(), 0, {}).contains(QStringLiteral("多")));
    }

    void closingSentenceNumbers_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("one") << 1 << QStringLiteral("1");
        QTest::newRow("two") << 2 << QStringLiteral("1、2");
        QTest::newRow("four") << 4 << QStringLiteral("1、2、3、4");
        QTest::newRow("five") << 5 << QStringLiteral("1 到 5");
        QTest::newRow("twelve") << 12 << QStringLiteral("1 到 12");
    }
    void closingSentenceNumbers()
    {
        QFETCH(int, count);
        QFETCH(QString, numbers);
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        for (int i = 0; i < count; ++i)
            store.add(entry({}, QStringLiteral("条目%1").arg(i), i));
        QVERIFY(store.prompt(QString(), 0, {}).endsWith(u'\n' + closing(numbers)));
    }

    void blockTakesForcedAndHitEntriesInOrder()
    {
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        const WorldbookEntry teahouse = entry({"茶馆"}, QStringLiteral("茶馆在前门外。"), 2);
        const WorldbookEntry bridge = entry({"天桥"}, QStringLiteral("天桥有说书的。"), 1);
        const WorldbookEntry pinned = entry({"皇城"}, QStringLiteral("皇城不许进。"), 3);
        const WorldbookEntry pinnedButOff
            = entry({"城墙"}, QStringLiteral("城墙很高。"), 0, utc("2025-01-01T00:00:00Z"), false);
        const WorldbookEntry noContent = entry({"茶馆"}, QStringLiteral("  "), 0);
        const WorldbookEntry always = entry({}, QStringLiteral("故事发生在北平。"), 4);
        for (const WorldbookEntry &e : {teahouse, bridge, pinned, pinnedButOff, noContent, always})
            store.add(e);

        // Only the last two lines are scanned: 天桥 on the first line is out of reach.
        const QString scene = QStringLiteral("他路过天桥。\n\n进了茶馆。\n  坐下。 ");
        QCOMPARE(store.prompt(scene, 2, {pinned.id, pinnedButOff.id, pinned.id}),
                 kHeading + QStringLiteral("\n1. 茶馆在前门外。\n2. 皇城不许进。\n3. 故事发生在北平。\n")
                     + closing(QStringLiteral("1、2、3")));
        QCOMPARE(store.prompt(QStringLiteral("天桥"), 2, {}),
                 kHeading + QStringLiteral("\n1. 天桥有说书的。\n2. 故事发生在北平。\n")
                     + closing(QStringLiteral("1、2")));

        store.setEnabled(false, always.id);
        QCOMPARE(store.prompt(QStringLiteral("无关"), 2, {}), QString());
        // match() looks at the whole text, takes no budget and no forced list.
        const QList<WorldbookEntry> hits = store.match(scene);
        QCOMPARE(hits.size(), 3);
        QCOMPARE(hits.at(0).id, noContent.id);
        QCOMPARE(hits.at(1).id, bridge.id);
        QCOMPARE(hits.at(2).id, teahouse.id);
    }

    void equalOrderComesOutOldestFirstWhateverTheFileOrder()
    {
        QTemporaryDir dir;
        const QByteArray file
            = "[{\"content\":\"新\",\"createdAt\":\"2025-02-01T00:00:00Z\",\"enabled\":true,"
              "\"id\":\"00000000-0000-0000-0000-000000000002\",\"keys\":[],\"order\":5,"
              "\"updatedAt\":\"2025-02-01T00:00:00Z\"},"
              "{\"content\":\"旧\",\"createdAt\":\"2025-01-01T00:00:00Z\",\"enabled\":true,"
              "\"id\":\"00000000-0000-0000-0000-000000000001\",\"keys\":[],\"order\":5,"
              "\"updatedAt\":\"2025-01-01T00:00:00Z\"},"
              "{\"content\":\"新\",\"createdAt\":\"2025-03-01T00:00:00Z\",\"enabled\":true,"
              "\"id\":\"00000000-0000-0000-0000-000000000002\",\"keys\":[\"重复\"],\"order\":0,"
              "\"updatedAt\":\"2025-03-01T00:00:00Z\"}]";
        writeFileBytes(worldbookFile(dir), file);
        WorldbookStore store(dir.path());
        // Loaded as stored, not sorted.
        QCOMPARE(store.entries().size(), 3);
        QCOMPARE(store.entries().at(0).content, QStringLiteral("新"));
        // The later entry with an id already kept is dropped.
        QCOMPARE(store.prompt(QStringLiteral("重复"), 0, {}),
                 kHeading + QStringLiteral("\n1. 旧\n2. 新\n") + closing(QStringLiteral("1、2")));
        // Removing and flag changes do not sort either.
        store.toggle(QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001")));
        QCOMPARE(store.entries().at(0).content, QStringLiteral("新"));
    }

    void damagedFileLoadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray good = "[{\"content\":\"x\",\"createdAt\":\"2025-01-01T00:00:00Z\",\"enabled\":true,"
                                "\"id\":\"00000000-0000-0000-0000-000000000001\",\"keys\":[\"a\"],"
                                "\"order\":1,\"updatedAt\":\"2025-01-01T00:00:00Z\"}]";
        QTest::newRow("no order") << QByteArray(good).replace("\"order\":1,", "");
        QTest::newRow("order not an integer") << QByteArray(good).replace("\"order\":1", "\"order\":\"1\"");
        QTest::newRow("key not a string") << QByteArray(good).replace("[\"a\"]", "[1]");
        QTest::newRow("bad id") << QByteArray(good).replace("00000000-0000", "0000000-00000");
        QTest::newRow("truncated") << good.left(40);
    }
    void damagedFileLoadsEmpty()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        writeFileBytes(worldbookFile(dir), content);
        QVERIFY(WorldbookStore(dir.path()).entries().isEmpty());
    }

    void editsKeepInjectionOrderAndSave()
    {
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        QCOMPARE(store.add(entry({}, QStringLiteral(" "))), std::nullopt);
        QVERIFY(!QFile::exists(worldbookFile(dir)));

        const WorldbookEntry a = entry({"甲"}, QStringLiteral("甲"), 10);
        const WorldbookEntry b = entry({"乙"}, QStringLiteral("乙"), 5);
        const WorldbookEntry c = entry({"丙"}, QString(), 7); // keys only: stored
        store.add(a);
        store.add(b);
        QCOMPARE(store.add(c), std::optional<QUuid>(c.id));
        auto contents = [&] {
            QStringList list;
            for (const WorldbookEntry &e : store.entries())
                list.append(e.keys.first());
            return list;
        };
        QCOMPARE(contents(), (QStringList{"乙", "丙", "甲"}));

        store.setOrder(0, a.id);
        QCOMPARE(contents(), (QStringList{"甲", "乙", "丙"}));
        WorldbookEntry edited = b;
        edited.order = 99;
        edited.createdAt = utc("2030-01-01T00:00:00Z");
        store.update(edited);
        QCOMPARE(contents(), (QStringList{"甲", "丙", "乙"}));
        QCOMPARE(store.entry(b.id)->createdAt, b.createdAt);
        WorldbookEntry blanked = edited;
        blanked.keys.clear();
        blanked.content.clear();
        store.update(blanked); // ignored
        QCOMPARE(store.entry(b.id)->keys, b.keys);

        QVERIFY(store.isEnabled(a.id));
        store.toggle(a.id);
        QVERIFY(!store.isEnabled(a.id));
        QVERIFY(!store.isEnabled(QUuid::createUuid()));
        store.remove(c.id);
        const QList<WorldbookEntry> reread = WorldbookStore(dir.path()).entries();
        QCOMPARE(reread.size(), 2);
        QCOMPARE(reread.at(0).id, a.id);
        QCOMPARE(reread.at(0).enabled, false);
        QCOMPARE(reread.at(1).id, b.id);
    }

    void fileHasTheDocumentedForm()
    {
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        const WorldbookEntry e
            = entry({"北平", "Tea"}, QStringLiteral("茶馆\n在前门外"), -3, utc("2025-03-14T01:30:05Z"));
        store.add(e);
        store.waitForSaves();
        const QByteArray text = readFileBytes(worldbookFile(dir));
        QVERIFY(allObjectKeysSorted(text));
        const QJsonObject object = readJsonFile(worldbookFile(dir)).array().first().toObject();
        QCOMPARE(object.keys(),
                 (QStringList{"content", "createdAt", "enabled", "id", "keys", "order", "updatedAt"}));
        QCOMPARE(object["keys"].toArray().toVariantList(), (QVariantList{"北平", "Tea"}));
        QCOMPARE(object["order"], QJsonValue(-3));
        QCOMPARE(object["createdAt"].toString(), QStringLiteral("2025-03-14T01:30:05Z"));
        QCOMPARE(object["id"].toString(), e.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(WorldbookStore(dir.path()).entries().first().content, e.content);
    }

    void modelMovesTheEditedRow()
    {
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        const WorldbookEntry a = entry({"甲"}, QStringLiteral("甲"), 1);
        const WorldbookEntry b = entry({"乙"}, QStringLiteral("乙"), 2);
        const WorldbookEntry c = entry({"丙"}, QStringLiteral("丙"), 3);
        store.add(a);
        store.add(b);
        store.add(c);
        QAbstractItemModel *model = store.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        const int content = model->roleNames().key("content");

        store.setOrder(10, a.id);
        QCOMPARE(moved.size(), 1);
        // A new entry goes straight to its place.
        store.add(entry({"丁"}, QStringLiteral("丁"), 0));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(moved.size(), 1);
        auto column = [&] {
            QStringList list;
            for (int row = 0; row < model->rowCount(); ++row)
                list.append(model->index(row, 0).data(content).toString());
            return list;
        };
        QCOMPARE(column(), (QStringList{"丁", "乙", "丙", "甲"}));
        store.setOrder(2, c.id); // equal order to 乙 but created later: stays
        QCOMPARE(moved.size(), 1);
        QCOMPARE(layout.size(), 0);
        QCOMPARE(reset.size(), 0);
    }

    void modelFollowsAWholeReorderOfAnUnsortedFile()
    {
        QTemporaryDir dir;
        {
            WorldbookStore writer(dir.path());
            for (int order : {1, 2, 3, 4})
                writer.add(entry({}, QString::number(order), order));
        }
        // Reverse the stored order behind the store's back.
        QJsonArray array = readJsonFile(worldbookFile(dir)).array();
        QJsonArray reversed;
        for (qsizetype i = array.size(); i-- > 0;)
            reversed.append(array.at(i));
        writeFileBytes(worldbookFile(dir), QJsonDocument(reversed).toJson());

        WorldbookStore store(dir.path());
        QAbstractItemModel *model = store.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QPersistentModelIndex four = model->index(0, 0);
        QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);
        store.add(entry({}, QStringLiteral("5"), 5));
        QCOMPARE(layout.size(), 1);
        QCOMPARE(four.row(), 3);
        QCOMPARE(four.data(model->roleNames().key("content")).toString(), QStringLiteral("4"));
    }

    void importedEntriesFollowTheLargestOrderWithOneSave()
    {
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        QCOMPARE(store.nextOrder(), 1);
        store.add(entry({"甲"}, QStringLiteral("甲"), 7));
        store.add(entry({"乙"}, QStringLiteral("乙"), 2));
        QCOMPARE(store.nextOrder(), 8);

        QSignalSpy changed(&store, &WorldbookStore::changed);
        QSignalSpy inserted(store.model(), &QAbstractItemModel::rowsInserted);
        const qint64 next = store.nextOrder();
        store.addAll({entry({"丙"}, QStringLiteral("丙"), next), entry({}, QString(), next + 1),
                      entry({"丁"}, QStringLiteral("丁"), next + 1)});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(inserted.size(), 1); // the run of accepted entries, blank one left out
        QStringList contents;
        const QList<WorldbookEntry> reread = WorldbookStore(dir.path()).entries();
        for (const WorldbookEntry &stored : reread)
            contents << stored.content;
        QCOMPARE(contents, (QStringList{"乙", "甲", "丙", "丁"}));
    }

    void removedEntryComesBackAtItsRow()
    {
        QTemporaryDir dir;
        WorldbookStore store(dir.path());
        for (int order : {1, 2, 3})
            store.add(entry({}, QString::number(order), order));
        const WorldbookEntry middle = store.entries().at(1);
        store.remove(middle.id);
        QAbstractItemModel *model = store.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);

        store.restore(middle, 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(store.entries().at(1), middle); // as it was, not stamped again
        QCOMPARE(WorldbookStore(dir.path()).entries().at(1).id, middle.id);
    }
};

KORVA_TEST_MAIN(WorldbookTest)
#include "tst_worldbook.moc"
