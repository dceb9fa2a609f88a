#include "records/SessionSearch.h"

#include <QChar>

#include <algorithm>

namespace korva {

namespace {

// One UTF-16 unit to the unit it compares as. Ideographs, kana and the CJK
// punctuation have no case and take the shortest path.
inline char16_t foldUnit(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
    if (c >= 0x3001 && c <= 0x9FFF)
        return c;
    if (c == 0x3000)
        return u' ';
    if (c >= 0xFF01 && c <= 0xFF5E)
        return foldUnit(char16_t(c - 0xFEE0));
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    return QChar::toCaseFolded(c);
}

// The only unit that folds to `c` is `c` itself, so a plain search for it
// finds every candidate.
bool foldsAlone(char16_t c)
{
    return c >= 0x3001 && c <= 0x9FFF;
}

// Whether `text` goes on as `folded` does; its first unit already matched.
bool restMatches(const char16_t *text, const char16_t *folded, qsizetype length)
{
    for (qsizetype i = 1; i < length; ++i) {
        if (foldUnit(text[i]) != folded[i])
            return false;
    }
    return true;
}

} // namespace

SessionSearch::SessionSearch(const QString &query)
    : m_folded(fold(query.trimmed()))
{ }

QString SessionSearch::fold(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = foldUnit(text.utf16()[i]);
    return folded;
}

qsizetype SessionSearch::indexIn(QStringView text, QStringView folded)
{
    const qsizetype length = folded.size();
    if (length == 0)
        return 0;
    const qsizetype last = text.size() - length;
    const char16_t *units = text.utf16();
    const char16_t *needle = folded.utf16();
    const char16_t first = needle[0];
    if (foldsAlone(first)) {
        // Candidates come from the vectorised search for the first unit.
        for (qsizetype at = text.indexOf(QChar(first)); at >= 0 && at <= last;
             at = text.indexOf(QChar(first), at + 1)) {
            if (restMatches(units + at, needle, length))
                return at;
        }
        return -1;
    }
    for (qsizetype at = 0; at <= last; ++at) {
        if (foldUnit(units[at]) == first && restMatches(units + at, needle, length))
            return at;
    }
    return -1;
}

bool SessionSearch::matches(const Session &session) const
{
    return isEmpty() || find(session).found();
}

SessionSearch::Hit SessionSearch::find(const Session &session) const
{
    if (isEmpty())
        return {};
    if (const qsizetype at = indexIn(session.title, m_folded); at >= 0)
        return {-1, at};
    const QList<Message> &messages = session.messages.list();
    for (qsizetype index = 0; index < messages.size(); ++index) {
        if (const qsizetype at = indexIn(messages.at(index).text, m_folded); at >= 0)
            return {index, at};
    }
    return {};
}

QString SessionSearch::lineOf(const Session &session, Hit hit)
{
    // Enough of the line before the hit to read it in context.
    constexpr qsizetype kLead = 12;
    if (!hit.found() || hit.inTitle() || hit.message >= session.messages.size())
        return {};
    const QString &text = session.messages.at(hit.message).text;
    if (hit.at >= text.size())
        return {};
    const qsizetype start = text.lastIndexOf(QLatin1Char('\n'), hit.at) + 1;
    qsizetype end = text.indexOf(QLatin1Char('\n'), hit.at);
    if (end < 0)
        end = text.size();
    qsizetype from = std::max(start, hit.at - kLead);
    // Not inside a surrogate pair.
    if (from > start && text.at(from).isLowSurrogate())
        --from;
    const QString line = QStringView(text).mid(from, end - from).trimmed().toString();
    return from > start ? QStringLiteral("…") + line : line;
}

} // namespace korva
