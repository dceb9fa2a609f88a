#include "records/RecordsJson.h"

#include "platform/json/CompactText.h"
#include "platform/json/ContainerPieces.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/ReusableParser.h"
#include "platform/json/ShallowScan.h"

#include "platform/RunInParallel.h"

#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

namespace korva {

using json::DecodeError;
using json::Value;
using json::Writer;

namespace {

template <typename E, typename AnyValue>
E decodeRawValue(const AnyValue &value)
{
    const std::string_view raw = value.toUtf8();
    if (const auto decoded = fromRawValue<E>(QUtf8StringView(raw.data(), qsizetype(raw.size()))))
        return *decoded;
    throw DecodeError(QStringLiteral("未知的取值“%1”")
                          .arg(QString::fromUtf8(raw.data(), qsizetype(std::min<size_t>(raw.size(), 64)))));
}

template <typename E>
void encodeRawValue(Writer &out, E value)
{
    out.string(rawValue(value));
}

// Reading a strict record: every key of the record must be present once
// the members have been walked. Bit i stands for keys[i].
template <size_t count>
class RequiredKeys
{
public:
    template <typename... Keys>
    explicit RequiredKeys(Keys... keys)
        : m_keys{std::string_view(keys)...}
    { }

    // The index of key among the record's keys, or -1 for a key we ignore.
    int indexOf(std::string_view key)
    {
        int index = 0;
        for (std::string_view known : m_keys) {
            if (known == key) {
                m_seen |= 1u << index;
                return index;
            }
            ++index;
        }
        return -1;
    }

    void requireAll() const
    {
        int index = 0;
        for (std::string_view known : m_keys) {
            if (!(m_seen & (1u << index)))
                throw DecodeError(QStringLiteral("缺少键“%1”")
                                      .arg(QLatin1StringView(known.data(), qsizetype(known.size()))));
            ++index;
        }
    }

private:
    std::array<std::string_view, count> m_keys;
    unsigned m_seen = 0;
};

template <typename T, typename Decode>
QList<T> decodeList(const Value &value, Decode decode)
{
    const json::Array array = value.toArray();
    QList<T> list;
    list.reserve(array.size());
    for (const Value element : array)
        list.append(decode(element));
    return list;
}

template <typename T>
void encodeList(Writer &out, const QList<T> &list)
{
    out.beginArray();
    for (const T &element : list)
        encode(out, element);
    out.endArray();
}

// Every member of a message may be absent or null and then takes its
// default. Reading and checking walk the members the same way; they differ
// in what they keep of texts and attachments.
template <typename Fields>
void readMessageMembers(const Value &value, Fields &fields)
{
    for (const json::Member member : value.toObject()) {
        const Value &field = member.value;
        if (field.isNull())
            continue;
        const std::string_view key = member.key;
        if (key == "id")
            fields.id = field.toUuid();
        else if (key == "role")
            fields.role = decodeRawValue<Role>(field);
        else if (key == "text")
            fields.text = Fields::readText(field);
        else if (key == "createdAt")
            fields.createdAt = field.toDateTime();
        else if (key == "reasoning")
            fields.reasoning = Fields::readText(field);
        else if (key == "attachments")
            fields.attachments = Fields::readAttachments(field);
    }
}

struct MessageFields
{
    std::optional<QUuid> id;
    Role role = Role::user;
    QString text;
    std::optional<QDateTime> createdAt;
    std::optional<QString> reasoning;
    QList<Attachment> attachments;

    static QString readText(const Value &value) { return value.toString(); }
    static QList<Attachment> readAttachments(const Value &value)
    {
        return decodeList<Attachment>(value, decodeAttachment);
    }
};

// Checks without building texts: checking a whole history at start then
// allocates next to nothing.
struct MessageCheck
{
    std::optional<QUuid> id;
    Role role = Role::user;
    std::string_view text;
    std::optional<QDateTime> createdAt;
    std::optional<std::string_view> reasoning;
    qsizetype attachments = 0;

