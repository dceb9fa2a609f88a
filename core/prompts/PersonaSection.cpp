#include "prompts/PersonaSection.h"

namespace korva {

namespace {

struct SectionText
{
    PersonaSection section;
    const char16_t *raw;
    const char16_t *label;
    const char16_t *hint;
};

// Declared in rendering order; the enum follows the same order.
constexpr SectionText kSectionTexts[] = {
    {PersonaSection::selfIntro, u"self", u"自述", u"我是谁"},
    {PersonaSection::personality, u"personality", u"性格", u"说话行事方式"},
    {PersonaSection::speechHabits, u"speechHabits", u"口癖", u"常说的话 / 语气"},
    {PersonaSection::neverSay, u"neverSay", u"不会说的话", u"绝不会说的话（防角色漂移）"},
    {PersonaSection::examples, u"examples", u"对话示例", u"一段真实说话样例"},
    {PersonaSection::scene, u"scene", u"场景", u"发生在哪里"},
    {PersonaSection::greeting, u"greeting", u"开场白", u"第一句话怎么说"},
};

const SectionText &textsOf(PersonaSection section)
{
    return kSectionTexts[renderIndex(section)];
}

} // namespace

template <>
const QList<PersonaSection> &allCases<PersonaSection>()
{
    static const QList<PersonaSection> sections = [] {
        QList<PersonaSection> all;
        for (const SectionText &text : kSectionTexts)
            all.append(text.section);
        return all;
    }();
    return sections;
}

const QList<PersonaSection> &defaultPersonaSections()
{
    return allCases<PersonaSection>();
}

QString rawValue(PersonaSection section)
{
    return QString::fromUtf16(textsOf(section).raw);
}

template <>
std::optional<PersonaSection> fromRawValue<PersonaSection>(QAnyStringView raw)
{
    for (const SectionText &text : kSectionTexts) {
        if (raw == QStringView(text.raw))
            return text.section;
    }
    return std::nullopt;
}

QString label(PersonaSection section)
{
    return QString::fromUtf16(textsOf(section).label);
}

QString hint(PersonaSection section)
{
    return QString::fromUtf16(textsOf(section).hint);
}

int renderIndex(PersonaSection section)
{
    return static_cast<int>(section);
}

} // namespace korva
