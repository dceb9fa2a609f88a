#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QStringView>
#include <QUuid>

#include <functional>
#include <string_view>
#include <vector>

namespace korva::json {

enum class Style {
    compact, // no white space at all
    pretty // one member or element per line, two-space indent
};

// Streams JSON text into a QByteArray. The caller writes keys in the order
// the file wants (our records write them sorted). Strings are written as
// UTF-8 with only quote, backslash and control characters escaped.
//
//   Writer w(Style::pretty);
//   w.beginObject(); w.key("id"); w.uuid(id); w.endObject();
//   QByteArray bytes = w.take();
class Writer
{
public:
    using Sink = std::function<void(QByteArrayView)>;

    explicit Writer(Style style = Style::compact, qsizetype expectedBytes = 0);
    // Hands the text on to `sink` whenever a piece of about `pieceBytes` has
    // gathered, so that however long the text, the writer holds one piece
    // (or one longer string); flush() hands on the rest.
    Writer(Style style, Sink sink, qsizetype pieceBytes);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The next value is the member of this name in the current object.
    void key(std::string_view name);

    void string(QStringView text);
    void utf8String(std::string_view utf8);
    void integer(qint64 number);
    // Shortest text that reads back as the same double. NaN and infinities
    // throw EncodeError.
    void number(double number);
    void boolean(bool value);
    void null();
    // 36 characters, upper case, hyphenated.
    void uuid(const QUuid &id);
    // "2025-03-14T09:30:05Z": UTC, whole seconds.
    void dateTime(const QDateTime &instant);

    // JSON text written as it stands, as the next value. For text this
    // writer made earlier in the same style at the same depth, so that the
    // whole stays tidy.
    void verbatim(std::string_view jsonText);
    // JSON text without whitespace between its tokens (compactJson's
    // form) as the next value, laid out in this writer's style at its depth:
    // what writing the same value piece by piece gives.
    void verbatimCompact(std::string_view compactJson);

    Style style() const { return m_style; }
    // How many arrays and objects are open.
    int depth() const { return int(m_empty.size()); }

    // The text written so far; the writer starts afresh.
    QByteArray take();
    // Hands the text written so far to the sink; the writer goes on where
    // it stands, inside the same arrays and objects.
    void flush();

private:
    char *reserve(qsizetype bytes);
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void newline();
    void newlineAt(std::size_t depth);

    QByteArray m_buffer; // m_size bytes used, the rest is scratch
    qsizetype m_size = 0;
    Style m_style;
    Sink m_sink;
    // One entry per open container: true until its first element is written.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
};

} // namespace korva::json
