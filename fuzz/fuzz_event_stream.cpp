// The event-stream reader over bytes cut into random chunks: the lines, and
// what each line says, must not depend on where the network split them, nor
// must the refusal of a line that is too long.
// The first bytes of the input choose the chunk sizes; the rest is the stream.
#include "ChunkedInput.h"
#include "FuzzCheck.h"

#include "client/EventLine.h"
#include "client/EventLineReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

using namespace korva;

namespace {

struct Read
{
    QList<QByteArray> lines;
    QList<QString> pieces;
    bool done = false;
    bool lineTooLong = false;

    bool take(QByteArrayView line)
    {
        lines.append(line.toByteArray());
        const EventLine event = readEventLine(line);
        if (event.kind == EventLine::Kind::piece) {
            FUZZ_CHECK(!event.piece.isEmpty());
            pieces.append(event.piece);
        }
        done = done || event.kind == EventLine::Kind::done;
        return true;
    }
};

// Lines longer than this are refused in the limited reads, so that short
// inputs reach the limit too.
constexpr qsizetype smallLineLimit = 64;

Read readInChunks(const QByteArray &stream, const QList<int> &chunkSizes, bool limited = false)
{
    Read read;
    EventLineReader reader = limited ? EventLineReader(smallLineLimit) : EventLineReader();
    const auto take = [&read](QByteArrayView line) { return read.take(line); };
    qsizetype at = 0;
    for (qsizetype i = 0; at < stream.size(); ++i) {
        const qsizetype size = chunkSizes.isEmpty() ? stream.size() : chunkSizes.at(i % chunkSizes.size());
        const qsizetype length = qMin(size, stream.size() - at);
        // Each read in a buffer of its own, so reading past it shows.
        const QByteArray chunk = stream.mid(at, length);
        const EventLineReader::Fed fed = reader.feed(chunk, take);
        FUZZ_CHECK(fed != EventLineReader::Fed::stopped);
        if (fed == EventLineReader::Fed::lineTooLong) {
            FUZZ_CHECK(limited);
            read.lineTooLong = true;
            return read;
        }
        at += length;
    }
    FUZZ_CHECK(reader.finish(take) == EventLineReader::Fed::more);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const fuzz::ChunkedInput input = fuzz::chunkedInput(data, size);
    const QList<int> &chunkSizes = input.chunkSizes;
    const QByteArray &stream = input.bytes;

    const Read whole = readInChunks(stream, {});
    const Read byByte = readInChunks(stream, {1});
    const Read chunked = readInChunks(stream, chunkSizes);
    FUZZ_CHECK(whole.lines == byByte.lines);
    FUZZ_CHECK(whole.lines == chunked.lines);
    FUZZ_CHECK(whole.pieces == chunked.pieces);
    FUZZ_CHECK(whole.done == chunked.done);
    for (const QByteArray &line : whole.lines)
        FUZZ_CHECK(!line.isEmpty() && !line.contains('\n') && !line.contains('\r'));

    // With a line limit, a long line is refused wherever the reads were cut.
    const Read limitedWhole = readInChunks(stream, {}, true);
    const Read limitedChunked = readInChunks(stream, chunkSizes, true);
    FUZZ_CHECK(limitedWhole.lines == limitedChunked.lines);
    FUZZ_CHECK(limitedWhole.lineTooLong == limitedChunked.lineTooLong);
    for (const QByteArray &line : limitedWhole.lines)
        FUZZ_CHECK(line.size() <= smallLineLimit);
    return 0;
}
