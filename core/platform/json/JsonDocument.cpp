#include "platform/json/JsonDocument.h"

#include "platform/json/JsonError.h"
#include "platform/json/LargePages.h"
#include "platform/json/SimdjsonHandle.h"

#include <QFile>

namespace korva::json {

static_assert(Document::paddingBytes >= simdjson::SIMDJSON_PADDING);

struct Document::Impl
{
    simdjson::dom::parser parser;
    simdjson::dom::document document;
    simdjson::dom::element root;
};

Document::Document(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{ }

Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;
Document::~Document() = default;

namespace {

// Sizes the document for the text up front so that its two large buffers
// (the tape and the unescaped strings) can be backed by huge pages.
void prepareForLargeText(simdjson::dom::document &document, size_t length)
{
    constexpr size_t largeText = 4 * 1024 * 1024;
    if (length < largeText || document.allocate(length) != simdjson::SUCCESS)
        return;
    const size_t tapeWords = SIMDJSON_ROUNDUP_N(length + 3, 64);
    const size_t stringBytes = SIMDJSON_ROUNDUP_N(5 * length / 3 + simdjson::SIMDJSON_PADDING, 64);
    detail::adviseLargePages(document.tape.get(), tapeWords * sizeof(uint64_t));
    detail::adviseLargePages(document.string_buf.get(), stringBytes);
}

} // namespace

Document Document::parse(const QByteArray &utf8)
{
    auto impl = std::make_unique<Impl>();
    prepareForLargeText(impl->document, size_t(utf8.size()));
    const bool hasPadding = utf8.capacity() - utf8.size() >= paddingBytes;
    // Empty arrays have no storage of their own to read from.
    const char *data = utf8.isNull() ? "" : utf8.constData();
    const auto result
        = impl->parser.parse_into_document(impl->document, reinterpret_cast<const uint8_t *>(data),
                                           size_t(utf8.size()), !hasPadding || utf8.isNull());
    if (result.error())
        throw notJsonError(QString::fromLatin1(simdjson::error_message(result.error())));
    impl->root = result.value_unsafe();
    return Document(std::move(impl));
}

Document Document::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DecodeError(QStringLiteral("无法读取文件"));
    const qint64 expected = file.size();
    QByteArray bytes;
    bytes.reserve(expected + paddingBytes);
    bytes.resize(expected);
    detail::adviseLargePages(bytes.data(), size_t(expected));
    qint64 done = 0;
    while (done < expected) {
        const qint64 count = file.read(bytes.data() + done, expected - done);
        if (count < 0)
            throw DecodeError(QStringLiteral("无法读取文件"));
        if (count == 0)
            break;
        done += count;
    }
    bytes.truncate(done);
    // A file that grew while we read it: take the rest the ordinary way.
    if (!file.atEnd())
        bytes += file.readAll();
    return parse(bytes);
}

QByteArray Document::withPadding(const QByteArray &utf8)
{
    if (utf8.capacity() - utf8.size() >= paddingBytes)
        return utf8;
    QByteArray padded;
    padded.reserve(utf8.size() + paddingBytes);
    padded.append(utf8);
    return padded;
}

Value Document::root() const
{
    return Value(detail::toHandle(d->root));
}

} // namespace korva::json
