#include "TestMain.h"

#include "platform/Graphemes.h"

using namespace korva;

class GraphemesTest : public QObject
{
    Q_OBJECT
private slots:
    void countPrefixSuffix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstThree");
        QTest::addColumn<QString>("lastTwo");
        QTest::newRow("empty") << QString() << 0 << QString() << QString();
        QTest::newRow("ASCII") << u"abcdef"_qs << 6 << u"abc"_qs << u"ef"_qs;
        QTest::newRow("CR LF is one") << u"a\r\nbc"_qs << 4 << u"a\r\nb"_qs << u"bc"_qs;
        QTest::newRow("Chinese with punctuation") << u"你好，世界！"_qs << 6 << u"你好，"_qs << u"界！"_qs;
        QTest::newRow("combining marks")
            << u"e\u0301a\u0308o"_qs << 3 << u"e\u0301a\u0308o"_qs << u"a\u0308o"_qs;
        QTest::newRow("emoji sequences") << u"👨‍👩‍👧🇨🇳👍🏽x"_qs << 4
                                         << u"👨‍👩‍👧🇨🇳👍🏽"_qs << u"👍🏽x"_qs;
        QTest::newRow("flags after an emoji") << u"👍🇨🇳🇺🇸🇯"_qs << 4 << u"👍🇨🇳🇺🇸"_qs << u"🇺🇸🇯"_qs;
        QTest::newRow("variation selector after CJK")
            << u"葛\U000E0100字"_qs << 2 << u"葛\U000E0100字"_qs << u"葛\U000E0100字"_qs;
        QTest::newRow("short text") << u"一"_qs << 1 << u"一"_qs << u"一"_qs;
    }

    void countPrefixSuffix()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, firstThree);
        QFETCH(QString, lastTwo);
        QCOMPARE(platform::graphemeCount(text), count);
        QCOMPARE(platform::graphemePrefix(text, 3), firstThree);
        QCOMPARE(platform::graphemeSuffix(text, 2), lastTwo);
        QCOMPARE(platform::graphemePrefix(text, 0), QString());
        QCOMPARE(platform::graphemeSuffix(text, 0), QString());
        QCOMPARE(platform::graphemePrefix(text, 100), text);
    }
};

KORVA_TEST_MAIN(GraphemesTest)
#include "tst_records_graphemes.moc"
