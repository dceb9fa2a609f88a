#pragma once

#include "AppModel.h"
#include "PersonaCards.h"
#include "WorldbookEntries.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korva {

// The tavern's stage: its own persona and worldbook stores, the scene being
// played (scene text, opening line, transcript, the line about to be said,
// pinned entries) and the texts it composes for the chat. It never talks to
// the model: a start or continuation is handed to the host through
// sceneStarted / continuationRequested, or, without a host, put in the
// preview.
class TavernStage : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(korva::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(korva::PersonaCards *cards READ cards NOTIFY modelChanged)
    Q_PROPERTY(korva::WorldbookEntries *worldbook READ worldbook NOTIFY modelChanged)

    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    // The transcript of the scene so far.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString sceneText READ sceneText WRITE setSceneText NOTIFY sceneTextChanged)
    Q_PROPERTY(QString greetingText READ greetingText WRITE setGreetingText NOTIFY greetingTextChanged)
    // How many last lines the worldbook scans, 1 to 20.
    Q_PROPERTY(int scanDepth READ scanDepth WRITE setScanDepth NOTIFY scanDepthChanged)
    // Ids of the worldbook entries pinned for injection.
    Q_PROPERTY(QStringList forcedIds READ forcedIds NOTIFY forcedIdsChanged)
    Q_PROPERTY(QString preview READ preview NOTIFY previewChanged)
    Q_PROPERTY(bool previewVisible READ previewVisible WRITE setPreviewVisible NOTIFY previewVisibleChanged)
    Q_PROPERTY(QString notice READ notice WRITE setNotice NOTIFY noticeChanged)

    Q_PROPERTY(bool canStart READ canStart NOTIFY inputChanged)
    Q_PROPERTY(int transcriptLineCount READ transcriptLineCount NOTIFY draftChanged)
    // Entries hit by keywords anywhere in the transcript and the input.
    Q_PROPERTY(int hitCount READ hitCount NOTIFY compositionChanged)
    // The persona block and the worldbook block as a start would send them.
    Q_PROPERTY(QString systemBlock READ systemBlock NOTIFY compositionChanged)

public:
    explicit TavernStage(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    // Opens the stage's own stores on the model's folder.
    void setModel(AppModel *model);
    PersonaCards *cards() const { return m_cards; }
    WorldbookEntries *worldbook() const { return m_worldbook; }

    const QString &input() const { return m_input; }
    void setInput(const QString &text);
    const QString &draft() const { return m_draft; }
    void setDraft(const QString &text);
    const QString &sceneText() const { return m_sceneText; }
    void setSceneText(const QString &text);
    const QString &greetingText() const { return m_greetingText; }
    void setGreetingText(const QString &text);
    int scanDepth() const { return m_scanDepth; }
    void setScanDepth(int depth);
    const QStringList &forcedIds() const { return m_forcedIds; }
    const QString &preview() const { return m_preview; }
    bool previewVisible() const { return m_previewVisible; }
    void setPreviewVisible(bool visible);
    const QString &notice() const { return m_notice; }
    void setNotice(const QString &text);

    bool canStart() const;
    int transcriptLineCount() const;
    int hitCount() const;
    // The transcript and the input, those with text, one per line.
    QString scanText() const;
    // The selected card with the edited scene and opening line, named by its
    // display name and "你"; the opening line only before the transcript has
    // a line. "" without a selected card.
    QString personaBlock() const;
    QString systemBlock() const;
    // The request to continue the scene, with the system block and the
    // transcript in front of the instruction when they have text.
    QString continuationText() const;

    // Scene text and opening line from the selected card as stored.
    Q_INVOKABLE void sync();
    Q_INVOKABLE void selectCard(const QString &id);
    // The card editor's save and delete.
    Q_INVOKABLE void saveCard(const korva::PersonaCard &card);
    Q_INVOKABLE void deleteCard(const QString &id);
    // The edited scene text and opening line into the selected card.
    Q_INVOKABLE void writeBack();
    // The entry editor's delete also unpins the entry.
    Q_INVOKABLE void deleteEntry(const QString &id);
    Q_INVOKABLE void togglePinned(const QString &id);

    // "发起剧情": with a host the scene goes out through sceneStarted,
    // without one into the preview.
    Q_INVOKABLE void start(bool hosted);
    // "场景续写": with a host through continuationRequested, else the preview.
    Q_INVOKABLE void continueScene(bool hosted);

    static QString continueInstruction()
    {
        return QStringLiteral(
            "接着上面往下写一段：不要替我说话，只写这个人的台词与动作，保持他的口气，不加解释。");
    }

signals:
    void modelChanged();
    void inputChanged();
    void draftChanged();
    void sceneTextChanged();
    void greetingTextChanged();
    void scanDepthChanged();
    void forcedIdsChanged();
    void previewChanged();
    void previewVisibleChanged();
    void noticeChanged();
    // Anything the system block or the hit count depends on.
    void compositionChanged();

    void sceneStarted(const QString &systemText, const QString &userText);
    void continuationRequested(const QString &text);

private:
    void showPreview(const QString &text);

    QPointer<AppModel> m_model;
    PersonaCards *m_cards = nullptr;
    WorldbookEntries *m_worldbook = nullptr;

    QString m_input;
    QString m_draft;
    QString m_sceneText;
    QString m_greetingText;
    int m_scanDepth = 6;
    QStringList m_forcedIds;
    QString m_preview;
    bool m_previewVisible = false;
    QString m_notice;
};

} // namespace korva
