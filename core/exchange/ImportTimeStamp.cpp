#include "exchange/ImportTimeStamp.h"

#include "platform/IsoDate.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <charconv>
#include <cmath>
#include <system_error>

namespace korva {

namespace {

constexpr double millisecondsThreshold = 1e11;

std::optional<QDateTime> withinStoredRange(const QDateTime &instant)
{
    if (!instant.isValid())
        return std::nullopt;
    const int year = instant.toUTC().date().year();
    if (year < 1 || year > 9999)
        return std::nullopt;
    return instant.toUTC();
}

// A left-to-right reader over the fixed date-time layouts.
class Scanner
{
public:
    explicit Scanner(QStringView text)
        : m_text(text)
    { }

    bool atEnd() const { return m_pos == m_text.size(); }

    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }

    // A run of ASCII letters, possibly empty.
    QStringView letters()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isLetter(m_text[m_pos]))
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }

    bool literal(char16_t c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Between minDigits and maxDigits ASCII digits.
    std::optional<int> number(int minDigits, int maxDigits)
    {
        int value = 0;
        int count = 0;
        while (count < maxDigits && m_pos < m_text.size() && isDigit(m_text[m_pos])) {
            value = value * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
            ++count;
        }
        if (count < minDigits)
            return std::nullopt;
        return value;
    }

private:
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
    static bool isLetter(QChar c)
    {
        const char16_t u = c.unicode() | 0x20;
        return u >= u'a' && u <= u'z';
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// yyyy-MM-dd with a four-digit year; month and day of one or two digits.
std::optional<QDate> calendarDate(Scanner &scan)
{
    const auto year = scan.number(4, 4);
    if (!year || !scan.literal(u'-'))
        return std::nullopt;
    const auto month = scan.number(1, 2);
    if (!month || !scan.literal(u'-'))
        return std::nullopt;
    const auto day = scan.number(1, 2);
    if (!day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// 2024-05-01T08:30:15Z, 2024-05-01T08:30:15.250+08:00: the whole-second form
// with an optional fraction after the seconds, kept to milliseconds.
std::optional<QDateTime> internetDateTime(QStringView text)
{
    constexpr qsizetype fractionDot = 19; // after "yyyy-MM-ddTHH:mm:ss"
    if (text.size() <= fractionDot || text[fractionDot] != u'.')
        return withinStoredRange(platform::parseIsoDate(text).value_or(QDateTime()));

    qsizetype end = fractionDot + 1;
    int millis = 0;
    int digits = 0;
    while (end < text.size() && text[end].unicode() >= u'0' && text[end].unicode() <= u'9') {
        if (digits < 3)
            millis = millis * 10 + (text[end].unicode() - u'0');
        ++digits;
        ++end;
    }
    if (digits == 0)
        return std::nullopt;
    for (int i = digits; i < 3; ++i)
        millis *= 10;
    const QString wholeSeconds = text.first(fractionDot).toString() + text.sliced(end).toString();
    const auto instant = platform::parseIsoDate(wholeSeconds);
    if (!instant)
        return std::nullopt;
    return withinStoredRange(instant->addMSecs(millis));
}

struct ClockTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "H:m" or "H:m:s", each of one or two digits; not checked against the clock.
std::optional<ClockTime> clockTime(Scanner &scan)
{
    ClockTime clock;
    const auto hour = scan.number(1, 2);
    if (!hour || !scan.literal(u':'))
        return std::nullopt;
    const auto minute = scan.number(1, 2);
    if (!minute)
        return std::nullopt;
    clock.hour = *hour;
    clock.minute = *minute;
    if (scan.literal(u':')) {
        const auto second = scan.number(1, 2);
        if (!second)
            return std::nullopt;
        clock.second = *second;
    }
    return clock;
}

// "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm" and "yyyy-MM-dd" in local time.
std::optional<QDateTime> localPattern(QStringView text)
{
    Scanner scan(text);
    const auto date = calendarDate(scan);
    if (!date)
        return std::nullopt;
    if (scan.atEnd())
        return withinStoredRange(date->startOfDay(Qt::LocalTime));
    if (!scan.literal(u' '))
        return std::nullopt;
    const auto clock = clockTime(scan);
    if (!clock || !scan.atEnd())
        return std::nullopt;
    const QTime time(clock->hour, clock->minute, clock->second);
    if (!time.isValid())
        return std::nullopt;
    return withinStoredRange(QDateTime(*date, time, Qt::LocalTime));
}

std::optional<QDateTime> localInstant(const QDate &date, int hour, int minute, int second, int millis)
{
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return withinStoredRange(QDateTime(date, time, Qt::LocalTime));
}

// "2026-8-2 @08h 05m 11s 120ms", also without the spaces or the milliseconds.
std::optional<QDateTime> humanizedLocal(QStringView text)
{
    Scanner scan(text);
    const auto date = calendarDate(scan);
    if (!date)
        return std::nullopt;
    scan.skipSpaces();
    if (!scan.literal(u'@'))
        return std::nullopt;
    int fields[3] = {};
    const char16_t units[3] = {u'h', u'm', u's'};
    for (int i = 0; i < 3; ++i) {
        scan.skipSpaces();
        const auto value = scan.number(1, 2);
        if (!value || !scan.literal(units[i]))
            return std::nullopt;
        fields[i] = *value;
    }
    scan.skipSpaces();
    int millis = 0;
    if (!scan.atEnd()) {
        const auto value = scan.number(1, 3);
        if (!value || !scan.literal(u'm') || !scan.literal(u's'))
            return std::nullopt;
        millis = *value;
        scan.skipSpaces();
    }
    if (!scan.atEnd())
        return std::nullopt;
    return localInstant(*date, fields[0], fields[1], fields[2], millis);
}

// January … December, or their first three letters, in any case.
std::optional<int> englishMonth(QStringView word)
{
    static constexpr const char16_t *names[]
        = {u"january", u"february", u"march",     u"april",   u"may",      u"june",
           u"july",    u"august",   u"september", u"october", u"november", u"december"};
    if (word.size() < 3)
        return std::nullopt;
    for (int i = 0; i < 12; ++i) {
        const QStringView name(names[i]);
        if (word.size() <= name.size() && name.startsWith(word, Qt::CaseInsensitive)
            && (word.size() == 3 || word.size() == name.size()))
            return i + 1;
    }
    return std::nullopt;
}

// "August 2, 2026 8:05am", "Aug 2, 2026 8:05 PM", "August 2, 2026 20:05",
// "August 2, 2026".
std::optional<QDateTime> englishLocal(QStringView text)
{
    Scanner scan(text);
    const auto month = englishMonth(scan.letters());
    if (!month)
        return std::nullopt;
    scan.literal(u'.');
    scan.skipSpaces();
    const auto day = scan.number(1, 2);
    if (!day)
        return std::nullopt;
    scan.literal(u',');
    scan.skipSpaces();
    const auto year = scan.number(4, 4);
    if (!year)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    scan.literal(u',');
    scan.skipSpaces();
    if (scan.atEnd())
        return localInstant(date, 0, 0, 0, 0);

    auto clock = clockTime(scan);
    if (!clock)
        return std::nullopt;
    scan.skipSpaces();
    const QStringView half = scan.letters();
    scan.skipSpaces();
    if (!scan.atEnd())
        return std::nullopt;
    if (!half.isEmpty()) {
        const bool pm = half.compare(u"pm", Qt::CaseInsensitive) == 0;
        if ((!pm && half.compare(u"am", Qt::CaseInsensitive) != 0) || clock->hour < 1 || clock->hour > 12)
            return std::nullopt;
        clock->hour = clock->hour % 12 + (pm ? 12 : 0);
    }
    return localInstant(date, clock->hour, clock->minute, clock->second, 0);
}

bool isPlainDecimal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digitsFrom = [&](qsizetype &pos) {
        const qsizetype start = pos;
        while (pos < n && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9')
            ++pos;
        return pos - start;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissaDigits = digitsFrom(i);
    if (i < n && text[i] == u'.') {
        ++i;
        mantissaDigits += digitsFrom(i);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digitsFrom(i) == 0)
            return false;
    }
    return i == n;
}

} // namespace

std::optional<double> decimalNumber(QStringView text)
{
    if (!isPlainDecimal(text))
        return std::nullopt;
    // Only ASCII is left. from_chars ignores the C locale (a German locale
    // would read "1.5" as 1) and takes no leading plus.
    const QByteArray ascii = text.toLatin1();
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || rest != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QDateTime> instantFromNumber(double value)
{
    if (!std::isfinite(value) || !(value > 0))
        return std::nullopt;
    const double seconds = value > millisecondsThreshold ? value / 1000.0 : value;
    const double millis = std::round(seconds * 1000.0);
    // Year 9999 ends near 2.5e14 ms; anything far beyond cannot be an instant we keep.
    if (millis > 1e15)
        return std::nullopt;
    return withinStoredRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(millis), Qt::UTC));
}

std::optional<QDateTime> instantFromText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const auto number = decimalNumber(trimmed)) {
        if (*number > 0)
            return instantFromNumber(*number);
    }
    if (auto instant = internetDateTime(trimmed))
        return instant;
    return localPattern(trimmed);
}

std::optional<QDateTime> instantFromChatLogText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (auto instant = instantFromText(trimmed))
        return instant;
    if (auto instant = humanizedLocal(trimmed))
        return instant;
    return englishLocal(trimmed);
}

} // namespace korva
