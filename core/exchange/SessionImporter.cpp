#include "exchange/SessionImporter.h"

#include "exchange/ImportShapes.h"
#include "exchange/ImportWords.h"
#include "exchange/JsonSyntaxDetail.h"
#include "platform/Graphemes.h"
#include "platform/RunInParallel.h"
#include "platform/UuidText.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

namespace korva::SessionImporter {

namespace {

constexpr qsizetype titleFromTitleLength = 60;
constexpr qsizetype titleFromMessageLength = 18;
constexpr char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Title, creation second and message count: how a session the user already
// has is recognised when the file carries no identifier of ours.
QString fingerprint(const Session &session)
{
    // Division truncates toward zero, as the whole seconds of the instant do.
    const qint64 seconds = session.createdAt.toMSecsSinceEpoch() / 1000;
    return session.title + u'|' + QString::number(seconds) + u'|' + QString::number(session.messages.size());
}

QString displayTitle(const RawSession &raw)
{
    const QString title = raw.title.trimmed();
    if (!title.isEmpty())
        return platform::graphemePrefix(title, titleFromTitleLength);
    for (const RawMessage &message : raw.messages) {
        if (roleFromWord(message.role) == Role::user)
            return platform::graphemePrefix(message.text.trimmed(), titleFromMessageLength);
    }
    return {};
}

struct Counters
{
    qint64 duplicates = 0;
    qint64 invalid = 0;
    qint64 messages = 0;
};

QList<Message> mappedMessages(const RawSession &raw, const QUuid &sessionId, const QDateTime &sessionCreated,
                              MessageRules rules, Counters &counters)
{
    const QString sessionKey = platform::uuidText(sessionId);
    QList<Message> messages;
    messages.reserve(raw.messages.size());
    for (qsizetype j = 0; j < raw.messages.size(); ++j) {
        const RawMessage &rawMessage = raw.messages.at(j);
        const auto role = roleFromWord(rawMessage.role);
        QString text = rawMessage.text.trimmed();
        const bool keptEmpty = rules == MessageRules::companion && role == Role::assistant;
        if (!role || (text.isEmpty() && !keptEmpty)) {
            ++counters.messages;
            continue;
        }
        const QString key = sessionKey + u'#' + QString::number(j) + u'#' + rawMessage.role;
        std::optional<QString> reasoning;
        if (rawMessage.reasoning && !rawMessage.reasoning->isEmpty())
            reasoning = rawMessage.reasoning;
        messages.append(Message(stableID(key), *role, std::move(text),
                                rawMessage.createdAt.value_or(sessionCreated), std::move(reasoning), {}));
    }
    // A chat service's own order stands: a message without a time of its
    // own would otherwise jump to the front.
    if (rules == MessageRules::companion) {
        std::stable_sort(messages.begin(), messages.end(),
                         [](const Message &a, const Message &b) { return a.createdAt < b.createdAt; });
    }
    return messages;
}

Session mappedSession(const RawSession &raw, qsizetype position, const QString &sourceName,
                      MessageRules rules, Counters &counters)
{
    const QString key = raw.externalId ? *raw.externalId : sourceName + u'#' + QString::number(position);
    const QUuid id = stableID(key);
    const QDateTime created = raw.createdAt.value_or(QDateTime::currentDateTimeUtc());
    const QDateTime updated = raw.updatedAt ? *raw.updatedAt
        : raw.createdAt                     ? *raw.createdAt
                                            : QDateTime::currentDateTimeUtc();

    Session session(id, displayTitle(raw), mappedMessages(raw, id, created, rules, counters),
                    modeFromWord(raw.mode.value_or(QString())), created, updated);
    if (session.title.isEmpty())
        session.retitleFromFirstMessage();
    return session;
}

ImportSummary summarise(const Extracted &extracted, const QList<Session> &existing, const QString &sourceName)
{
    QSet<QUuid> knownIds;
    QSet<QString> knownFingerprints;
    knownIds.reserve(existing.size() + extracted.sessions.size());
    knownFingerprints.reserve(existing.size() + extracted.sessions.size());
    for (const Session &session : existing) {
        knownIds.insert(session.id);
        knownFingerprints.insert(fingerprint(session));
    }

    // Each conversation is mapped on its own, in parts at once; which ones
    // repeat is then decided in the file's order.
    const qsizetype count = extracted.sessions.size();
    struct Mapped
    {
        Session session;
        QString print; // empty: not a conversation worth keeping
    };
    std::vector<Mapped> mapped(static_cast<std::size_t>(count));
    const std::size_t parts = platform::threadsWorthUsing(std::size_t(count));
    std::vector<Counters> partCounters(parts);
    platform::runInParts(parts, [&](std::size_t part) {
        const qsizetype from = count * qsizetype(part) / qsizetype(parts);
        const qsizetype to = count * qsizetype(part + 1) / qsizetype(parts);
        for (qsizetype i = from; i < to; ++i) {
            Session session
                = mappedSession(extracted.sessions.at(i), i, sourceName, extracted.rules, partCounters[part]);
            if (session.messages.isEmpty()
                && (session.title.isEmpty() || extracted.rules == MessageRules::chatService))
                continue;
            Mapped &into = mapped[std::size_t(i)];
            into.print = fingerprint(session);
            into.session = std::move(session);
        }
    });

    Counters counters;
    counters.messages = extracted.unreadableMessages;
    for (const Counters &part : partCounters)
        counters.messages += part.messages;
    QList<Session> imported;
    for (Mapped &one : mapped) {
        if (one.print.isEmpty()) {
            ++counters.invalid;
            continue;
        }
        Session &session = one.session;
        QString &print = one.print;
        if (knownIds.contains(session.id) || knownFingerprints.contains(print)) {
            ++counters.duplicates;
            continue;
        }
        knownIds.insert(session.id);
        knownFingerprints.insert(std::move(print));
        imported.append(std::move(session));
    }
    std::stable_sort(imported.begin(), imported.end(),
                     [](const Session &a, const Session &b) { return a.updatedAt > b.updatedAt; });

    return ImportSummary(std::move(imported), extracted.sessions.size(), counters.duplicates,
                         counters.invalid, counters.messages, extracted.format, sourceName);
}

// Reads at most maxBytes + 1 bytes, so a file that grows after its size was
// checked still cannot fill memory.
std::optional<QByteArray> readCapped(QFile &file, qint64 expectedSize)
{
    constexpr qint64 chunk = qint64(1) << 20;
    QByteArray bytes;
    // Room for the parser's padding, so it can read the bytes in place.
    bytes.reserve(qMin(expectedSize, maxBytes) + 1 + json::Document::paddingBytes);
    while (bytes.size() <= maxBytes) {
        const qsizetype used = bytes.size();
        const qint64 spare = bytes.capacity() - json::Document::paddingBytes - used;
        const qint64 want = qMin(spare > 0 ? spare : chunk, maxBytes + 1 - used);
        bytes.resize(used + want);
        const qint64 got = file.read(bytes.data() + used, want);
        if (got < 0)
            return std::nullopt;
        bytes.resize(used + got);
        if (got == 0)
            break;
    }
    return bytes;
}

} // namespace

ImportResult parse(const QUrl &fileUrl, const QList<Session> &existing, const QString &sourceName)
{
    const QString name = sourceName.isEmpty() ? fileUrl.fileName() : sourceName;
    const QString path = fileUrl.toLocalFile();
    // Only regular files: a pipe or a device could block or never end.
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return ImportFailure::unreadable(name);

    const qint64 size = file.size();
    if (size > maxBytes)
        return ImportFailure::tooLarge(name, size);

    const auto bytes = readCapped(file, size);
    if (!bytes)
        return ImportFailure::unreadable(name);
    if (bytes->size() > maxBytes)
        return ImportFailure::tooLarge(name, qMax<qint64>(size, bytes->size()));
    return parse(*bytes, existing, name);
}

ImportResult parse(const QByteArray &file, const QList<Session> &existing, const QString &sourceName)
{
    const QByteArray padded = json::Document::withPadding(file);
    // Editors on Windows like to start UTF-8 files with a byte-order mark,
    // which the JSON reader would refuse. Skipped in place: no second copy.
    const qsizetype skipped = file.startsWith(utf8ByteOrderMark) ? 3 : 0;
    const std::string_view text(padded.constData() + skipped, size_t(padded.size() - skipped));
    if (text.empty())
        return ImportFailure::empty();

    std::variant<Extracted, ImportFailure> extracted;
    try {
        extracted = extract(text);
    } catch (const json::DecodeError &) {
        return ImportFailure::notJSON(
            jsonSyntaxDetail(QByteArray::fromRawData(text.data(), qsizetype(text.size()))));
    }
    if (auto *failure = std::get_if<ImportFailure>(&extracted))
        return *failure;
    const Extracted &found = std::get<Extracted>(extracted);
    if (found.sessions.isEmpty())
        return ImportFailure::noSessions(found.diagnostic);
    return summarise(found, existing, sourceName);
}

} // namespace korva::SessionImporter
