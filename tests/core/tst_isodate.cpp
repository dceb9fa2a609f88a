#include "TestMain.h"

#include "platform/IsoDate.h"

using namespace korva;

class IsoDateTest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant"); // invalid: refused

        const QDateTime reference
            = QDateTime::fromSecsSinceEpoch(1741944605, Qt::UTC); // 2025-03-14T09:30:05Z
        QTest::newRow("Z") << u"2025-03-14T09:30:05Z"_qs << reference;
        QTest::newRow("east offset") << u"2025-03-14T17:30:05+08:00"_qs << reference;
        QTest::newRow("west offset with minutes") << u"2025-03-14T04:00:05-05:30"_qs << reference;
        QTest::newRow("negative zero offset") << u"2025-03-14T09:30:05-00:00"_qs << reference;
        QTest::newRow("offset crosses the day") << u"2025-03-15T01:30:05+16:00"_qs << reference;
        QTest::newRow("lower-case t and z") << u"2025-03-14t09:30:05z"_qs << reference;
        QTest::newRow("leap day") << u"2024-02-29T00:00:00Z"_qs
                                  << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC);
        QTest::newRow("epoch") << u"1970-01-01T00:00:00Z"_qs << QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        QTest::newRow("before the epoch")
            << u"1969-12-31T23:59:59Z"_qs << QDateTime::fromSecsSinceEpoch(-1, Qt::UTC);
        QTest::newRow("last second") << u"9999-12-31T23:59:59Z"_qs
                                     << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);

        const QDateTime refused;
        QTest::newRow("fraction") << u"2025-03-14T09:30:05.123Z"_qs << refused;
        QTest::newRow("fraction with offset") << u"2025-03-14T09:30:05.1+08:00"_qs << refused;
        QTest::newRow("no zone") << u"2025-03-14T09:30:05"_qs << refused;
        QTest::newRow("space for T") << u"2025-03-14 09:30:05Z"_qs << refused;
        QTest::newRow("offset without colon") << u"2025-03-14T09:30:05+0800"_qs << refused;
        QTest::newRow("offset hours only") << u"2025-03-14T09:30:05+08"_qs << refused;
        QTest::newRow("no seconds") << u"2025-03-14T09:30Z"_qs << refused;
        QTest::newRow("date only") << u"2025-03-14"_qs << refused;
        QTest::newRow("month 13") << u"2025-13-14T09:30:05Z"_qs << refused;
        QTest::newRow("February 29 of a common year") << u"2025-02-29T09:30:05Z"_qs << refused;
        QTest::newRow("April 31") << u"2025-04-31T09:30:05Z"_qs << refused;
        QTest::newRow("day 0") << u"2025-03-00T09:30:05Z"_qs << refused;
        QTest::newRow("hour 24") << u"2025-03-14T24:00:00Z"_qs << refused;
        QTest::newRow("second 60") << u"2025-03-14T09:30:60Z"_qs << refused;
        QTest::newRow("offset hour 24") << u"2025-03-14T09:30:05+24:00"_qs << refused;
        QTest::newRow("signed digits") << u"2025-+3-14T09:30:05Z"_qs << refused;
        QTest::newRow("full-width digits") << u"２025-03-14T09:30:05Z"_qs << refused;
        QTest::newRow("trailing space") << u"2025-03-14T09:30:05Z "_qs << refused;
        QTest::newRow("garbage") << u"yesterday at noon!!"_qs << refused;
        QTest::newRow("empty") << QString() << refused;
        QTest::newRow("seconds since epoch") << u"1741944605"_qs << refused;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        const auto parsed = platform::parseIsoDate(QStringView(text));
        const auto parsedUtf8 = platform::parseIsoDate(std::string_view(text.toStdString()));
        QCOMPARE(parsed.has_value(), instant.isValid());
        QCOMPARE(parsedUtf8.has_value(), instant.isValid());
        if (instant.isValid()) {
            QCOMPARE(*parsed, instant);
            QCOMPARE(parsed->timeSpec(), Qt::UTC);
            QCOMPARE(*parsedUtf8, instant);
        }
    }

    void format_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole second")
            << QDateTime::fromSecsSinceEpoch(1741944605, Qt::UTC) << u"2025-03-14T09:30:05Z"_qs;
        QTest::newRow("fraction dropped")
            << QDateTime::fromMSecsSinceEpoch(1741944605999, Qt::UTC) << u"2025-03-14T09:30:05Z"_qs;
        QTest::newRow("local time written in UTC")
            << QDateTime::fromSecsSinceEpoch(1741944605, Qt::OffsetFromUTC, 8 * 3600)
            << u"2025-03-14T09:30:05Z"_qs;
        QTest::newRow("fraction before the epoch goes to the earlier second")
            << QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC) << u"1969-12-31T23:59:59Z"_qs;
        QTest::newRow("leap day") << QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59), Qt::UTC)
                                  << u"2000-02-29T23:59:59Z"_qs;
        QTest::newRow("year 1") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)
                                << u"0001-01-01T00:00:00Z"_qs;
        // Out of range instants are clamped so the file stays readable.
        QTest::newRow("after year 9999")
            << QDateTime(QDate(12000, 6, 1), QTime(0, 0), Qt::UTC) << u"9999-12-31T23:59:59Z"_qs;
        QTest::newRow("before year 0")
            << QDateTime(QDate(-300, 6, 1), QTime(0, 0), Qt::UTC) << u"0000-01-01T00:00:00Z"_qs;
        QTest::newRow("invalid") << QDateTime() << u"1970-01-01T00:00:00Z"_qs;
    }

    void format()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, text);
        QCOMPARE(platform::formatIsoDate(instant), text);
        QVERIFY(platform::parseIsoDate(QStringView(text)).has_value());
    }

    void formatAndParseAgreeAcrossCenturies()
    {
        // Every day start, sampled every 997 days from year 0 to 9999.
        const QDateTime first(QDate(0, 1, 1).isValid() ? QDate(0, 1, 1) : QDate(-1, 1, 1), QTime(0, 0),
                              Qt::UTC);
        for (qint64 seconds = first.toSecsSinceEpoch(); seconds < 253402300799;
             seconds += 997 * 86400 + 3671) {
            const QDateTime instant = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
            const QString text = platform::formatIsoDate(instant);
            const auto parsed = platform::parseIsoDate(QStringView(text));
            QVERIFY2(parsed && *parsed == instant, qPrintable(text));
            if (instant.date().year() > 0)
                QCOMPARE(text, instant.toString(Qt::ISODate));
        }
    }
};

KORVA_TEST_MAIN(IsoDateTest)
#include "tst_isodate.moc"
