// The files of the note, card, worldbook and usage stores keep their exact
// text: one record of each, as its store writes it.
#include "StoredFileReading.h"
#include "TestMain.h"

#include "lists/RecordJson.h"
#include "prompts/MemoryItem.h"
#include "prompts/PersonaJson.h"
#include "prompts/WorldbookEntry.h"
#include "usage/UsageRecord.h"

using namespace korva;
using namespace korva::test;

namespace {

const QUuid kId(QStringLiteral("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}"));
const QUuid kOtherId(QStringLiteral("{0c56a480-25ea-4ebc-bb9d-d8978fa3b010}"));

// The lines of a file, joined as the store writes them.
QByteArray lines(std::initializer_list<const char *> parts)
{
    QByteArrayList all;
    for (const char *part : parts)
        all << QByteArray(part);
    return all.join('\n');
}

} // namespace

class StoreFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void oneRecordOfEachFile_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        const QDateTime created = utc("2025-03-14T01:30:05Z");
        const QDateTime updated = utc("2025-03-15T08:00:00Z");

        const MemoryItem note{kId,
                              QStringLiteral("主角"),
                              QStringLiteral("沉默\n寡言"),
                              true,
                              MemoryKind::plot,
                              QStringLiteral("manual"),
                              created,
                              updated};
        QTest::newRow("memory.json") << recordsToJson(QList<MemoryItem>{note})
                                     << lines({"[", "  {", "    \"content\": \"沉默\\n寡言\",",
                                               "    \"createdAt\": \"2025-03-14T01:30:05Z\",",
                                               "    \"enabled\": true,",
                                               "    \"id\": \"6F9619FF-8B86-D011-B42D-00CF4FC964FF\",",
                                               "    \"kind\": \"plot\",", "    \"source\": \"manual\",",
                                               "    \"title\": \"主角\",",
                                               "    \"updatedAt\": \"2025-03-15T08:00:00Z\"", "  }", "]"});

        const WorldbookEntry entry{kId,
                                   {QStringLiteral("北平"), QStringLiteral("Tea")},
                                   QStringLiteral("茶馆"),
                                   false,
                                   -3,
                                   created,
                                   updated};
        QTest::newRow("worldbook.json")
            << recordsToJson(QList<WorldbookEntry>{entry})
            << lines({"[", "  {", "    \"content\": \"茶馆\",",
                      "    \"createdAt\": \"2025-03-14T01:30:05Z\",", "    \"enabled\": false,",
                      "    \"id\": \"6F9619FF-8B86-D011-B42D-00CF4FC964FF\",", "    \"keys\": [",
                      "      \"北平\",", "      \"Tea\"", "    ],", "    \"order\": -3,",
                      "    \"updatedAt\": \"2025-03-15T08:00:00Z\"", "  }", "]"});

        const UsageRecord withSession(kId, kOtherId, QStringLiteral("deepseek-chat"),
                                      QStringLiteral("DeepSeek"), 14, 3, created);
        const UsageRecord withoutSession(kOtherId, std::nullopt, QStringLiteral("m"), QStringLiteral("p"), 0,
                                         1, updated);
        QTest::newRow("usage.json")
            << recordsToJson(QList<UsageRecord>{withSession, withoutSession})
            << lines({"[", "  {", "    \"completionTokens\": 3,",
                      "    \"createdAt\": \"2025-03-14T01:30:05Z\",",
                      "    \"id\": \"6F9619FF-8B86-D011-B42D-00CF4FC964FF\",",
                      "    \"model\": \"deepseek-chat\",", "    \"promptTokens\": 14,",
                      "    \"providerName\": \"DeepSeek\",",
                      "    \"sessionId\": \"0C56A480-25EA-4EBC-BB9D-D8978FA3B010\"", "  },", "  {",
                      "    \"completionTokens\": 1,", "    \"createdAt\": \"2025-03-15T08:00:00Z\",",
                      "    \"id\": \"0C56A480-25EA-4EBC-BB9D-D8978FA3B010\",", "    \"model\": \"m\",",
                      "    \"promptTokens\": 0,", "    \"providerName\": \"p\"", "  }", "]"});

        const PersonaCard card{kId,
                               QStringLiteral("沈砚"),
                               QStringLiteral("茶馆"),
                               QStringLiteral("我是掌柜"),
                               QStringLiteral("寡言"),
                               QStringLiteral("嗯"),
                               QStringLiteral("不说"),
                               QStringLiteral("请"),
                               QStringLiteral("例"),
                               created,
                               updated};
        QTest::newRow("persona.json")
            << personaFileToJson({{card}, kId, {PersonaSection::selfIntro, PersonaSection::greeting}})
            << lines({"{",
                      "  \"cards\": [",
                      "    {",
                      "      \"createdAt\": \"2025-03-14T01:30:05Z\",",
                      "      \"examples\": \"例\",",
                      "      \"greeting\": \"请\",",
                      "      \"id\": \"6F9619FF-8B86-D011-B42D-00CF4FC964FF\",",
                      "      \"name\": \"沈砚\",",
                      "      \"neverSay\": \"不说\",",
                      "      \"personality\": \"寡言\",",
                      "      \"scene\": \"茶馆\",",
                      "      \"self\": \"我是掌柜\",",
                      "      \"speechHabits\": \"嗯\",",
                      "      \"updatedAt\": \"2025-03-15T08:00:00Z\"",
                      "    }",
                      "  ],",
                      "  \"sections\": [",
                      "    \"self\",",
                      "    \"greeting\"",
                      "  ],",
                      "  \"selectedID\": \"6F9619FF-8B86-D011-B42D-00CF4FC964FF\"",
                      "}"});
        QTest::newRow("empty list") << recordsToJson(QList<MemoryItem>()) << QByteArray("[]");
    }
    void oneRecordOfEachFile()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        QCOMPARE(written, expected);
    }

    void negativeCountsReadAsZero()
    {
        const QList<UsageRecord> read
            = recordsFromJson<UsageRecord>("[{\"completionTokens\":-5,\"createdAt\":\"2025-03-14T01:30:05Z\","
                                           "\"id\":\"6F9619FF-8B86-D011-B42D-00CF4FC964FF\",\"model\":\"m\","
                                           "\"promptTokens\":-7,\"providerName\":\"p\",\"sessionId\":null}]");
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().promptTokens, 0);
        QCOMPARE(read.first().completionTokens, 0);
        QCOMPARE(read.first().sessionId, std::nullopt);
    }
};

KORVA_TEST_MAIN(StoreFilesTest)
#include "tst_store_files.moc"
