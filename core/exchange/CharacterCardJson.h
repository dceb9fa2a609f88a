#pragma once

#include "exchange/RolePlayRecords.h"
#include "platform/json/JsonValue.h"

#include <QString>

#include <optional>
#include <variant>

namespace korva {

// The fields of a character card: `data` of a Character Card V2
// ({"spec": "chara_card_v2", "data": {…}}) or V3 ("chara_card_v3"), or the
// flat V1 object itself (name, description, personality, scenario,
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
