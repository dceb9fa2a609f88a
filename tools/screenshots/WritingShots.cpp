#include "WritingShots.h"

#include "ShotWindow.h"

#include "AppModel.h"
#include "FakeModelServer.h"
#include "MemoryNotes.h"
#include "PersonaCards.h"
#include "RolePlayExchange.h"
#include "TavernStage.h"
#include "WriteRunner.h"

#include "exchange/CharacterCardJson.h"
#include "exchange/WorldInfoWriter.h"
#include "platform/UuidText.h"
#include "prompts/MemoryStore.h"
#include "prompts/PersonaStore.h"
#include "prompts/WorldbookStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QUuid>

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace korva::tools {

namespace {

class Shooter
{
public:
    Shooter(QQmlEngine &engine, AppModel &model, QString outDir)
        : m_engine(engine)
        , m_model(model)
        , m_outDir(std::move(outDir))
    { }

    // A new window with the screen, so its stores load what the folder holds.
    QObject *open(const QByteArray &type)
    {
        m_window = std::make_unique<ShotWindow>(
            m_engine, ShotWindow::screenQml(type),
            QVariantMap{{QStringLiteral("appModel"), QVariant::fromValue<QObject *>(&m_model)}});
        if (!m_window->isValid()) {
            m_ok = false;
            return nullptr;
        }
        ShotWindow::settle(200);
        return m_window->find(QStringLiteral("screen"));
    }

    QObject *find(const QString &name) const { return m_window ? m_window->find(name) : nullptr; }

    void shoot(const QString &name, int settleMs = 400)
    {
        if (!m_window || !m_window->isValid())
            return;
        ShotWindow::settle(settleMs);
        m_ok = m_window->save(m_outDir, name) && m_ok;
    }

    // The same picture at the smallest window size, then back.
    void shootSmall(const QString &name)
    {
        if (!m_window || !m_window->isValid())
            return;
        m_window->window()->resize(380, 600);
        shoot(name);
        m_window->window()->resize(480, 860);
        ShotWindow::settle(100);
    }

    // Scrolls the scroll view of that name to its end.
    void scrollToEnd(const QString &scrollName)
    {
        QObject *scroll = find(scrollName);
        auto *flickable = scroll ? scroll->property("contentItem").value<QObject *>() : nullptr;
        if (!flickable)
            return;
        ShotWindow::settle(100);
        const qreal end
            = flickable->property("contentHeight").toReal() - flickable->property("height").toReal();
        flickable->setProperty("contentY", std::max<qreal>(0, end));
    }

    bool ok() const { return m_ok; }

private:
    QQmlEngine &m_engine;
    AppModel &m_model;
    QString m_outDir;
    std::unique_ptr<ShotWindow> m_window;
    bool m_ok = true;
};

PersonaCard sampleCard(const QString &name, const QString &scene, const QString &selfIntro,
                       const QString &personality, const QString &greeting)
{
    PersonaCard card;
    card.id = QUuid::createUuid();
    card.name = name;
    card.scene = scene;
    card.selfIntro = selfIntro;
    card.personality = personality;
    card.greeting = greeting;
    card.createdAt = QDateTime::currentDateTimeUtc();
    card.updatedAt = card.createdAt;
    return card;
}

WorldbookEntry sampleEntry(const QStringList &keys, const QString &content, qint64 order, bool enabled = true)
{
    WorldbookEntry entry;
    entry.id = QUuid::createUuid();
    entry.keys = keys;
    entry.content = content;
    entry.enabled = enabled;
    entry.order = order;
    entry.createdAt = QDateTime::currentDateTimeUtc();
    entry.updatedAt = entry.createdAt;
    return entry;
}

MemoryItem sampleNote(const QString &title, const QString &content, MemoryKind kind, bool enabled)
{
    MemoryItem item;
    item.id = QUuid::createUuid();
    item.title = title;
    item.content = content;
    item.kind = kind;
    item.enabled = enabled;
    item.source = QStringLiteral("manual");
    item.createdAt = QDateTime::currentDateTimeUtc();
    item.updatedAt = item.createdAt;
    return item;
}

// Cards, entries and notes in the model's folder.
void writeSamples(const QString &folder)
{
    PersonaStore personas(folder);
    personas.add(sampleCard(QStringLiteral("沈砚"), QStringLiteral("民国十七年，北平前门的一家茶馆"),
                            QStringLiteral("我是这家茶馆的掌柜，见过的人多，话说得少。"),
                            QStringLiteral("沉稳，说话留三分，遇事先看窗外。"),
                            QStringLiteral("客官里边请，今儿的雪下得紧。")));
    personas.add(sampleCard(QStringLiteral("小满"), QString(), QStringLiteral("跑堂的伙计，十六岁。"),
                            QString(), QString()));

    WorldbookStore worldbook(folder);
    worldbook.add(sampleEntry({QStringLiteral("北平")},
                              QStringLiteral("民国十七年的北平，冬天极冷，城门夜里落锁。"), 1));
    worldbook.add(sampleEntry({QStringLiteral("茶馆"), QStringLiteral("前门")},
                              QStringLiteral("茶馆在前门大街，二楼雅座只留给熟客。"), 2));
    worldbook.add(sampleEntry({}, QStringLiteral("这一带还没通电灯，夜里点煤油灯。"), 3));
    worldbook.add(sampleEntry({QStringLiteral("军阀")}, QStringLiteral("城外驻着奉军。"), 4, false));

    MemoryStore memory(folder);
    memory.add(sampleNote(QStringLiteral("主角性格"), QStringLiteral("沉默寡言，遇事先看窗外"),
                          MemoryKind::character, true));
    memory.add(sampleNote(QStringLiteral("文风"), QStringLiteral("短句，少用形容词，不写心理独白。"),
                          MemoryKind::style, true));
    memory.add(
        sampleNote(QString(), QStringLiteral("第三章之前不要揭开掌柜的来历。"), MemoryKind::plot, false));
}

// A community card with an embedded lorebook, alternate greetings and
// fields we have no place for; a PNG whose image data is damaged; a
// world-info file. Written into `folder`; their URLs.
struct RolePlaySamples
{
    QUrl card;
    QUrl damagedPng;
    QUrl worldInfo;
};

QUrl writeSample(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

RolePlaySamples writeRolePlaySamples(const QString &folder)
{
    QDir().mkpath(folder);
    // A community card with what ours has no place for: a second greeting,
    // tags, creator notes, and a lorebook with one empty entry.
    const auto key
        = [](std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); };
    const auto entry = [](const QJsonArray &keys, const QString &content, int order) {
        return QJsonObject{{u"keys"_s, keys}, {u"content"_s, content}, {u"insertion_order"_s, order}};
    };
    const QJsonObject fields{
        {u"name"_s, u"顾青"_s},
        {u"description"_s, u"{{char}}是天桥下说书的先生。"_s},
        {u"personality"_s, u"爱卖关子"_s},
        {u"scenario"_s, u"天桥下的书场"_s},
        {u"first_mes"_s, u"列位看官！"_s},
        {u"mes_example"_s, u""_s},
        {u"alternate_greetings"_s, QJsonArray{u"书接上回。"_s}},
        {u"tags"_s, QJsonArray{u"民国"_s}},
        {u"creator_notes"_s, u"说书人"_s},
        {u"character_book"_s,
         QJsonObject{{u"entries"_s,
                      QJsonArray{entry({u"天桥"_s}, u"天桥是北平的杂耍集市。"_s, 1),
                                 entry({u"醒木"_s}, u"醒木一拍，满场安静。"_s, 2), entry({}, u""_s, 3)}}}}};
    const QByteArray card = QJsonDocument(QJsonObject{{key(cardFormatKey), u"chara_card_v2"_s},
                                                      {key(cardFormatVersionKey), u"2.0"_s},
                                                      {key(cardFieldsKey), fields}})
                                .toJson();
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += QByteArray(40, '\0');
    WorldbookEntry gate;
    gate.keys = {QStringLiteral("城门")};
    gate.content = QStringLiteral("城门夜里落锁，天亮才开。");
    gate.enabled = true;
    return {writeSample(folder, QStringLiteral("顾青.json"), card),
            writeSample(folder, QStringLiteral("损坏.png"), png),
            writeSample(folder, QStringLiteral("城门.json"), worldInfoJson({gate}))};
}

} // namespace

bool shootWritingScreens(QQmlEngine &engine, AppModel &model, test::FakeModelServer &server,
                         const QString &outDir)
{
    Shooter shots(engine, model, outDir);

    // Write: empty, running, with a result.
    QObject *write = shots.open("WriteView");
    shots.shoot(QStringLiteral("30-write-empty"));
    if (write) {
        const QString paragraph = QStringLiteral(
            "他推开门，屋里很暗，只有桌上一盏灯还亮着。他站了一会儿，没有说话，把伞靠在门边，雪水顺着伞骨往下滴。");
        write->setProperty("draft", paragraph);
        auto *runner = write->findChild<WriteRunner *>();
        if (runner) {
            test::FakeReply reply = test::FakeReply::chatAnswer(QStringLiteral(
                "他推门进屋。屋里暗，只桌上一盏灯亮着。他站着没说话，把伞靠在门边，雪水顺着伞骨往下滴。"));
            server.enqueue(reply);
            runner->run(QStringLiteral("tighten"), paragraph);
            shots.shoot(QStringLiteral("31-write-running"), 0);
            ShotWindow::settle(600);
        }
    }
    shots.shoot(QStringLiteral("32-write-result"));
    shots.shootSmall(QStringLiteral("33-write-result-small"));

    // Empty stores first.
    shots.open("TavernView");
    shots.shoot(QStringLiteral("34-tavern-empty"));
    shots.open("PersonaView");
    shots.shoot(QStringLiteral("35-persona-empty"));
    QObject *memory = shots.open("MemoryView");
    if (memory)
        memory->setProperty("promptVisible", true);
    shots.shoot(QStringLiteral("36-memory-empty"));

    writeSamples(model.folder());

    // Tavern: cards, worldbook, a transcript and the preview of a start.
    QObject *tavern = shots.open("TavernView");
    shots.shoot(QStringLiteral("37-tavern"));
    TavernStage *stage = tavern ? tavern->findChild<TavernStage *>() : nullptr;
    const auto entryId
        = [&](int row) { return platform::uuidText(stage->worldbook()->store()->entries().at(row).id); };
    if (stage && stage->worldbook()->count() == 4) {
        stage->setDraft(
            QStringLiteral("客官里边请，今儿的雪下得紧。\n你：来壶热茶。\n沈砚：北平的冬天，茶凉得快。"));
        stage->setInput(QStringLiteral("前门那边出了什么事？"));
        stage->togglePinned(entryId(3));
        stage->start(false);
    }
    shots.scrollToEnd(QStringLiteral("tavernScroll"));
    shots.shoot(QStringLiteral("38-tavern-preview"));
    shots.shootSmall(QStringLiteral("39-tavern-small"));
    if (QObject *editor = shots.find(QStringLiteral("entryEditor"));
        editor && stage && stage->worldbook()->count() == 4) {
        QMetaObject::invokeMethod(editor, "edit",
                                  Q_ARG(QVariant, QVariant::fromValue(stage->worldbook()->entry(entryId(1)))),
                                  Q_ARG(QVariant, false));
    }
    shots.shoot(QStringLiteral("40-worldbook-entry-editor"));

    // Persona cards with the preview open, and the editor.
    QObject *persona = shots.open("PersonaView");
    if (persona) {
        persona->setProperty("promptVisible", true);
        if (auto *cards = persona->findChild<PersonaCards *>())
            QMetaObject::invokeMethod(persona, "editCard",
                                      Q_ARG(QVariant, QVariant::fromValue(cards->selectedCard())));
    }
    shots.shoot(QStringLiteral("41-persona-editor"));
    if (QObject *editor = shots.find(QStringLiteral("personaEditor")))
        QMetaObject::invokeMethod(editor, "close");
    shots.shoot(QStringLiteral("42-persona"));
    shots.shootSmall(QStringLiteral("43-persona-small"));

    // A community card: the question about its lorebook, the result line,
    // and a damaged file's error; a lorebook brought into the tavern.
    const RolePlaySamples samples = writeRolePlaySamples(model.folder() + QStringLiteral("/samples"));
    persona = shots.open("PersonaView");
    if (auto *exchange = persona ? persona->findChild<RolePlayExchange *>() : nullptr) {
        exchange->importCard(samples.card);
        shots.shoot(QStringLiteral("47-persona-card-question"), 800);
        exchange->answerLorebook(true);
        shots.shoot(QStringLiteral("48-persona-card-imported"));
        shots.shootSmall(QStringLiteral("49-persona-card-imported-small"));
        exchange->importCard(samples.damagedPng);
        shots.shoot(QStringLiteral("50-persona-card-error"), 800);
    }
    tavern = shots.open("TavernView");
    if (auto *exchange = tavern ? tavern->findChild<RolePlayExchange *>() : nullptr) {
        exchange->importLorebook(samples.worldInfo);
        ShotWindow::settle(800);
        if (QObject *panel = shots.find(QStringLiteral("worldbookPanel"))) {
            if (QObject *scroll = shots.find(QStringLiteral("tavernScroll"))) {
                auto *flickable = scroll->property("contentItem").value<QObject *>();
                if (flickable)
                    flickable->setProperty("contentY", panel->property("y").toReal());
            }
        }
        shots.shoot(QStringLiteral("51-tavern-lorebook-imported"));
    }

    // Memory notes with the preview open, and the editor of a new note.
    memory = shots.open("MemoryView");
    if (memory)
        memory->setProperty("promptVisible", true);
    shots.shoot(QStringLiteral("44-memory"));
    shots.shootSmall(QStringLiteral("45-memory-small"));
    if (auto *notes = memory ? memory->findChild<MemoryNotes *>() : nullptr)
        QMetaObject::invokeMethod(memory, "editNote", Q_ARG(QVariant, QVariant::fromValue(notes->newNote())));
    shots.shoot(QStringLiteral("46-memory-editor"));

    return shots.ok();
}

} // namespace korva::tools
