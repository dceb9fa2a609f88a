#include "exchange/CharacterCardJson.h"

#include "exchange/CharacterBook.h"
#include "exchange/RolePlayJson.h"
#include "exchange/RolePlayText.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <span>

namespace korva {

using namespace Qt::StringLiterals;
namespace fields = jsonfields;

namespace {

constexpr std::string_view mappedKeys[]
    = {"name", "description", "personality", "scenario", "first_mes", "mes_example"};
constexpr std::string_view greetingKeys[] = {"alternate_greetings", "group_only_greetings"};
constexpr std::string_view korvaExtension = "korva";

bool isOneOf(std::string_view key, std::span<const std::string_view> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool isV1(const json::Object &root)
{
    const auto name = root.find("name");
    if (!name || !name->isString())
        return false;
    return std::any_of(std::begin(mappedKeys) + 1, std::end(mappedKeys), [&](std::string_view key) {
        const auto value = root.find(key);
        return value && value->isString();
    });
}

int greetingCount(const json::Object &data)
{
    int count = 0;
    for (const std::string_view key : greetingKeys) {
        for (const QString &greeting : fields::texts(data, key))
            count += greeting.trimmed().isEmpty() ? 0 : 1;
    }
    return count;
}

// Non-empty fields with no place of ours. Extensions count once when they
// hold something besides our own.
int leftOutFieldCount(const json::Object &data, bool flat)
{
    int count = 0;
    for (const json::Member member : data) {
        if (isOneOf(member.key, mappedKeys) || isOneOf(member.key, greetingKeys)
            || member.key == "character_book" || !fields::hasContent(member.value))
            continue;
        if (flat
            && (member.key == cardFormatKey || member.key == cardFormatVersionKey
                || member.key == cardFieldsKey))
            continue;
        if (member.key == "extensions" && member.value.isObject()) {
            const json::Object extensions = member.value.toObject();
            const bool onlyOurs = extensions.size() == 1 && extensions.find(korvaExtension);
            if (onlyOurs)
                continue;
        }
        ++count;
    }
    return count;
}

struct Found
{
    json::Object data;
    bool flat; // V1: the fields are the root's own
};

std::optional<Found> findCard(const json::Value &root)
{
    if (!root.isObject())
        return std::nullopt;
    const json::Object object = root.toObject();
    const std::optional<json::Object> data = fields::object(object, cardFieldsKey);
    if (namesCardFormat(object)) {
        if (data)
            return Found{*data, false};
        return std::nullopt;
    }
    // Some tools leave the format member out of a V2 envelope.
    if (data && data->find("name") && !object.find("entries"))
        return Found{*data, false};
    // A memory book has a name and a description too.
    if (isV1(object) && !object.find("entries"))
        return Found{object, true};
    return std::nullopt;
}

} // namespace

bool namesCardFormat(const json::Object &object)
{
    return fields::text(object, cardFormatKey).startsWith(u"chara_card"_s);
}

std::optional<json::Object> cardData(const json::Value &root)
{
    const std::optional<Found> found = findCard(root);
    if (!found)
        return std::nullopt;
    return found->data;
}

std::variant<CardImport, QString> characterCard(const json::Value &root)
{
    const std::optional<Found> found = findCard(root);
    if (!found) {
        if (!root.isObject())
            return u"最外层不是 JSON 对象"_s;
        const json::Object object = root.toObject();
        if (object.find("entries"))
            return u"这是一本世界书，请到酒馆的世界书里用「导入世界书」"_s;
        if (namesCardFormat(object))
            return u"缺少 data 部分"_s;
        return u"没有找到角色名和设定字段（name、description、first_mes…）"_s;
    }

    const json::Object *data = &found->data;
    CardImport result;
    PersonaCard &card = result.card;
    card.id = QUuid::createUuid();
    card.createdAt = QDateTime::currentDateTimeUtc();
    card.updatedAt = card.createdAt;
    card.name = fields::text(*data, "name").trimmed();
    card.selfIntro = placeholdersFromCommunity(fields::text(*data, "description"));
    card.personality = placeholdersFromCommunity(fields::text(*data, "personality"));
    card.scene = placeholdersFromCommunity(fields::text(*data, "scenario")).trimmed();
    card.greeting = placeholdersFromCommunity(fields::text(*data, "first_mes")).trimmed();
    card.examples = examplesFromCommunity(placeholdersFromCommunity(fields::text(*data, "mes_example")));

    if (const auto extensions = fields::object(*data, "extensions")) {
        if (const auto ours = fields::object(*extensions, korvaExtension)) {
            card.speechHabits = fields::text(*ours, "speechHabits");
            card.neverSay = fields::text(*ours, "neverSay");
        }
    }
    if (const auto book = fields::object(*data, "character_book"))
        result.lorebook = characterBook(*book);
    result.greetingsLeftOut = greetingCount(*data);
    result.fieldsLeftOut = leftOutFieldCount(*data, found->flat);
    return result;
}

} // namespace korva
