#pragma once

#include "prompts/PersonaSection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace korva {

// One role-play character: who it is, how it talks, what it never says.
struct PersonaCard
{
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

    friend bool operator==(const PersonaCard &, const PersonaCard &) = default;

private:
    QString &field(PersonaSection section);
};

} // namespace korva
