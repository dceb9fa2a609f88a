#include "TavernStage.h"

#include "AppModel.h"
#include "PersonaCards.h"
#include "WorldbookEntries.h"

#include "platform/Graphemes.h"
#include "platform/UuidText.h"
#include "prompts/PersonaStore.h"
#include "prompts/WorldbookStore.h"

#include <QUuid>

#include <algorithm>

namespace korva {

namespace {

bool hasText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

bool hasTextLine(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    return std::any_of(lines.cbegin(), lines.cend(), hasText);
}

QString joinedBlocks(const QStringList &blocks)
{
    QStringList kept;
    for (const QString &block : blocks) {
        if (!block.isEmpty())
            kept << block;
    }
    return kept.join(QStringLiteral("\n\n"));
}

} // namespace

TavernStage::TavernStage(QObject *parent)
    : QObject(parent)
{ }

void TavernStage::setModel(AppModel *model)
{
    if (model == m_model)
        return;
    m_model = model;
    const QString folder = model ? model->folder() : QString();
    delete m_cards;
    delete m_worldbook;
    m_cards = new PersonaCards(this);
    m_cards->open(folder);
    m_worldbook = new WorldbookEntries(this);
    m_worldbook->open(folder);
    connect(m_cards, &PersonaCards::selectionChanged, this, &TavernStage::compositionChanged);
    connect(m_worldbook, &WorldbookEntries::changed, this, &TavernStage::compositionChanged);
    emit modelChanged();
    emit compositionChanged();
    sync();
}

// ---- view state ----

void TavernStage::setInput(const QString &text)
{
    if (text == m_input)
        return;
    m_input = text;
    emit inputChanged();
    emit compositionChanged();
}

void TavernStage::setDraft(const QString &text)
{
    if (text == m_draft)
        return;
    m_draft = text;
    emit draftChanged();
    emit compositionChanged();
}

void TavernStage::setSceneText(const QString &text)
{
    if (text == m_sceneText)
        return;
    m_sceneText = text;
    emit sceneTextChanged();
    emit compositionChanged();
}

void TavernStage::setGreetingText(const QString &text)
{
    if (text == m_greetingText)
        return;
    m_greetingText = text;
    emit greetingTextChanged();
    emit compositionChanged();
}

void TavernStage::setScanDepth(int depth)
{
    depth = std::clamp(depth, 1, 20);
    if (depth == m_scanDepth)
        return;
    m_scanDepth = depth;
    emit scanDepthChanged();
    emit compositionChanged();
}

void TavernStage::setPreviewVisible(bool visible)
{
    if (visible == m_previewVisible)
        return;
    m_previewVisible = visible;
    emit previewVisibleChanged();
}

void TavernStage::setNotice(const QString &text)
{
    if (text == m_notice)
        return;
    m_notice = text;
    emit noticeChanged();
}

void TavernStage::showPreview(const QString &text)
{
    if (text != m_preview) {
        m_preview = text;
        emit previewChanged();
    }
    setPreviewVisible(true);
    setNotice(QString());
}

// ---- composed texts ----

bool TavernStage::canStart() const
{
    return hasText(m_input);
}

int TavernStage::transcriptLineCount() const
{
    const QStringList lines = m_draft.split(u'\n');
    return int(std::count_if(lines.cbegin(), lines.cend(), hasText));
}

QString TavernStage::scanText() const
{
    QStringList kept;
    for (const QString &text : {m_draft, m_input}) {
        if (hasText(text))
            kept << text;
    }
    return kept.join(u'\n');
}

int TavernStage::hitCount() const
{
    return m_worldbook && m_worldbook->store() ? int(m_worldbook->store()->match(scanText()).size()) : 0;
}

QString TavernStage::personaBlock() const
{
    const std::optional<PersonaCard> selected
        = m_cards && m_cards->store() ? m_cards->store()->selectedCard() : std::nullopt;
    if (!selected)
        return QString();
    PersonaCard card = *selected;
    card.scene = m_sceneText.trimmed();
    card.greeting = m_greetingText.trimmed();
    QList<PersonaSection> sections = {
        PersonaSection::selfIntro, PersonaSection::personality, PersonaSection::speechHabits,
        PersonaSection::neverSay,  PersonaSection::examples,    PersonaSection::scene,
    };
    // The opening line belongs to a scene that has not begun.
    if (!hasTextLine(m_draft))
        sections << PersonaSection::greeting;
    return card.render(sections, card.displayName(), QStringLiteral("你"));
}

QString TavernStage::systemBlock() const
{
    QList<QUuid> forced;
    for (const QString &id : m_forcedIds) {
        if (const std::optional<QUuid> uuid = platform::parseUuidText(id))
            forced << *uuid;
    }
    const QString worldbook = m_worldbook && m_worldbook->store()
        ? m_worldbook->store()->prompt(scanText(), m_scanDepth, forced)
        : QString();
    return joinedBlocks({personaBlock(), worldbook});
}

QString TavernStage::continuationText() const
{
    const QString transcript = m_draft.trimmed();
    return joinedBlocks({
        systemBlock(),
        transcript.isEmpty() ? QString() : QStringLiteral("【最近发生的事】\n") + transcript,
        continueInstruction(),
    });
}

// ---- actions ----

void TavernStage::sync()
{
    const PersonaCard card = m_cards ? m_cards->selectedCard() : PersonaCard();
    setSceneText(card.scene);
    setGreetingText(card.greeting);
}

void TavernStage::selectCard(const QString &id)
{
    if (!m_cards)
        return;
    m_cards->select(id);
    sync();
}

void TavernStage::saveCard(const PersonaCard &card)
{
    if (!m_cards || !m_cards->store())
        return;
    m_cards->save(card);
    if (m_cards->store()->selectedID() == card.id)
        sync();
}

void TavernStage::deleteCard(const QString &id)
{
    if (m_cards)
        m_cards->remove(id);
}

void TavernStage::writeBack()
{
    const std::optional<PersonaCard> selected
        = m_cards && m_cards->store() ? m_cards->store()->selectedCard() : std::nullopt;
    if (!selected)
        return;
    PersonaCard card = *selected;
    card.scene = m_sceneText.trimmed();
    card.greeting = m_greetingText.trimmed();
    m_cards->store()->update(card);
    setNotice(QStringLiteral("场景与开场白已写回「") + card.displayName() + QStringLiteral("」"));
}

void TavernStage::deleteEntry(const QString &id)
{
    if (!m_worldbook)
        return;
    m_worldbook->remove(id);
    if (m_forcedIds.removeAll(id) > 0) {
        emit forcedIdsChanged();
        emit compositionChanged();
    }
}

void TavernStage::togglePinned(const QString &id)
{
    if (m_forcedIds.removeAll(id) == 0)
        m_forcedIds << id;
    emit forcedIdsChanged();
    emit compositionChanged();
}

void TavernStage::start(bool hosted)
{
    const QString line = m_input.trimmed();
    if (line.isEmpty())
        return;
    if (!m_cards || !m_cards->hasSelection()) {
        setNotice(QStringLiteral("先选一张角色卡"));
        return;
    }
    // Composed while the line is still in the scan text.
    const QString system = systemBlock();
    const QString said = QStringLiteral("你：") + line;
    setDraft(m_draft.isEmpty() ? said : m_draft + u'\n' + said);
    setInput(QString());
    if (!hosted) {
        showPreview(QStringLiteral("【system】\n") + system + QStringLiteral("\n\n【user】\n") + line);
        return;
    }
    // The host may close the screen while it takes the scene over.
    const QPointer<TavernStage> self = this;
    emit sceneStarted(system, line);
    if (!self)
        return;
    setNotice(QStringLiteral("已交给对话页：共 ") + QString::number(platform::graphemeCount(system))
              + QStringLiteral(" 字设定"));
}

void TavernStage::continueScene(bool hosted)
{
    const QString text = continuationText();
    if (!hosted) {
        showPreview(text);
        return;
    }
    const QPointer<TavernStage> self = this;
    emit continuationRequested(text);
    if (!self)
        return;
    setNotice(QStringLiteral("已交给对话页续写"));
}

} // namespace korva
