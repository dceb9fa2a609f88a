#pragma once

#include "exchange/RolePlayRecords.h"
#include "platform/json/JsonValue.h"

#include <QString>

#include <optional>
#include <string_view>
#include <variant>

namespace korva {

// The member names of a V2/V3 card's envelope, as the community format
// spells them: the one naming the format ("chara_card_v2", "chara_card_v3"),
// its version ("2.0", "3.0"), and the one holding the card's fields.
inline constexpr std::string_view cardFormatKey = "spec";
inline constexpr std::string_view cardFormatVersionKey = "spec_version";
inline constexpr std::string_view cardFieldsKey = "data";

// Whether the object's format member names a character card.
bool namesCardFormat(const json::Object &object);

// The fields of a character card: the fields member of a V2 or V3 envelope,
// or the flat V1 object itself (name, description, personality, scenario,
// first_mes, mes_example at the top). Nothing when the JSON is no card.
std::optional<json::Object> cardData(const json::Value &root);

// The card as ours: name → name, description → selfIntro, personality →
// personality, scenario → scene, first_mes → greeting, mes_example →
// examples ("<START>" lines as blank lines); "<USER>" / "<BOT>" as
// "{{user}}" / "{{char}}"; name, scene and greeting trimmed as the editor
// saves them. Our own speech habits and never-say texts come back from the
// "korva" extension that our export writes; other cards leave them empty.
// `character_book` comes along as a lorebook. A fresh id, both times now.
// Otherwise the reason it is no card (what follows "这个文件不是角色卡：").
std::variant<CardImport, QString> characterCard(const json::Value &root);

} // namespace korva
