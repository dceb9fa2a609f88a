#include "TestMain.h"

#include "exchange/CharacterCardWriter.h"
#include "exchange/RolePlayImporter.h"
#include "exchange/RolePlayText.h"
#include "exchange/WorldInfoWriter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace korva;
using namespace Qt::StringLiterals;

namespace {

QString fixturePath(const QString &name)
{
    return QStringLiteral(KORVA_FIXTURES_DIR "/roleplay/") + name;
}

// An entry as one line: keys, content, enabled, order.
QString entryLine(const WorldbookEntry &entry)
{
    return entry.keys.join(u'/') + u" | "_s + entry.content + u" | "_s + (entry.enabled ? u"on"_s : u"off"_s)
        + u" | "_s + QString::number(entry.order);
}

QStringList entryLines(const QList<WorldbookEntry> &entries)
{
    QStringList lines;
    for (const WorldbookEntry &entry : entries)
        lines << entryLine(entry);
    return lines;
}

// A card as lines of its fields, ids and times aside.
QStringList cardLines(const PersonaCard &card)
{
    return {card.name,     card.selfIntro, card.personality,  card.scene,
            card.greeting, card.examples,  card.speechHabits, card.neverSay};
}

// The lorebook summary: skipped empty, unreadable, settings left out.
QList<int> counts(const LorebookImport &book)
{
    return {book.skippedEmpty, book.skippedUnreadable, book.settingsLeftOut};
}

QString failureText(const auto &result)
{
    if (const auto *failure = std::get_if<RolePlayImportFailure>(&result))
        return failure->description();
    return {};
}

} // namespace

class RolePlayExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    // Every card fixture as the persona card it becomes: its eight texts,
    // the greetings and fields left out, and its lorebook.
    void readsCards_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("card");
        QTest::addColumn<QList<int>>("leftOut"); // greetings, fields
        QTest::addColumn<QStringList>("lorebook");
        QTest::addColumn<QList<int>>("lorebookCounts");

        QTest::newRow("V1, flat")
            << u"card_v1.json"_s
            << QStringList{u"沈砚"_s,
                           u"{{char}}是民国北平一家旧书铺的掌柜，认得{{user}}。"_s,
                           u"沉稳，话少，说到书就停不下来。"_s,
                           u"冬夜，琉璃厂的书铺里只剩一盏灯。"_s,
                           u"来了？{{user}}，门口的雪扫了没有。"_s,
                           u"{{user}}: 这本多少钱？\n{{char}}: 不卖。\n\n{{user}}: 为什么？\n{{char}}: 书认人。"_s,
                           QString(),
                           QString()}
            << QList<int>{0, 3} << QStringList() << QList<int>{0, 0, 0};
        QTest::newRow("V2 with lorebook")
            << u"card_v2.json"_s
            << QStringList{u"沈砚"_s,         u"{{char}}是民国北平一家旧书铺的掌柜。"_s,
                           u"沉稳，话少。"_s, u"冬夜的书铺"_s,
                           u"来了？"_s,       u"{{user}}: 这本多少钱？\n{{char}}: 不卖。"_s,
                           QString(),         QString()}
            << QList<int>{2, 5}
            << QStringList{u" | 民国十七年，北平冬天极冷。 | on | 0"_s,
                           u"琉璃厂/书铺 | 琉璃厂是旧书和古玩的集市。 | on | 10"_s,
                           u"天桥 | 天桥是{{user}}常去听书的地方。 | off | 20"_s}
            << QList<int>{1, 0, 1};
        QTest::newRow("V3") << u"card_v3.json"_s
                            << QStringList{u"沈砚"_s,   u"旧书铺掌柜。"_s, u"沉稳。"_s, QString(),
                                           u"来了？"_s, QString(),         QString(),   QString()}
                            << QList<int>{1, 2}
                            << QStringList{u" | 正则触发的条目 | off | 0"_s,
                                           u"北平 | 北平是故都。 | on | 1"_s}
                            << QList<int>{0, 0, 2};
        QTest::newRow("PNG, chara after the image data")
            << u"card_chara.png"_s << QStringList{u"沈砚"_s,   u"{{char}}是旧书铺的掌柜。"_s,
                                                  u"沉稳。"_s, u"冬夜的书铺"_s,
                                                  u"来了？"_s, QString(),
                                                  QString(),   QString()}
            << QList<int>{1, 0} << QStringList{u"琉璃厂 | 琉璃厂卖旧书。 | on | 0"_s} << QList<int>{0, 0, 0};
        QTest::newRow("PNG, ccv3 wins over chara")
            << u"card_both.png"_s << QStringList{u"沈砚"_s,   u"V3 的新数据"_s, QString(), QString(),
                                                 u"来了？"_s, QString(),        QString(), QString()}
            << QList<int>{0, 0} << QStringList() << QList<int>{0, 0, 0};
    }

    void readsCards()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, card);
        QFETCH(QList<int>, leftOut);
        QFETCH(QStringList, lorebook);
        QFETCH(QList<int>, lorebookCounts);

        const CardResult result = readCard(fixturePath(file));
        QCOMPARE(failureText(result), QString());
        const CardImport &read = std::get<CardImport>(result);
        QCOMPARE(cardLines(read.card), card);
        QVERIFY(!read.card.id.isNull());
        QVERIFY(read.card.createdAt.isValid());
        QCOMPARE((QList<int>{read.greetingsLeftOut, read.fieldsLeftOut}), leftOut);
        QCOMPARE(entryLines(read.lorebook.entries), lorebook);
        QCOMPARE(counts(read.lorebook), lorebookCounts);
    }

    // Lorebooks of every shape, and the lorebook of a card.
    void readsLorebooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<int>>("counts"); // skipped empty, unreadable, settings left out

        QTest::newRow("world info, keyed by index")
            << u"worldinfo.json"_s
            << QStringList{u" | 故事发生在 1928 年。 | on | 0"_s,
                           u"北平/故都 | 民国十七年的北平，冬天极冷。 | on | 50"_s,
                           u"茶馆 | 茶馆里人多嘴杂。 | off | 50"_s, u"天桥 | 天桥有说书的。 | on | 100"_s}
            << QList<int>{1, 0, 2};
        QTest::newRow("memory book") << u"memorybook.json"_s
                                     << QStringList{u"胡同 | 胡同里住着沈家。 | off | 0"_s,
                                                    u"琉璃厂/书 | 琉璃厂卖旧书。 | on | 3"_s}
                                     << QList<int>{1, 0, 0};
        QTest::newRow("a card's book") << u"card_v2.json"_s
                                       << QStringList{u" | 民国十七年，北平冬天极冷。 | on | 0"_s,
                                                      u"琉璃厂/书铺 | 琉璃厂是旧书和古玩的集市。 | on | 10"_s,
                                                      u"天桥 | 天桥是{{user}}常去听书的地方。 | off | 20"_s}
                                       << QList<int>{1, 0, 1};
        QTest::newRow("a PNG card's book")
            << u"card_chara.png"_s << QStringList{u"琉璃厂 | 琉璃厂卖旧书。 | on | 0"_s}
            << QList<int>{0, 0, 0};
    }

    void readsLorebooks()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, entries);
        QFETCH(QList<int>, counts);

        const LorebookResult result = readLorebook(fixturePath(file));
        QCOMPARE(failureText(result), QString());
        const LorebookImport &read = std::get<LorebookImport>(result);
        QCOMPARE(entryLines(read.entries), entries);
        QCOMPARE(::counts(read), counts);
    }

    // A character book on its own; entries without an order keep the file's
    // order; entries that are not objects are counted.
    void readsBareCharacterBooks()
    {
        const LorebookResult result
            = lorebookFromBytes("{\"entries\": [{\"keys\": [\"b\"], \"content\": \"B\"}, 7,"
                                " {\"keys\": [\"a\"], \"content\": \"A\", \"insertion_order\": 1}]}");
        QCOMPARE(failureText(result), QString());
        const LorebookImport &read = std::get<LorebookImport>(result);
        QCOMPARE(entryLines(read.entries), (QStringList{u"b | B | on | 0"_s, u"a | A | on | 1"_s}));
        QCOMPARE(counts(read), (QList<int>{0, 1, 0}));
    }

    // Damaged and foreign files: the Chinese sentence, and nothing read.
    void refusesFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("asLorebook");
        QTest::addColumn<QString>("error");

        QTest::newRow("PNG without card") << u"card_no_chunk.png"_s << false << u"PNG 里没有角色卡数据"_s;
        QTest::newRow("bad base64") << u"card_bad_base64.png"_s << false
                                    << u"PNG 里的角色卡数据已损坏（不是合法的 base64）"_s;
        QTest::newRow("PNG, not UTF-8")
            << u"card_not_utf8.png"_s << false << u"文件里的文字不是 UTF-8 编码，读不出来"_s;
        QTest::newRow("JSON, not UTF-8")
            << u"card_not_utf8.json"_s << true << u"文件里的文字不是 UTF-8 编码，读不出来"_s;
        QTest::newRow("PNG cut short")
            << u"card_truncated.png"_s << false << u"这个 PNG 文件已损坏，读不出来"_s;
        QTest::newRow("PNG, damaged image data")
            << u"card_damaged.png"_s << true << u"这个 PNG 文件已损坏，读不出来"_s;
        QTest::newRow("broken JSON") << u"card_broken.json"_s << false
                                     << u"这个文件不是角色卡：不是合法 JSON：第 1 行第 47 列附近：…"_s;
        QTest::newRow("a lorebook as a card")
            << u"worldinfo.json"_s << false
            << u"这个文件不是角色卡：这是一本世界书，请到酒馆的世界书里用「导入世界书」"_s;
        QTest::newRow("a card without lorebook")
            << u"card_v1.json"_s << true << u"这个文件不是世界书：这张角色卡没有带世界书"_s;
        QTest::newRow("missing") << u"missing.json"_s << false
                                 << u"读不了「missing.json」，文件可能已被移动，或者没有读取权限"_s;
    }

    void refusesFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, asLorebook);
        QFETCH(QString, error);

        const QString text = asLorebook ? failureText(readLorebook(fixturePath(file)))
                                        : failureText(readCard(fixturePath(file)));
        // JSON syntax details are the shared reader's; only their start is ours.
        if (error.endsWith(u"…"_s))
            QVERIFY2(text.startsWith(error.section(u"第"_s, 0, 0)), qPrintable(text));
        else
            QCOMPARE(text, error);
    }

    void refusesFilesOver20MB()
    {
        QTemporaryDir dir;
        const auto write = [&](const QString &name, qint64 size) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray card = "{\"name\": \"大\", \"description\": \"x\"}";
            file.write(card + QByteArray(size - card.size(), ' '));
        };
        write(u"limit.json"_s, maxBytes);
        write(u"big.json"_s, maxBytes + 1);
        QCOMPARE(failureText(readCard(dir.filePath(u"limit.json"_s))), QString());
        QCOMPARE(failureText(readCard(dir.filePath(u"big.json"_s))),
                 u"「big.json」有 20.0 MB，超过角色卡和世界书文件 20 MB 的上限"_s);
        QCOMPARE(failureText(readLorebook(dir.filePath(u"big.json"_s))),
                 u"「big.json」有 20.0 MB，超过角色卡和世界书文件 20 MB 的上限"_s);
    }

    void convertsSampleDialogue_data()
    {
        QTest::addColumn<QString>("community");
        QTest::addColumn<QString>("ours");
        QTest::newRow("no separators") << u"A\nB"_s << u"A\nB"_s;
        QTest::newRow("leading and between") << u"<START>\nA\n<START>\nB"_s << u"A\n\nB"_s;
        QTest::newRow("trailing, any case, spaces") << u"A\n <start> \n"_s << u"A"_s;
        QTest::newRow("blank lines after one") << u"A\n<START>\n\nB"_s << u"A\n\nB"_s;
        QTest::newRow("ours, blank lines kept") << u"<START>\n\nA\n\n\nB\n"_s << u"\nA\n\n\nB\n"_s;
        QTest::newRow("next to a blank line") << u"A\n\n<START>\nB"_s << u"A\n\nB"_s;
    }

    void convertsSampleDialogue()
    {
        QFETCH(QString, community);
        QFETCH(QString, ours);
        QCOMPARE(examplesFromCommunity(community), ours);
    }

    // A card exported by us and read again is the same card, speech habits
    // and never-say texts included; nothing counts as left out.
    void cardsSurviveTheRoundTrip()
    {
        PersonaCard card;
        card.id = QUuid::createUuid();
        card.name = u"沈砚"_s;
        card.scene = u"冬夜的书铺"_s;
        card.selfIntro = u"我是{{char}}。\n"_s;
        card.personality = u"  沉稳"_s;
        card.speechHabits = u"“得嘞”"_s;
        card.neverSay = u"不说脏话"_s;
        card.greeting = u"来了？{{user}}"_s;
        card.examples = u"\n{{user}}: 多少钱？\n\n\n{{char}}: 不卖。\n"_s;

        const CardResult result = cardFromBytes(characterCardV2(card));
        QCOMPARE(failureText(result), QString());
        const CardImport &read = std::get<CardImport>(result);
        QCOMPARE(cardLines(read.card), cardLines(card));
        QCOMPARE((QList<int>{read.greetingsLeftOut, read.fieldsLeftOut}), (QList<int>{0, 0}));
        QVERIFY(read.lorebook.entries.isEmpty());
        QCOMPARE(characterCardFileName(card), u"沈砚.json"_s);
        card.name = u" a/b: "_s;
        QCOMPARE(characterCardFileName(card), u"a-b.json"_s);
        card.name.clear();
        QCOMPARE(characterCardFileName(card), u"未命名.json"_s);
    }

    // A worldbook exported by us and read again gives the same entries.
    void worldbooksSurviveTheRoundTrip()
    {
        const auto entry = [](QStringList keys, QString content, bool enabled, qint64 order) {
            WorldbookEntry made;
            made.id = QUuid::createUuid();
            made.keys = keys;
            made.content = content;
            made.enabled = enabled;
            made.order = order;
            return made;
        };
        const QList<WorldbookEntry> entries{
            entry({}, u"常驻"_s, true, 0), entry({u"北平"_s, u"故都"_s}, u"冬天极冷"_s, false, 3),
            entry({u"茶馆"_s}, QString(), true, 3), entry({u"天桥"_s}, u"说书"_s, true, 9)};
        const LorebookResult result = lorebookFromBytes(worldInfoJson(entries));
        QCOMPARE(failureText(result), QString());
        const LorebookImport &read = std::get<LorebookImport>(result);
        QCOMPARE(entryLines(read.entries), entryLines(entries));
        QCOMPARE(counts(read), (QList<int>{0, 0, 0}));
    }
};

KORVA_TEST_MAIN(RolePlayExchangeTest)
#include "tst_roleplay_exchange.moc"
