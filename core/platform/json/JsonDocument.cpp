#include "platform/json/JsonDocument.h"

#include "platform/json/JsonError.h"
#include "platform/json/SimdjsonHandle.h"

#include <QFile>

namespace korva::json {

static_assert(Document::paddingBytes >= simdjson::SIMDJSON_PADDING);

struct Document::Impl
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
};

Document::Document(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;
Document::~Document() = default;

Document Document::parse(const QByteArray &utf8)
{
    auto impl = std::make_unique<Impl>();
    const bool hasPadding = utf8.capacity() - utf8.size() >= paddingBytes;
    // Empty arrays have no storage of their own to read from.
    const char *data = utf8.isNull() ? "" : utf8.constData();
    const auto result = impl->parser.parse(data, size_t(utf8.size()), !hasPadding || utf8.isNull());
    if (result.error())
        throw DecodeError(QStringLiteral("不是有效的 JSON：%1")
                              .arg(QString::fromLatin1(simdjson::error_message(result.error()))));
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

Value Document::root() const
{
    return Value(detail::toHandle(d->root));
}

} // namespace korva::json
