#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace korva::fuzz {

// A fuzzer's input read as a stream and the sizes of the reads it arrives
// in: the first byte says how many sizes follow (0–7), each next byte is one
// size (1–16), and the rest is the stream. Needs at least one byte.
struct ChunkedInput
{
    QList<int> chunkSizes;
    QByteArray bytes;
};

inline ChunkedInput chunkedInput(const uint8_t *data, size_t size)
{
    ChunkedInput input;
    const size_t sizeCount = qMin<size_t>(data[0] % 8, size - 1);
    for (size_t i = 0; i < sizeCount; ++i)
        input.chunkSizes.append(1 + data[1 + i] % 16);
    input.bytes
        = QByteArray(reinterpret_cast<const char *>(data + 1 + sizeCount), qsizetype(size - 1 - sizeCount));
    return input;
}

} // namespace korva::fuzz