    static std::string_view readText(const Value &value) { return value.toUtf8(); }
    // Rare enough to be read in full.
    static qsizetype readAttachments(const Value &value)
    {
        return decodeList<Attachment>(value, decodeAttachment).size();
    }
};

struct MessageListCheck
{
    qsizetype count = 0;
    // Every message has its id and time: reading it twice gives equal lists.
    bool complete = true;
    // The last message is an answer with nothing in it.
    bool endsUnanswered = false;
};

// An assistant message without text, reasoning or attachments: the place of
// an answer that never came, left by a crash in the middle of a reply.
bool isUnanswered(const MessageCheck &message)
{
    return message.role == Role::assistant && message.text.empty()
        && (!message.reasoning || message.reasoning->empty()) && message.attachments == 0;
}

bool isUnanswered(const Message &message)
{
    return message.role == Role::assistant && message.text.isEmpty()
        && (!message.reasoning || message.reasoning->isEmpty()) && message.attachments.isEmpty();
}

// Throws as reading the JSON array of messages would.
MessageListCheck checkMessageList(const Value &value)
{
    MessageListCheck result;
    const json::Array array = value.toArray();
    for (const Value element : array) {
        MessageCheck check;
        readMessageMembers(element, check);
        result.complete = result.complete && check.id && check.createdAt;
        result.endsUnanswered = isUnanswered(check);
    }
    result.count = array.size();
    return result;
}

QList<Message> decodeMessageList(const Value &value)
{
    return decodeList<Message>(value, decodeMessage);
}

// One session's members, from either reader; every key is required.
class SessionFields
{
public:
    template <typename AnyValue, typename DecodeMessages>
    void take(std::string_view key, const AnyValue &value, DecodeMessages decodeMessages)
    {
        switch (m_keys.indexOf(key)) {
        case 0:
            m_id = value.toUuid();
            break;
        case 1:
            m_title = value.toString();
            break;
        case 2:
            m_messages = decodeMessages(value);
            break;
        case 3:
            m_mode = decodeRawValue<WritingMode>(value);
            break;
        case 4:
            m_createdAt = value.toDateTime();
            break;
        case 5:
            m_updatedAt = value.toDateTime();
            break;
        default:
            break;
        }
    }

