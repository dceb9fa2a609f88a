#include "StoredFileReading.h"
#include "TestMain.h"

#include "usage/DayKey.h"
#include "usage/UsageStore.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ctime>
#include <limits>

using namespace korva;
using namespace korva::test;

namespace {

UsageRecord usage(const QDateTime &at, qint64 prompt = 10, qint64 completion = 5,
                  const QString &model = QStringLiteral("deepseek-chat"))
{
    return UsageRecord(QUuid::createUuid(), std::nullopt, model, QStringLiteral("DeepSeek"), prompt,
                       completion, at);
}

// Wall-clock time in the test's zone (Europe/Berlin).
QDateTime local(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toLocalTime();
}

} // namespace

class UsageTest : public QObject
{
    Q_OBJECT

    QString usageFile(const QTemporaryDir &dir) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("usage.json"));
    }

private slots:
    void initTestCase()
    {
        // Day keys follow the device's zone; pick one with daylight saving.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QCOMPARE(local("2025-07-01T12:00:00Z").offsetFromUtc(), 7200);
        QCOMPARE(local("2025-01-01T12:00:00Z").offsetFromUtc(), 3600);
    }

    void negativeCountsAreStoredAsZero()
    {
        const UsageRecord record = usage(utc("2025-01-01T00:00:00Z"), -5, -1);
        QCOMPARE(record.promptTokens, 0);
        QCOMPARE(record.completionTokens, 0);
        QCOMPARE(usage(utc("2025-01-01T00:00:00Z"), 7, 3).totalTokens(), 10);
    }

    void emptyWindowListsEveryDayWithZeros()
    {
        QTemporaryDir dir;
        const UsageStore store(dir.path());
        const UsageSummary summary = store.summary(7, local("2025-03-14T10:00:00+01:00"));
        QStringList keys;
        for (const UsageDay &day : summary.days) {
            keys.append(day.key);
            QCOMPARE(day.requests, 0);
            QCOMPARE(day.totalTokens(), 0);
        }
        QCOMPARE(keys,
                 (QStringList{"2025-03-14", "2025-03-13", "2025-03-12", "2025-03-11", "2025-03-10",
                              "2025-03-09", "2025-03-08"}));
        QCOMPARE(summary.days.first().date, local("2025-03-14T00:00:00+01:00"));
        QCOMPARE(summary.requests, 0);
        QVERIFY(summary.isEmpty());
        QCOMPARE(summary.peakTokens(), 0);
        QCOMPARE(summary.unit, QStringLiteral("7 天"));
        QCOMPARE(summary.today()->key, QStringLiteral("2025-03-14"));
        QCOMPARE(UsageSummary().today(), std::nullopt);
    }

    void windowLength_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("unit");
        QTest::newRow("one") << 1 << 1 << QStringLiteral("今天");
        QTest::newRow("zero") << 0 << 1 << QStringLiteral("今天");
        QTest::newRow("negative") << -4 << 1 << QStringLiteral("今天");
        QTest::newRow("two") << 2 << 2 << QStringLiteral("2 天");
        QTest::newRow("thirty") << 30 << 30 << QStringLiteral("30 天");
    }
    void windowLength()
    {
        QFETCH(int, days);
        QFETCH(int, listed);
        QFETCH(QString, unit);
        QTemporaryDir dir;
        const UsageSummary summary = UsageStore(dir.path()).summary(days, QDateTime::currentDateTime());
        QCOMPARE(summary.days.size(), listed);
        QCOMPARE(summary.unit, unit);
    }

    // Which day of a seven-day window a record falls on, in Europe/Berlin.
    void recordsFallOnTheirLocalDay_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("day"); // "" when outside the window
        const QString june = QStringLiteral("2025-06-15T12:00:00+02:00");
        QTest::newRow("23:59 the day before") << june << "2025-06-14T23:59:00+02:00"
                                              << "2025-06-14";
        QTest::newRow("00:01 today") << june << "2025-06-15T00:01:00+02:00"
                                     << "2025-06-15";
        QTest::newRow("midnight exactly") << june << "2025-06-15T00:00:00+02:00"
                                          << "2025-06-15";
        QTest::newRow("later today") << june << "2025-06-15T23:59:59+02:00"
                                     << "2025-06-15";
        QTest::newRow("tomorrow") << june << "2025-06-16T00:00:00+02:00"
                                  << "";
        QTest::newRow("first second of the window") << june << "2025-06-09T00:00:00+02:00"
                                                    << "2025-06-09";
        QTest::newRow("last second before it") << june << "2025-06-08T23:59:59+02:00"
                                               << "";
        QTest::newRow("eight days old") << june << "2025-06-07T12:00:00+02:00"
                                        << "";
        QTest::newRow("UTC date differs from local") << june << "2025-06-14T22:30:00Z"
                                                     << "2025-06-15";
        // Spring forward: 30 March 2025 has 23 hours.
        const QString spring = QStringLiteral("2025-03-31T00:30:00+02:00");
        QTest::newRow("spring: 23:59 before the short day") << spring << "2025-03-29T23:59:00+01:00"
                                                            << "2025-03-29";
        QTest::newRow("spring: 00:30 of the short day") << spring << "2025-03-30T00:30:00+01:00"
                                                        << "2025-03-30";
        QTest::newRow("spring: 23:59 of the short day") << spring << "2025-03-30T23:59:00+02:00"
                                                        << "2025-03-30";
        QTest::newRow("spring: midnight after it") << spring << "2025-03-31T00:00:00+02:00"
                                                   << "2025-03-31";
        // Fall back: 26 October 2025 has 25 hours, 02:30 happens twice.
        const QString autumn = QStringLiteral("2025-10-27T00:30:00+01:00");
        QTest::newRow("autumn: first 02:30") << autumn << "2025-10-26T02:30:00+02:00"
                                             << "2025-10-26";
        QTest::newRow("autumn: second 02:30") << autumn << "2025-10-26T02:30:00+01:00"
                                              << "2025-10-26";
        QTest::newRow("autumn: 23:59 of the long day") << autumn << "2025-10-26T23:59:59+01:00"
                                                       << "2025-10-26";
        QTest::newRow("autumn: midnight after it") << autumn << "2025-10-27T00:00:00+01:00"
                                                   << "2025-10-27";
        QTest::newRow("autumn: 00:00 of the long day") << autumn << "2025-10-26T00:00:00+02:00"
                                                       << "2025-10-26";
        QTest::newRow("autumn: 23:59 before it") << autumn << "2025-10-25T23:59:59+02:00"
                                                 << "2025-10-25";
    }
    void recordsFallOnTheirLocalDay()
    {
        QFETCH(QString, now);
        QFETCH(QString, at);
        QFETCH(QString, day);
        QTemporaryDir dir;
        UsageStore store(dir.path());
        const QDateTime instant = QDateTime::fromString(at, Qt::ISODate);
        store.append(usage(instant, 30, 12));
        const UsageSummary summary = store.summary(7, QDateTime::fromString(now, Qt::ISODate));
        QCOMPARE(summary.days.size(), 7);
        QCOMPARE(summary.requests, day.isEmpty() ? 0 : 1);
        for (const UsageDay &d : summary.days) {
            const bool here = d.key == day;
            QCOMPARE(d.requests, here ? 1 : 0);
            QCOMPARE(d.promptTokens, here ? 30 : 0);
            QCOMPARE(d.completionTokens, here ? 12 : 0);
            // Every day starts at its own local midnight, 23- and 25-hour days too.
            QCOMPARE(d.date.toLocalTime().time(), QTime(0, 0));
            QCOMPARE(dayKey(d.date), d.key);
        }
        if (!day.isEmpty())
            QCOMPARE(dayKey(instant), day);
    }

    void summaryAddsUpDaysAcrossDaylightSaving()
    {
        QTemporaryDir dir;
        UsageStore store(dir.path());
        store.append(usage(local("2025-03-29T23:30:00Z"), 100, 50)); // 30 Mar 00:30 CET
        store.append(usage(local("2025-03-30T21:59:00Z"), 10, 5)); // 30 Mar 23:59 CEST
        store.append(usage(local("2025-03-30T22:00:00Z"), 1, 1)); // 31 Mar 00:00 CEST
        store.append(usage(local("2025-03-20T12:00:00Z"), 1000, 1000)); // outside
        const UsageSummary summary = store.summary(3, local("2025-03-31T08:00:00Z"));
        QCOMPARE(summary.days.size(), 3);
        QCOMPARE(summary.days.at(0).key, QStringLiteral("2025-03-31"));
        QCOMPARE(summary.days.at(0).requests, 1);
        QCOMPARE(summary.days.at(1).key, QStringLiteral("2025-03-30"));
        QCOMPARE(summary.days.at(1).date, utc("2025-03-29T23:00:00Z"));
        QCOMPARE(summary.days.at(1).requests, 2);
        QCOMPARE(summary.days.at(1).totalTokens(), 165);
        QCOMPARE(summary.days.at(2).key, QStringLiteral("2025-03-29"));
        QCOMPARE(summary.days.at(2).requests, 0);
        QCOMPARE(summary.requests, 3);
        QCOMPARE(summary.promptTokens, 111);
        QCOMPARE(summary.completionTokens, 56);
        QCOMPARE(summary.totalTokens(), 167);
        QCOMPARE(summary.peakTokens(), 165);
        QVERIFY(!summary.isEmpty());
    }

    void hugeCountsFromADoctoredFileSaturate()
    {
        QTemporaryDir dir;
        const QByteArray huge = "9223372036854775807";
        QByteArray text = "[";
        for (int i = 0; i < 2; ++i) {
            text += (i ? "," : "") + QByteArray("{\"completionTokens\":") + huge
                + ",\"createdAt\":\"2025-06-15T10:00:0" + QByteArray::number(i) + "Z\",\"id\":\""
                + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8()
                + "\",\"model\":\"m\",\"promptTokens\":" + huge + ",\"providerName\":\"p\"}";
        }
        writeFileBytes(usageFile(dir), text + "]");
        const UsageStore store(dir.path());
        QCOMPARE(store.records().size(), 2);
        const qint64 most = std::numeric_limits<qint64>::max();
        QCOMPARE(store.records().first().totalTokens(), most);
        const UsageSummary summary = store.summary(1, utc("2025-06-15T12:00:00Z"));
        QCOMPARE(summary.requests, 2);
        QCOMPARE(summary.promptTokens, most);
        QCOMPARE(summary.totalTokens(), most);
        QCOMPARE(summary.peakTokens(), most);
    }

    void appendKeepsTimeOrderAndInsertionOrderOfTies()
    {
        QTemporaryDir dir;
        UsageStore store(dir.path());
        QAbstractItemModel *model = store.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);

        const UsageRecord noon = usage(utc("2025-01-01T12:00:00Z"), 1);
        const UsageRecord morning = usage(utc("2025-01-01T08:00:00Z"), 2);
        const UsageRecord noonAgain = usage(utc("2025-01-01T12:00:00Z"), 3);
        const UsageRecord evening = usage(utc("2025-01-01T20:00:00Z"), 4);
        const UsageRecord noonThird = usage(utc("2025-01-01T12:00:00Z"), 5);
        for (const UsageRecord &r : {noon, morning, noonAgain, evening, noonThird})
            store.append(r);
        const QList<UsageRecord> expected{morning, noon, noonAgain, noonThird, evening};
        QCOMPARE(store.records(), expected);
        QCOMPARE(inserted.size(), 5);
        QCOMPARE(inserted.last().at(1).toInt(), 3);
        QCOMPARE(model->index(3, 0).data(model->roleNames().key("promptTokens")).toLongLong(), 5);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(UsageStore(dir.path()).records(), expected);
    }

    void recordEstimatesAndSaves()
    {
        QTemporaryDir dir;
        UsageStore store(dir.path());
        QSignalSpy changed(&store, &UsageStore::changed);
        const QUuid session = QUuid::createUuid();
        const QList<Message> history{
            Message(QUuid::createUuid(), Role::system, QStringLiteral("你好"), utc("2025-01-01T00:00:00Z"),
                    std::nullopt, {}),
            Message(QUuid::createUuid(), Role::user, QStringLiteral("hi"), utc("2025-01-01T00:00:00Z"),
                    std::nullopt, {}),
        };
        const QDateTime at = utc("2025-03-14T01:30:05Z");
        const UsageRecord made
            = store.record(session, QStringLiteral("deepseek-chat"), QStringLiteral("DeepSeek"), history,
                           QStringLiteral("好的, ok"), at);
        QCOMPARE(made.promptTokens, (2 + 6) + (1 + 5));
        QCOMPARE(made.completionTokens, 2 + 1);
        QCOMPARE(made.sessionId, session);
        QCOMPARE(made.createdAt, at);
        QCOMPARE(store.records(), QList<UsageRecord>{made});
        QCOMPARE(changed.size(), 1);

        store.waitForSaves();
        const QByteArray text = readFileBytes(usageFile(dir));
        QVERIFY(allObjectKeysSorted(text));
        QJsonObject object = readJsonFile(usageFile(dir)).array().first().toObject();
        QCOMPARE(object.keys(),
                 (QStringList{"completionTokens", "createdAt", "id", "model", "promptTokens", "providerName",
                              "sessionId"}));
        QCOMPARE(object["createdAt"].toString(), QStringLiteral("2025-03-14T01:30:05Z"));
        QCOMPARE(object["sessionId"].toString(), session.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(object["promptTokens"], QJsonValue(14));

        store.record(std::nullopt, QStringLiteral("m"), QStringLiteral("p"), {}, QString(), at.addSecs(1));
        object = readJsonFile(usageFile(dir)).array().last().toObject();
        QVERIFY(!object.contains(QStringLiteral("sessionId")));
        QCOMPARE(UsageStore(dir.path()).records(), store.records());
    }

    void loadingRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("models"); // in loaded order
        auto recordText = [](const char *model, const char *at, const char *extra = "") {
            return QByteArray("{\"completionTokens\":1,\"createdAt\":\"") + at + "\",\"id\":\""
                + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "\","
                + (model ? QByteArray("\"model\":\"") + model + "\"," : QByteArray())
                + "\"promptTokens\":2,\"providerName\":\"p\"" + extra + "}";
        };
        QTest::newRow("sorted by time on load") << "[" + recordText("b", "2025-01-02T00:00:00Z") + ","
                + recordText("a", "2025-01-01T00:00:00Z") + "," + recordText("c", "2025-01-02T00:00:00Z")
                + "]" << QStringList{"a", "b", "c"};
        QTest::newRow("offsets and a null session")
            << "[" + recordText("a", "2025-01-01T08:00:00+08:00", ",\"sessionId\":null") + "]"
            << QStringList{"a"};
        QTest::newRow("one record lacking model") << "[" + recordText("a", "2025-01-01T00:00:00Z") + ","
                + recordText(nullptr, "2025-01-01T00:00:00Z")
                + "]" << QStringList();
        QTest::newRow("fractional seconds")
            << "[" + recordText("a", "2025-01-01T00:00:00.5Z") + "]" << QStringList();
        QTest::newRow("bad session id")
            << "[" + recordText("a", "2025-01-01T00:00:00Z", ",\"sessionId\":\"x\"") + "]" << QStringList();
        QTest::newRow("empty file") << QByteArray() << QStringList();
    }
    void loadingRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, models);
        QTemporaryDir dir;
        writeFileBytes(usageFile(dir), content);
        const UsageStore store(dir.path());
        QStringList loaded;
        for (const UsageRecord &record : store.records())
            loaded.append(record.model);
        QCOMPARE(loaded, models);
    }

    void reloadSeesOtherStoresAndClearEmptiesTheFile()
    {
        QTemporaryDir dir;
        UsageStore screen(dir.path());
        UsageStore app(dir.path());
        app.append(usage(utc("2025-01-01T00:00:00Z")));
        QVERIFY(screen.records().isEmpty());
        QAbstractItemModel *model = screen.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        screen.reload();
        QCOMPARE(screen.records(), app.records());
        QCOMPARE(model->rowCount(), 1);

        QSignalSpy changed(&screen, &UsageStore::changed);
        screen.clear();
        QVERIFY(screen.records().isEmpty());
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(readJsonFile(usageFile(dir)).array().size(), 0);
        QVERIFY(readJsonFile(usageFile(dir)).isArray());

        // A file damaged since start empties the list on reload.
        writeFileBytes(usageFile(dir), "[{]");
        app.reload();
        QVERIFY(app.records().isEmpty());
    }

    void sharedStoreIsOneStoreOnTheAppFolder()
    {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        UsageStore &shared = UsageStore::shared();
        QCOMPARE(&UsageStore::shared(), &shared);
        QCOMPARE(QDir(shared.folder()).absolutePath(),
                 QDir(home.path()).absoluteFilePath(QStringLiteral("Korva")));
    }
};

KORVA_TEST_MAIN(UsageTest)
#include "tst_usage.moc"
