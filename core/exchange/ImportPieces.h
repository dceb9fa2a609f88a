#pragma once

#include "platform/json/ReusableParser.h"

#include <string>
#include <string_view>

namespace korva {

// Parses an export's pieces (a conversation, a message, a line) one at a
// time, each in place, with one set of buffers. At least
// json::Document::paddingBytes must be readable past every piece, as they
// are inside the padded file. Throws json::DecodeError for a piece that is
// not JSON (or, for object(), not an object).
class PieceReader
{
public:
    // Valid until the next call.
    json::Object object(std::string_view objectText) { return m_parser.parseWithin(objectText).toObject(); }
    void check(std::string_view text) { m_parser.parseWithin(text); }
    std::string key(std::string_view keyText) { return std::string(m_parser.parseWithin(keyText).toUtf8()); }

private:
    json::ReusableParser m_parser;
};

} // namespace korva
