#include "exchange/ImportWords.h"

#include <QString>

#include <initializer_list>

namespace korva {

namespace {

template <typename Case>
struct WordGroup
{
    Case result;
    std::initializer_list<const char16_t *> words;
};

template <typename Case>
std::optional<Case> lookUp(QStringView word, std::initializer_list<WordGroup<Case>> groups)
{
    const QString lowered = word.toString().toLower();
    for (const auto &group : groups) {
        for (const char16_t *candidate : group.words) {
            if (lowered == QStringView(candidate))
                return group.result;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Role> roleFromWord(QStringView word)
{
    return lookUp<Role>(word,
                        {
                            {Role::user, {u"user", u"human", u"我"}},
                            {Role::assistant, {u"assistant", u"ai", u"model", u"bot", u"gpt", u"助手"}},
                            {Role::system, {u"system", u"system_prompt", u"系统"}},
                        });
}

WritingMode modeFromWord(QStringView word)
{
    return lookUp<WritingMode>(word,
                               {
                                   {WritingMode::normal, {u"novel", u"normal", u"chat"}},
                                   {WritingMode::expert, {u"tavern", u"expert", u"roleplay"}},
                                   {WritingMode::deep, {u"deep", u"thinking", u"reasoner"}},
                                   {WritingMode::search, {u"search"}},
                               })
        .value_or(WritingMode::normal);
}

} // namespace korva
