#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace korva::json {

// One member of an object as written: its key as it stands (quotes and
// escapes included) and its value's text.
struct MemberText
{
    std::string_view key;
    std::string_view value;
};

// Cut the one array or object that `text` holds (whitespace around it
// allowed) into the texts of its elements or members, without reading them,
// so each can be parsed on its own while it is still in the cache. Nothing
// the size of the whole text is built. Throw DecodeError where the text
// around the pieces is not JSON. The pieces themselves are only delimited:
// the whole text is known to be JSON once every piece has been parsed.
std::vector<std::string_view> arrayElementTexts(std::string_view text);
std::vector<MemberText> objectMemberTexts(std::string_view text);

// The text of the first element of the array that `text` begins (whitespace
// before it allowed), when `text` may be only the first part of the array:
// nothing for an empty array. Throws DecodeError when `text` does not begin
// an array or ends before its first element does. Like the pieces above,
// the element is only delimited, not checked.
std::optional<std::string_view> firstArrayElementText(std::string_view text);

// Just past the quote that closes the string whose contents start at
// text[from] (just after its opening quote). Throws DecodeError when the
// string is not closed.
std::size_t stringEnd(std::string_view text, std::size_t from);

// The first character after leading whitespace, or '\0' when there is none:
// which kind of value a piece holds.
char leadingCharacter(std::string_view text);

} // namespace korva::json
