#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonWriter.h"

namespace korva::json {
struct Document::Impl {};
Document::Document(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;
Document::~Document() = default;
Document Document::parse(const QByteArray &) { throw DecodeError(QStringLiteral("todo")); }
Document Document::fromFile(const QString &) { throw DecodeError(QStringLiteral("todo")); }
Value Document::root() const { return Value({}); }
Type Value::type() const { return Type::null; }
bool Value::isInteger() const { return false; }
bool Value::toBool() const { return false; }
qint64 Value::toInt() const { return 0; }
double Value::toDouble() const { return 0; }
QString Value::toString() const { return {}; }
std::string_view Value::toUtf8() const { return {}; }
QUuid Value::toUuid() const { return {}; }
QDateTime Value::toDateTime() const { return {}; }
Object Value::toObject() const { return Object(m_handle); }
Array Value::toArray() const { return Array(m_handle); }
Member Object::Iterator::operator*() const { return {{}, Value(m_handle)}; }
Object::Iterator &Object::Iterator::operator++() { return *this; }
std::optional<Value> Object::find(std::string_view) const { return {}; }
Value Object::at(std::string_view) const { return Value(m_handle); }
qsizetype Object::size() const { return 0; }
Object::Iterator Object::begin() const { return Iterator(m_handle); }
Object::Iterator Object::end() const { return Iterator(m_handle); }
Value Array::Iterator::operator*() const { return Value(m_handle); }
Array::Iterator &Array::Iterator::operator++() { return *this; }
qsizetype Array::size() const { return 0; }
Array::Iterator Array::begin() const { return Iterator(m_handle); }
Array::Iterator Array::end() const { return Iterator(m_handle); }

Writer::Writer(Style style, qsizetype) : m_style(style) {}
void Writer::beginObject() {}
void Writer::endObject() {}
void Writer::beginArray() {}
void Writer::endArray() {}
void Writer::key(std::string_view) {}
void Writer::string(QStringView) {}
void Writer::utf8String(std::string_view) {}
void Writer::integer(qint64) {}
void Writer::number(double) {}
void Writer::boolean(bool) {}
void Writer::null() {}
void Writer::uuid(const QUuid &) {}
void Writer::dateTime(const QDateTime &) {}
QByteArray Writer::take() { return {}; }
} // namespace korva::json
