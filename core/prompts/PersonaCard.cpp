#include "prompts/PersonaCard.h"

#include "platform/UuidText.h"

#include <array>

namespace korva {

const QString &PersonaCard::text(PersonaSection section) const
{
    return const_cast<PersonaCard *>(this)->field(section);
}

void PersonaCard::setText(const QString &text, PersonaSection section)
{
    field(section) = text;
}

QString &PersonaCard::field(PersonaSection section)
{
    switch (section) {
    case PersonaSection::selfIntro:
        return selfIntro;
    case PersonaSection::personality:
        return personality;
    case PersonaSection::speechHabits:
        return speechHabits;
    case PersonaSection::neverSay:
        return neverSay;
    case PersonaSection::examples:
        return examples;
    case PersonaSection::scene:
        return scene;
    case PersonaSection::greeting:
        return greeting;
    }
    Q_UNREACHABLE();
}

bool PersonaCard::isBlank() const
{
    return sections().isEmpty();
}

QString PersonaCard::displayName() const
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("未命名") : trimmed;
}

QList<PersonaSection> PersonaCard::sections() const
{
    QList<PersonaSection> filled;
    for (PersonaSection section : allCases<PersonaSection>()) {
        if (!text(section).trimmed().isEmpty())
            filled.append(section);
    }
    return filled;
}

int PersonaCard::filledSectionCount() const
{
    return int(sections().size());
}

QString PersonaCard::render(const QList<PersonaSection> &sections, const QString &charName,
                            const QString &userName) const
{
    std::array<bool, kPersonaSectionCount> wanted{};
    for (PersonaSection section : sections)
        wanted[renderIndex(section)] = true;

    QStringList pieces;
    for (PersonaSection section : allCases<PersonaSection>()) {
        if (!wanted[renderIndex(section)])
            continue;
        QString body = text(section).trimmed();
        if (body.isEmpty())
            continue;
        body.replace(QStringLiteral("{{char}}"), charName);
        body.replace(QStringLiteral("{{user}}"), userName);
        pieces.append(QStringLiteral("【") + label(section) + QStringLiteral("】\n") + body);
        if (section == PersonaSection::neverSay)
            pieces.append(QStringLiteral("（以上为禁止事项，须严格遵守，不要说出这些话。）"));
    }
    if (pieces.isEmpty())
        return {};
    return QStringLiteral("[人设卡：") + displayName() + QStringLiteral("]\n") + pieces.join(u'\n');
}

QString PersonaCard::idText() const
{
    return platform::uuidText(id);
}

} // namespace korva