    Session finish()
    {
        m_keys.requireAll();
        return Session(m_id, std::move(m_title), std::move(m_messages), m_mode, std::move(m_createdAt),
                       std::move(m_updatedAt));
    }

private:
    RequiredKeys<6> m_keys{"id", "title", "messages", "mode", "createdAt", "updatedAt"};
    QUuid m_id;
    QString m_title;
    MessageList m_messages;
    WritingMode m_mode = WritingMode::normal;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
};

} // namespace

void encode(Writer &out, const Attachment &attachment)
{
    out.beginObject();
    out.key("byteSize");
    out.integer(attachment.byteSize);
    out.key("createdAt");
    out.dateTime(attachment.createdAt);
    out.key("fileName");
    out.string(attachment.fileName);
    out.key("id");
    out.uuid(attachment.id);
    out.key("kind");
    encodeRawValue(out, attachment.kind);
    out.key("relativePath");
    out.string(attachment.relativePath);
    out.endObject();
}

void encode(Writer &out, const Message &message)
{
    out.beginObject();
    if (!message.attachments.isEmpty()) {
        out.key("attachments");
        encodeList(out, message.attachments);
    }
    out.key("createdAt");
    out.dateTime(message.createdAt);
    out.key("id");
    out.uuid(message.id);
    if (message.reasoning) {
        out.key("reasoning");
        out.string(*message.reasoning);
    }
    out.key("role");
    encodeRawValue(out, message.role);
    out.key("text");
    out.string(message.text);
    out.endObject();
}

void encode(Writer &out, const Session &session)
{
    out.beginObject();
    out.key("createdAt");
    out.dateTime(session.createdAt);
    out.key("id");
    out.uuid(session.id);
    out.key("messages");
    // Messages still in the form they were read in go back as that text,
    // laid out again as the writer would have written them.
    if (const auto stored = session.messages.storedJson())
        out.verbatimCompact(*stored);
    else
        encodeList(out, session.messages.list());
    out.key("mode");
    encodeRawValue(out, session.mode);
    out.key("title");
    out.string(session.title);
    out.key("updatedAt");
    out.dateTime(session.updatedAt);
    out.endObject();
}

void encode(Writer &out, const QList<Session> &sessions)
{
    encodeList(out, sessions);
}

void encode(Writer &out, const Provider &provider)
{
    out.beginObject();
    out.key("baseURL");
    out.string(provider.baseURL);
    out.key("enabled");
    out.boolean(provider.enabled);
    out.key("id");
    out.uuid(provider.id);
    out.key("kind");
    encodeRawValue(out, provider.kind);
    out.key("model");
    out.string(provider.model);
    out.key("name");
    out.string(provider.name);
    out.endObject();
}

void encode(Writer &out, const QList<Provider> &providers)
{
    encodeList(out, providers);
}

void encode(Writer &out, const AppSettings &settings)
{
    out.beginObject();
    out.key("defaultMode");
    encodeRawValue(out, settings.defaultMode);
    out.key("maxTokens");
    out.integer(settings.maxTokens);
    out.key("provider");
    encode(out, settings.provider);
    out.key("speakEnabled");
    out.boolean(settings.speakEnabled);
    out.key("streamEnabled");
    out.boolean(settings.streamEnabled);
    out.key("temperature");
    out.number(settings.temperature);
    out.endObject();
}

Attachment decodeAttachment(const Value &value)
{
    RequiredKeys<6> keys("id", "kind", "fileName", "relativePath", "byteSize", "createdAt");
    QUuid id;
    AttachmentKind kind = AttachmentKind::file;
    QString fileName;
    QString relativePath;
    qint64 byteSize = 0;
    QDateTime createdAt;
    for (const json::Member member : value.toObject()) {
        switch (keys.indexOf(member.key)) {
        case 0:
            id = member.value.toUuid();
            break;
        case 1:
            kind = decodeRawValue<AttachmentKind>(member.value);
            break;
        case 2:
            fileName = member.value.toString();
            break;
        case 3:
            relativePath = member.value.toString();
            break;
        case 4:
            byteSize = member.value.toInt();
            break;
        case 5:
            createdAt = member.value.toDateTime();
            break;
        default:
            break;
        }
    }
    keys.requireAll();
    return Attachment(id, kind, std::move(fileName), std::move(relativePath), byteSize, std::move(createdAt));
}

Message decodeMessage(const Value &value)
{
    MessageFields fields;
    readMessageMembers(value, fields);
    return Message(fields.id ? *fields.id : QUuid::createUuid(), fields.role, std::move(fields.text),
                   // Whole seconds, as the file keeps it: read, saved and read again it stays the same.
                   fields.createdAt
                       ? std::move(*fields.createdAt)
                       : QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC),
                   std::move(fields.reasoning), std::move(fields.attachments));
}

Session decodeSession(const Value &value)
{
    SessionFields fields;
    for (const json::Member member : value.toObject())
        fields.take(member.key, member.value, decodeMessageList);
    return fields.finish();
}

QList<Session> decodeSessions(const Value &value)
{
    return decodeList<Session>(value, decodeSession);
}

Provider decodeProvider(const Value &value)
{
    RequiredKeys<6> keys("id", "name", "baseURL", "kind", "model", "enabled");
    QUuid id;
    QString name;
    QString baseURL;
    ProviderKind kind = ProviderKind::openaiCompatible;
    QString model;
    bool enabled = true;
    for (const json::Member member : value.toObject()) {
        switch (keys.indexOf(member.key)) {
        case 0:
            id = member.value.toUuid();
            break;
        case 1:
            name = member.value.toString();
            break;
        case 2:
            baseURL = member.value.toString();
            break;
        case 3:
            kind = decodeRawValue<ProviderKind>(member.value);
            break;
        case 4:
            model = member.value.toString();
            break;
        case 5:
            enabled = member.value.toBool();
            break;
        default:
            break;
        }
    }
    keys.requireAll();
    return Provider(id, std::move(name), std::move(baseURL), kind, std::move(model), enabled);
}

