#pragma once

#include "platform/json/JsonValue.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string_view>

// Lenient reads of the community's card and lorebook fields: a value of
// another type counts as missing, never as damage.
namespace korva::jsonfields {

// The string, or "".
QString text(const json::Object &object, std::string_view key);
// The strings of an array (other elements skipped), or a lone string.
QStringList texts(const json::Object &object, std::string_view key);
// A boolean, or a number other than 0; the fallback when missing.
bool flag(const json::Object &object, std::string_view key, bool fallback);
// A number, or a string that is one.
std::optional<double> number(const json::Object &object, std::string_view key);
// The object, when the member is one.
std::optional<json::Object> object(const json::Object &object, std::string_view key);

// Whether a value carries something: non-blank text, a non-empty array or
// object, true, a number other than 0.
bool hasContent(const json::Value &value);
bool hasContent(const json::Object &object, std::string_view key);

// Whether any of the flags is set.
bool anyFlag(const json::Object &object, std::initializer_list<std::string_view> keys);
// Whether an entry fires only by chance: a probability below 100 that is
// not switched off by useKey.
bool firesByChance(const json::Object &object, std::string_view probabilityKey, std::string_view useKey);

} // namespace korva::jsonfields
