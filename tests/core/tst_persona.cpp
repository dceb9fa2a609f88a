#include "StoredFileReading.h"
#include "TestMain.h"

#include "prompts/PersonaStore.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::test;

namespace {

const QString kProhibition = QStringLiteral("（以上为禁止事项，须严格遵守，不要说出这些话。）");

PersonaCard card(const QString &name)
{
    const QDateTime now = utc("2025-01-01T00:00:00Z");
    return PersonaCard{QUuid::createUuid(), name, {}, {}, {}, {}, {}, {}, {}, now, now};
}

PersonaCard fullCard()
{
    PersonaCard c = card(QStringLiteral("{{char}}老周"));
    c.selfIntro = QStringLiteral("我是{{char}}，{{user}}的老朋友。");
    c.personality = QStringLiteral(" 沉稳 ");
    c.speechHabits = QStringLiteral("嗯。");
    c.neverSay = QStringLiteral("我不知道");
    c.examples = QStringLiteral("“来了？”");
    c.scene = QStringLiteral("茶馆");
    c.greeting = QStringLiteral("坐。");
    return c;
}

} // namespace

class PersonaTest : public QObject
{
    Q_OBJECT

    QString personaFile(const QTemporaryDir &dir) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("persona.json"));
    }

private slots:
    void rendersTheDocumentedSixLines()
    {
        PersonaCard c = card(QStringLiteral("  "));
        c.personality = QStringLiteral("沉稳");
        c.neverSay = QStringLiteral("我不知道");
        QCOMPARE(c.render(defaultPersonaSections(), QStringLiteral("甲"), QStringLiteral("乙")),
                 QStringLiteral("[人设卡：未命名]\n【性格】\n沉稳\n【不会说的话】\n我不知道\n")
                     + kProhibition);
    }

    void rendersEverySectionInTableOrderWithNamesReplaced()
    {
        const PersonaCard c = fullCard();
        const QList<PersonaSection> shuffled{PersonaSection::greeting,     PersonaSection::selfIntro,
                                             PersonaSection::scene,        PersonaSection::examples,
                                             PersonaSection::neverSay,     PersonaSection::greeting,
                                             PersonaSection::speechHabits, PersonaSection::personality};
        QCOMPARE(c.render(shuffled, QStringLiteral("老周"), QStringLiteral("小林")),
                 QStringLiteral("[人设卡：{{char}}老周]\n"
                                "【自述】\n我是老周，小林的老朋友。\n"
                                "【性格】\n沉稳\n"
                                "【口癖】\n嗯。\n"
                                "【不会说的话】\n我不知道\n")
                     + kProhibition
                     + QStringLiteral("\n【对话示例】\n“来了？”\n"
                                      "【场景】\n茶馆\n"
                                      "【开场白】\n坐。"));
        // The literal placeholders pass through unchanged, as chat sends them.
        QVERIFY(c.render(shuffled, QStringLiteral("{{char}}"), QStringLiteral("{{user}}"))
                    .contains(QStringLiteral("我是{{char}}，{{user}}的老朋友。")));
    }

    void prohibitionFollowsTheNeverSayPieceOnly_data()
    {
        QTest::addColumn<QString>("neverSay");
        QTest::addColumn<bool>("neverSayOn");
        QTest::addColumn<bool>("prohibited");
        QTest::newRow("on with text") << QStringLiteral("脏话") << true << true;
        QTest::newRow("switched off") << QStringLiteral("脏话") << false << false;
        QTest::newRow("on but empty") << QStringLiteral(" \n ") << true << false;
    }
    void prohibitionFollowsTheNeverSayPieceOnly()
    {
        QFETCH(QString, neverSay);
        QFETCH(bool, neverSayOn);
        QFETCH(bool, prohibited);
        PersonaCard c = card(QStringLiteral("老周"));
        c.personality = QStringLiteral("沉稳");
        c.neverSay = neverSay;
        QList<PersonaSection> sections{PersonaSection::personality};
        if (neverSayOn)
            sections.append(PersonaSection::neverSay);
        const QString text = c.render(sections, {}, {});
        QCOMPARE(text.contains(kProhibition), prohibited);
        QCOMPARE(text.contains(QStringLiteral("【不会说的话】")), prohibited);
    }

    void derivedValues()
    {
        PersonaCard onlyName = card(QStringLiteral(" 老周 "));
        QVERIFY(onlyName.isBlank());
        QCOMPARE(onlyName.filledSectionCount(), 0);
        QCOMPARE(onlyName.render(defaultPersonaSections(), {}, {}), QString());
        QCOMPARE(onlyName.displayName(), QStringLiteral("老周"));
        QCOMPARE(card(QString()).displayName(), QStringLiteral("未命名"));

        onlyName.setText(QStringLiteral("茶馆"), PersonaSection::scene);
        onlyName.setText(QStringLiteral("我"), PersonaSection::selfIntro);
        QCOMPARE(onlyName.scene, QStringLiteral("茶馆"));
        QCOMPARE(onlyName.text(PersonaSection::selfIntro), QStringLiteral("我"));
        QCOMPARE(onlyName.sections(),
                 (QList<PersonaSection>{PersonaSection::selfIntro, PersonaSection::scene}));
        QCOMPARE(onlyName.filledSectionCount(), 2);
    }

    void sectionNamesAndTexts()
    {
        QCOMPARE(rawValue(PersonaSection::selfIntro), QStringLiteral("self"));
        QCOMPARE(fromRawValue<PersonaSection>(QStringLiteral("selfIntro")), std::nullopt);
        QCOMPARE(hint(PersonaSection::neverSay), QStringLiteral("绝不会说的话（防角色漂移）"));
        QCOMPARE(label(PersonaSection::speechHabits), QStringLiteral("口癖"));
        for (PersonaSection section : allCases<PersonaSection>())
            QCOMPARE(fromRawValue<PersonaSection>(rawValue(section)), section);
    }

    void emptyStoreHasAllSectionsAndNoPrompt()
    {
        QTemporaryDir dir;
        PersonaStore store(dir.path());
        QVERIFY(store.cards().isEmpty());
        QCOMPARE(store.selectedID(), std::nullopt);
        QCOMPARE(store.enabledSections(), allCases<PersonaSection>());
        QCOMPARE(store.prompt(QStringLiteral("甲"), QStringLiteral("乙")), QString());
        QCOMPARE(store.systemPrompt(QStringLiteral("基础"), {}, {}), QStringLiteral("基础"));
    }

    void loadingRules_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("sections");
        const QByteArray cardText
            = "{\"createdAt\":\"2025-01-01T00:00:00Z\",\"examples\":\"\",\"greeting\":\"\","
              "\"id\":\"6F9619FF-8B86-D011-B42D-00CF4FC964FF\",\"name\":\"老周\",\"neverSay\":\"\","
              "\"personality\":\"沉稳\",\"scene\":\"\",\"self\":\"\",\"speechHabits\":\"\","
              "\"updatedAt\":\"2025-01-01T00:00:00Z\"}";
        QTest::newRow("selection kept") << "{\"cards\":[" + cardText
                + "],\"sections\":[\"scene\",\"self\"],"
                  "\"selectedID\":\"6f9619ff-8b86-d011-b42d-00cf4fc964ff\"}"
                                        << 1 << true << 2;
        QTest::newRow("selection names no card") << "{\"cards\":[" + cardText
                + "],\"sections\":[],\"selectedID\":\"00000000-0000-0000-0000-000000000001\"}"
                                                 << 1 << false << 7;
        QTest::newRow("no selection key, empty sections mean all")
            << "{\"cards\":[" + cardText + "],\"sections\":[]}" << 1 << false << 7;
        QTest::newRow("unknown section makes the file unreadable")
            << "{\"cards\":[" + cardText + "],\"sections\":[\"self\",\"selfIntro\"]}" << 0 << false << 7;
        QTest::newRow("card without self key")
            << "{\"cards\":[" + QByteArray(cardText).replace("\"self\":\"\",", "") + "],\"sections\":[]}" << 0
            << false << 7;
        QTest::newRow("sections missing") << "{\"cards\":[" + cardText + "]}" << 0 << false << 7;
    }
    void loadingRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, cards);
        QFETCH(bool, selected);
        QFETCH(int, sections);
        QTemporaryDir dir;
        writeFileBytes(personaFile(dir), content);
        const PersonaStore store(dir.path());
        QCOMPARE(store.cards().size(), cards);
        QCOMPARE(store.selectedID().has_value(), selected);
        QCOMPARE(store.enabledSections().size(), sections);
        if (selected)
            QCOMPARE(store.selectedCard()->name, QStringLiteral("老周"));
    }

    void storedSectionOrderIsKeptUntilToggled()
    {
        QTemporaryDir dir;
        writeFileBytes(personaFile(dir), "{\"cards\":[],\"sections\":[\"greeting\",\"self\",\"scene\"]}");
        PersonaStore store(dir.path());
        QCOMPARE(store.enabledSections(),
                 (QList<PersonaSection>{PersonaSection::greeting, PersonaSection::selfIntro,
                                        PersonaSection::scene}));
        store.toggle(PersonaSection::scene);
        QVERIFY(!store.isEnabled(PersonaSection::scene));
        store.toggle(PersonaSection::scene);
        QCOMPARE(store.enabledSections(),
                 (QList<PersonaSection>{PersonaSection::selfIntro, PersonaSection::scene,
                                        PersonaSection::greeting}));
        QCOMPARE(PersonaStore(dir.path()).enabledSections(), store.enabledSections());
    }

    void selectionFollowsAddsAndDeletes()
    {
        QTemporaryDir dir;
        PersonaStore store(dir.path());
        const PersonaCard a = card(QStringLiteral("甲"));
        const PersonaCard b = card(QStringLiteral("乙"));
        const PersonaCard c = card(QStringLiteral("丙"));
        QCOMPARE(store.add(a), a.id); // blank cards are accepted
        QCOMPARE(store.selectedID(), a.id);
        store.add(b);
        store.update(c); // not stored yet: appended
        QCOMPARE(store.cards().size(), 3);
        QCOMPARE(store.selectedID(), a.id);

        store.remove(b.id); // another card: selection stays
        QCOMPARE(store.selectedID(), a.id);
        store.remove(a.id); // the selected one: the first remaining card
        QCOMPARE(store.selectedID(), c.id);
        store.remove(c.id); // the last one: no selection
        QCOMPARE(store.selectedID(), std::nullopt);
        QCOMPARE(PersonaStore(dir.path()).cards().size(), 0);

        store.update(b); // appended while nothing is selected: selected
        QCOMPARE(store.selectedID(), b.id);
        store.select(QUuid::createUuid());
        QCOMPARE(store.selectedID(), std::nullopt);
        store.select(b.id);
        QCOMPARE(PersonaStore(dir.path()).selectedID(), b.id);
        store.select(std::nullopt);
        QCOMPARE(PersonaStore(dir.path()).selectedID(), std::nullopt);
    }

    void updateKeepsPlaceAndCreationTime()
    {
        QTemporaryDir dir;
        PersonaStore store(dir.path());
        const PersonaCard a = card(QStringLiteral("甲"));
        store.add(a);
        store.add(card(QStringLiteral("乙")));
        PersonaCard edited = a;
        edited.personality = QStringLiteral("急躁");
        edited.createdAt = utc("2030-01-01T00:00:00Z");
        const QDateTime before = QDateTime::currentDateTimeUtc();
        store.update(edited);
        QCOMPARE(store.cards().at(0).personality, QStringLiteral("急躁"));
        QCOMPARE(store.cards().at(0).createdAt, a.createdAt);
        QVERIFY(store.cards().at(0).updatedAt >= before);
    }

    void promptUsesSelectedCardAndEnabledSections()
    {
        QTemporaryDir dir;
        PersonaStore store(dir.path());
        store.add(fullCard());
        for (PersonaSection section : allCases<PersonaSection>()) {
            if (section != PersonaSection::scene)
                store.toggle(section);
        }
        const QString block = QStringLiteral("[人设卡：{{char}}老周]\n【场景】\n茶馆");
        QCOMPARE(store.prompt(QStringLiteral("{{char}}"), QStringLiteral("{{user}}")), block);
        QCOMPARE(store.systemPrompt(QStringLiteral("基础"), {}, {}), QStringLiteral("基础\n\n") + block);
        QCOMPARE(store.systemPrompt(QString(), {}, {}), QStringLiteral("\n\n") + block);
        store.toggle(PersonaSection::scene);
        QCOMPARE(store.prompt({}, {}), QString());
    }

    void fileHasTheDocumentedForm()
    {
        QTemporaryDir dir;
        PersonaStore store(dir.path());
        PersonaCard c = fullCard();
        c.createdAt = utc("2025-03-14T01:30:05Z");
        store.add(c);
        store.toggle(PersonaSection::examples);
        store.waitForSaves();

        QByteArray text = readFileBytes(personaFile(dir));
        QVERIFY(allObjectKeysSorted(text));
        QJsonObject root = readJsonFile(personaFile(dir)).object();
        QCOMPARE(root.keys(), (QStringList{"cards", "sections", "selectedID"}));
        QCOMPARE(root["selectedID"].toString(), c.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(root["sections"].toArray().toVariantList(),
                 (QVariantList{"self", "personality", "speechHabits", "neverSay", "scene", "greeting"}));
        const QJsonObject stored = root["cards"].toArray().first().toObject();
        QCOMPARE(stored.keys(),
                 (QStringList{"createdAt", "examples", "greeting", "id", "name", "neverSay", "personality",
                              "scene", "self", "speechHabits", "updatedAt"}));
        QCOMPARE(stored["self"].toString(), c.selfIntro);
        QCOMPARE(stored["createdAt"].toString(), QStringLiteral("2025-03-14T01:30:05Z"));

        store.select(std::nullopt);
        root = readJsonFile(personaFile(dir)).object();
        QCOMPARE(root.keys(), (QStringList{"cards", "sections"}));

        const PersonaStore reread(dir.path());
        QCOMPARE(reread.cards().first().render(defaultPersonaSections(), {}, {}),
                 c.render(defaultPersonaSections(), {}, {}));
    }

    void storesOverOneFolderMeetOnlyThroughTheFile()
    {
        QTemporaryDir dir;
        PersonaStore screen(dir.path());
        PersonaStore tavern(dir.path());
        screen.add(card(QStringLiteral("甲")));
        QVERIFY(tavern.cards().isEmpty());
        QCOMPARE(PersonaStore(dir.path()).cards().size(), 1);
        tavern.toggle(PersonaSection::greeting);
        const PersonaStore fresh(dir.path());
        QVERIFY(fresh.cards().isEmpty());
        QVERIFY(!fresh.isEnabled(PersonaSection::greeting));
    }

    void modelFollowsCardsAndSelection()
    {
        QTemporaryDir dir;
        PersonaStore store(dir.path());
        const PersonaCard a = card(QStringLiteral("甲"));
        const PersonaCard b = card(QStringLiteral("乙"));
        store.add(a);
        store.add(b);
        QAbstractItemModel *model = store.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        const int selected = model->roleNames().key("selected");
        QCOMPARE(model->index(0, 0).data(selected).toBool(), true);

        store.select(b.id);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model->index(0, 0).data(selected).toBool(), false);
        QCOMPARE(model->index(1, 0).data(selected).toBool(), true);

        store.remove(b.id);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data(selected).toBool(), true);
        QCOMPARE(model->index(0, 0).data(model->roleNames().key("displayName")).toString(),
                 QStringLiteral("甲"));
        QCOMPARE(reset.size(), 0);
    }
};

KORVA_TEST_MAIN(PersonaTest)
#include "tst_persona.moc"
