#pragma once

#include "platform/json/JsonValue.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace korva::json {

// A parsed JSON text. Values taken from root() point into the document and
// must not outlive it. Input must be valid UTF-8.
class Document
{
public:
    // Throws DecodeError when the text is not JSON. The bytes are read in
    // place when they have paddingBytes of spare capacity, else copied once.
    static Document parse(const QByteArray &utf8);
    // Reads the whole file with the padding the parser wants. Throws
    // DecodeError when the file cannot be read or is not JSON.
    static Document fromFile(const QString &path);

    static constexpr qsizetype paddingBytes = 64;
    // The bytes with paddingBytes of spare capacity, for the readers that
    // work in place: shared when they have it, else copied once.
    static QByteArray withPadding(const QByteArray &utf8);

    Value root() const;

    Document(Document &&) noexcept;
    Document &operator=(Document &&) noexcept;
    ~Document();

private:
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace korva::json
