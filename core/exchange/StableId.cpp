#include "exchange/StableId.h"

#include "platform/UuidText.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace korva::SessionImporter {

namespace {

constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
constexpr std::uint64_t goldenRatioIncrement = 0x9e3779b97f4a7c15ULL;

std::uint64_t fnv1a(const QByteArray &bytes, std::uint64_t hash)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= fnvPrime;
    }
    return hash;
}

void putBigEndian(std::uint64_t value, char *out)
{
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
}

} // namespace

QUuid stableID(QStringView key)
{
    if (const auto uuid = platform::parseUuidText(key))
        return *uuid;

    const QByteArray bytes = key.toUtf8();
    const std::uint64_t first = fnv1a(bytes, fnvOffsetBasis);
    const std::uint64_t second = fnv1a(bytes, first) + goldenRatioIncrement;

    QByteArray raw(16, '\0');
    putBigEndian(first, raw.data());
    putBigEndian(second, raw.data() + 8);
    raw[6] = static_cast<char>((static_cast<unsigned char>(raw[6]) & 0x0f) | 0x40);
    raw[8] = static_cast<char>((static_cast<unsigned char>(raw[8]) & 0x3f) | 0x80);
    return QUuid::fromRfc4122(raw);
}

} // namespace korva::SessionImporter
