#pragma once

#include "platform/json/JsonValue.h"

#include <memory>
#include <string_view>

namespace korva::json {

// Parses many small texts one after another with the same buffers, where a
// Document each would allocate and free its buffers every time. A Value it
// returns is valid until its next parse or its end.
class ReusableParser
{
public:
    ReusableParser();
    ~ReusableParser();
    ReusableParser(const ReusableParser &) = delete;
    ReusableParser &operator=(const ReusableParser &) = delete;

    // Throws DecodeError when the text is not JSON. Input must be valid UTF-8.
    Value parse(std::string_view utf8);
    // The same without the copy, for a piece of a larger buffer: at least
    // Document::paddingBytes must be readable past the piece's end.
    Value parseWithin(std::string_view utf8);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korva::json
