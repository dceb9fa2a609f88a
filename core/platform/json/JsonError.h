#pragma once

#include <QString>

#include <stdexcept>

namespace korva::json {

// Base of the JSON layer's failures. The message is for developers and
// tests; stores catch these and fall back, the importer maps them to its
// own texts.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    QString message() const;
};

// The text is not JSON, or the JSON does not have the expected shape.
class DecodeError : public Error
{
public:
    using Error::Error;
};

// The error for text that is not JSON at all; `detail` is the parser's own.
DecodeError notJsonError(const QString &detail);

// A value cannot be written as JSON (e.g. a NaN number).
class EncodeError : public Error
{
public:
    using Error::Error;
};

} // namespace korva::json
