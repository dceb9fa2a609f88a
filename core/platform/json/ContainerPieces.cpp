#include "platform/json/ContainerPieces.h"

#include "platform/json/JsonError.h"

#include <QString>

#include <cstring>

namespace korva::json {

namespace {

bool isWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool endsScalar(char c)
{
    return isWhitespace(c) || c == ',' || c == ']' || c == '}';
}

[[noreturn]] void fail(const char *what)
{
    throw notJsonError(QString::fromLatin1(what));
}

// Walks the text between the pieces; inside a piece it only finds the end.
class Cursor
{
public:
    explicit Cursor(std::string_view text)
        : m_text(text)
    { }

    bool atEnd()
    {
        skipWhitespace();
        return m_pos == m_text.size();
    }

    // The next character after whitespace, or '\0' at the end.
    char peek() { return atEnd() ? '\0' : m_text[m_pos]; }

    bool take(char c)
    {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    void expect(char c, const char *what)
    {
        if (!take(c))
            fail(what);
    }

    std::string_view string()
    {
        if (peek() != '"')
            fail("expected a string");
        const std::size_t begin = m_pos;
        m_pos = json::stringEnd(m_text, m_pos + 1);
        return m_text.substr(begin, m_pos - begin);
    }

    std::string_view value()
    {
        const char first = peek();
        const std::size_t begin = m_pos;
        if (first == '"')
            return string();
        if (first == '[' || first == '{')
            m_pos = containerEnd(m_pos);
        else
            while (m_pos < m_text.size() && !endsScalar(m_text[m_pos]))
                ++m_pos;
        if (m_pos == begin)
            fail("expected a value");
        return m_text.substr(begin, m_pos - begin);
    }

private:
    void skipWhitespace()
    {
        while (m_pos < m_text.size() && isWhitespace(m_text[m_pos]))
            ++m_pos;
    }

    // Just past the bracket that closes the container opening at `from`.
    // Only the nesting is followed; parsing the piece checks the rest.
    std::size_t containerEnd(std::size_t from) const
    {
        std::size_t depth = 0;
        std::size_t pos = from;
        while (pos < m_text.size()) {
            switch (m_text[pos]) {
            case '"':
                pos = json::stringEnd(m_text, pos + 1);
                continue;
            case '[':
            case '{':
                ++depth;
                break;
            case ']':
            case '}':
                if (--depth == 0)
                    return pos + 1;
                break;
            default:
                break;
            }
            ++pos;
        }
        fail("unterminated array or object");
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

// Long texts are crossed with memchr: cutting costs little more than the
// structure around them.
std::size_t stringEnd(std::string_view text, std::size_t from)
{
    const char *data = text.data();
    for (;;) {
        const void *found = from < text.size() ? std::memchr(data + from, '"', text.size() - from) : nullptr;
        if (!found)
            fail("unterminated string");
        const std::size_t quote = std::size_t(static_cast<const char *>(found) - data);
        std::size_t backslashes = 0;
        while (quote - backslashes > from && data[quote - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return quote + 1;
        from = quote + 1;
    }
}

std::vector<std::string_view> arrayElementTexts(std::string_view text)
{
    Cursor cursor(text);
    cursor.expect('[', "expected an array");
    std::vector<std::string_view> elements;
    if (!cursor.take(']')) {
        do
            elements.push_back(cursor.value());
        while (cursor.take(','));
        cursor.expect(']', "expected ',' or ']'");
    }
    if (!cursor.atEnd())
        fail("content after the array");
    return elements;
}

std::optional<std::string_view> firstArrayElementText(std::string_view text)
{
    Cursor cursor(text);
    cursor.expect('[', "expected an array");
    if (cursor.take(']'))
        return std::nullopt;
    const std::string_view element = cursor.value();
    // A number or word cut off by the end of `text` would pass for a whole one.
    const char first = element.front();
    if (first != '{' && first != '[' && first != '"' && cursor.atEnd())
        fail("the text ends inside the first element");
    return element;
}

std::vector<MemberText> objectMemberTexts(std::string_view text)
{
    Cursor cursor(text);
    cursor.expect('{', "expected an object");
    std::vector<MemberText> members;
    if (!cursor.take('}')) {
        do {
            MemberText member;
            member.key = cursor.string();
            cursor.expect(':', "expected ':'");
            member.value = cursor.value();
            members.push_back(member);
        } while (cursor.take(','));
        cursor.expect('}', "expected ',' or '}'");
    }
    if (!cursor.atEnd())
        fail("content after the object");
    return members;
}

char leadingCharacter(std::string_view text)
{
    return Cursor(text).peek();
}

} // namespace korva::json