QList<Provider> decodeProviders(const Value &value)
{
    return decodeList<Provider>(value, decodeProvider);
}

AppSettings decodeAppSettings(const Value &value)
{
    RequiredKeys<6> keys("provider", "temperature", "maxTokens", "defaultMode", "streamEnabled",
                         "speakEnabled");
    Provider provider;
    double temperature = 0;
    qint64 maxTokens = 0;
    WritingMode defaultMode = WritingMode::normal;
    bool streamEnabled = true;
    bool speakEnabled = false;
    for (const json::Member member : value.toObject()) {
        switch (keys.indexOf(member.key)) {
        case 0:
            provider = decodeProvider(member.value);
            break;
        case 1:
            temperature = member.value.toDouble();
            break;
        case 2:
            maxTokens = member.value.toInt();
            break;
        case 3:
            defaultMode = decodeRawValue<WritingMode>(member.value);
            break;
        case 4:
            streamEnabled = member.value.toBool();
            break;
        case 5:
            speakEnabled = member.value.toBool();
            break;
        default:
            break;
        }
    }
    keys.requireAll();
    return AppSettings(std::move(provider), temperature, maxTokens, defaultMode, streamEnabled, speakEnabled);
}

QByteArray sessionsToJson(const QList<Session> &sessions, json::Style style)
{
    // Room for the worst case up front (three UTF-8 bytes per UTF-16 unit plus
    // keys, ids, dates and indentation) so that a long history is written
    // without regrowing the buffer; pages that stay unused are never touched.
    constexpr qsizetype recordOverhead = 256;
    qsizetype expected = 16;
    for (const Session &session : sessions) {
        expected += recordOverhead + session.title.size() * 3;
        if (const auto stored = session.messages.storedJson()) {
            // Kept compact: a quarter more for the layout put back.
            expected += qsizetype(stored->size()) * 5 / 4;
            continue;
        }
        for (const Message &message : session.messages) {
            expected += recordOverhead + message.text.size() * 3
                + (message.reasoning ? message.reasoning->size() * 3 : 0);
            for (const Attachment &attachment : message.attachments)
                expected
                    += recordOverhead + (attachment.fileName.size() + attachment.relativePath.size()) * 3;
        }
    }
    Writer out(style, expected);
    encode(out, sessions);
    return out.take();
}

QList<Session> sessionsFromJson(const QByteArray &utf8)
{
    QByteArray copy = utf8;
    return takeSessionsFromJson(copy);
}

namespace {

// Where a session's message list lies in the source while it stays text,
// and how many messages it holds.
struct StoredText
{
    qsizetype offset = -1; // -1: the list was read now
    size_t length = 0;
    qsizetype count = 0;
};

// What reading the sessions file found: the sessions, and for each its list.
struct SessionsText
{
    QList<Session> sessions;
    std::vector<StoredText> lists;
};

SessionsText readSessionsText(const QByteArray &source, const std::vector<std::string_view> &sessionTexts)
{
    const size_t count = sessionTexts.size();
    QList<Session> sessions;
    sessions.resize(qsizetype(count));
    std::vector<std::string_view> messageTexts(count);
    std::vector<MessageListCheck> checks(count);
    const auto readRange = [&](size_t from, size_t to) {
        json::ObjectScanner scanner;
        json::ReusableParser parser;
        for (size_t i = from; i < to; ++i) {
            // The session's own members, with its message list taken as text;
            // of two "messages" members the last counts, as in a full read.
            const auto takeText = [&messageTexts, i](const json::ShallowValue &value) {
                messageTexts[i] = value.toArrayText();
                return MessageList();
            };
            SessionFields fields;
            scanner.scanWithin(sessionTexts[i], [&](std::string_view key, const json::ShallowValue &value) {
                fields.take(key, value, takeText);
            });
            sessions[qsizetype(i)] = fields.finish();
            // Every message is checked, so that one bad message still makes
            // the whole list unreadable. The text lies within the padded source.
            checks[i] = checkMessageList(parser.parseWithin(messageTexts[i]));
        }
    };
    // In two halves at once where that pays: halves of the bytes, not of the
    // sessions, as conversations differ in length.
    size_t half = 0;
    while (half < count && sessionTexts[half].data() < source.constData() + source.size() / 2)
        ++half;
    if (platform::worthASecondThread(count))
        platform::runInParallel([&] { readRange(0, half); }, [&] { readRange(half, count); });
    else
        readRange(0, count);

    // Messages that lack an id or a time get new ones when read, which must
    // happen once, so such a list is read now. So is one that ends in
    // answers that never came, which are dropped. The rest stay text.
    std::vector<StoredText> lists(count);
    for (size_t i = 0; i < count; ++i) {
        if (checks[i].complete && !checks[i].endsUnanswered) {
            lists[i] = {qsizetype(messageTexts[i].data() - source.constData()), messageTexts[i].size(),
                        checks[i].count};
            continue;
        }
        QList<Message> messages = messagesFromJson(messageTexts[i]);
        while (!messages.isEmpty() && isUnanswered(messages.constLast()))
            messages.removeLast();
        sessions[qsizetype(i)].messages = MessageList(std::move(messages));
    }
    return {std::move(sessions), std::move(lists)};
}

} // namespace

