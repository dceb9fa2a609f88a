#pragma once

#include "lists/JsonField.h"
#include "prompts/PersonaSection.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <tuple>

namespace korva {

// One role-play character: who it is, how it talks, what it never says.
struct PersonaCard
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString displayName READ displayName STORED false)
    Q_PROPERTY(QString scene MEMBER scene)
    Q_PROPERTY(QString selfIntro MEMBER selfIntro)
    Q_PROPERTY(QString personality MEMBER personality)
    Q_PROPERTY(QString speechHabits MEMBER speechHabits)
    Q_PROPERTY(QString neverSay MEMBER neverSay)
    Q_PROPERTY(QString greeting MEMBER greeting)
    Q_PROPERTY(QString examples MEMBER examples)
    Q_PROPERTY(int filledSectionCount READ filledSectionCount STORED false)
    Q_PROPERTY(bool isBlank READ isBlank STORED false)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)
    Q_PROPERTY(QDateTime updatedAt MEMBER updatedAt)

public:
    QUuid id;
    QString name;
    QString scene;
    QString selfIntro;
    QString personality;
    QString speechHabits;
    QString neverSay;
    QString greeting;
    QString examples;
    QDateTime createdAt;
    QDateTime updatedAt;

    const QString &text(PersonaSection section) const;
    void setText(const QString &text, PersonaSection section);

    // Every section is empty once trimmed; the name does not count.
    bool isBlank() const;

    // The trimmed name, or "未命名".
    QString displayName() const;

    // The sections with text, in rendering order.
    QList<PersonaSection> sections() const;
    int filledSectionCount() const;

    // The card as prompt text, with only the given sections (order and
    // repetitions of the list do not matter) and the placeholders of the
    // section texts replaced by the two names. "" when nothing is left.
    QString render(const QList<PersonaSection> &sections, const QString &charName,
                   const QString &userName) const;

    QString idText() const;

    // "persona.json" holds each card as an object of these keys; the
    // self-introduction goes by "self".
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField("createdAt", &PersonaCard::createdAt),
            jsonField("examples", &PersonaCard::examples),
            jsonField("greeting", &PersonaCard::greeting),
            jsonField("id", &PersonaCard::id),
            jsonField("name", &PersonaCard::name),
            jsonField("neverSay", &PersonaCard::neverSay),
            jsonField("personality", &PersonaCard::personality),
            jsonField("scene", &PersonaCard::scene),
            jsonField("self", &PersonaCard::selfIntro),
            jsonField("speechHabits", &PersonaCard::speechHabits),
            jsonField("updatedAt", &PersonaCard::updatedAt),
        };
    }

    friend bool operator==(const PersonaCard &, const PersonaCard &) = default;

private:
    QString &field(PersonaSection section);
};

} // namespace korva