QList<Session> takeSessionsFromJson(QByteArray &utf8)
{
    QByteArray source = json::Document::withPadding(utf8);
    // Each session's text is found first, so that the sessions can be read
    // in two halves at once with parsers sized for one session, not the file.
    // Should reading fail, utf8 still holds the bytes as they were.
    const std::vector<std::string_view> sessionTexts
        = json::arrayElementTexts(std::string_view(source.constData(), size_t(source.size())));
    SessionsText read = readSessionsText(source, sessionTexts);
    auto &[sessions, lists] = read;

    // The text is read: the lists are compacted one after another to the
    // front of the buffer, whose rest is given back. A history then holds
    // about a tenth less than its pretty file. Nothing from here on fails
    // for want of memory, so utf8 is given up only now.
    utf8 = QByteArray();
    char *const data = source.data(); // copies only when someone else still shares it
    qsizetype kept = 0;
    for (StoredText &list : lists) {
        if (list.offset < 0)
            continue;
        list.length = json::compactJson(data + kept, data + list.offset, list.length);
        list.offset = kept;
        kept += qsizetype(list.length);
    }
    source.truncate(kept);
    try {
        source.squeeze();
    } catch (const std::bad_alloc &) {
        // The rest stays allocated; nothing is lost.
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        const StoredText &list = lists[i];
        if (list.offset >= 0)
            sessions[qsizetype(i)].messages
                = MessageList::stored(source, list.offset, qsizetype(list.length), list.count);
    }
    return std::move(sessions);
}

std::optional<Session> firstSessionFromJsonHead(QByteArrayView head)
{
    try {
        const std::optional<std::string_view> element
            = json::firstArrayElementText(std::string_view(head.data(), size_t(head.size())));
        if (!element)
            return std::nullopt;
        // A list of that one conversation reads it exactly as the whole file would.
        QByteArray list;
        list.reserve(qsizetype(element->size()) + 2 + json::Document::paddingBytes);
        list.append('[').append(element->data(), qsizetype(element->size())).append(']');
        QList<Session> sessions = takeSessionsFromJson(list);
        if (sessions.size() != 1)
            return std::nullopt;
        return std::move(sessions.first());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QList<Message> messagesFromJson(std::string_view utf8)
{
    json::ReusableParser parser;
    return decodeMessageList(parser.parse(utf8));
}

QByteArray appSettingsToJson(const AppSettings &settings, json::Style style)
{
    Writer out(style);
    encode(out, settings);
    return out.take();
}

AppSettings appSettingsFromJson(const QByteArray &utf8)
{
    const json::Document document = json::Document::parse(utf8);
    return decodeAppSettings(document.root());
}

} // namespace korva
