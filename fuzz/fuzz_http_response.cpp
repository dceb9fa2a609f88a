// The HTTP response reader over bytes cut into random chunks: the head, the
// decoded body and any refusal must not depend on where the network split
// the bytes, and nothing read may outgrow what arrived.
// The first bytes of the input choose the chunk sizes; the rest is the
// response, read once as it ends and once with the connection closing.
#include "ChunkedInput.h"
#include "FuzzCheck.h"

#include "client/HttpResponseParser.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

using namespace korva;

namespace {

struct Read
{
    HttpResponseParser::Stage stage;
    HttpResponseParser::Fault fault;
    int status;
    QByteArray body;
};

Read readInChunks(const QByteArray &response, const QList<int> &chunkSizes, bool closed)
{
    HttpResponseParser parser;
    QByteArray body;
    qsizetype at = 0;
    for (qsizetype i = 0; at < response.size(); ++i) {
        const qsizetype size = chunkSizes.isEmpty() ? response.size() : chunkSizes.at(i % chunkSizes.size());
        const qsizetype length = qMin(size, response.size() - at);
        // Each read in a buffer of its own, so reading past it shows.
        const QByteArray chunk = response.mid(at, length);
        parser.feed(chunk, body);
        at += length;
    }
    if (closed)
        parser.finishAtClose();
    return {parser.stage(), parser.fault(), parser.hasHead() ? parser.status() : 0, body};
}

void checkSame(const Read &a, const Read &b)
{
    FUZZ_CHECK(a.stage == b.stage);
    FUZZ_CHECK(a.fault == b.fault);
    FUZZ_CHECK(a.status == b.status);
    FUZZ_CHECK(a.body == b.body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const fuzz::ChunkedInput input = fuzz::chunkedInput(data, size);
    const QList<int> &chunkSizes = input.chunkSizes;
    const QByteArray &response = input.bytes;

    for (const bool closed : {false, true}) {
        const Read whole = readInChunks(response, {}, closed);
        checkSame(whole, readInChunks(response, {1}, closed));
        checkSame(whole, readInChunks(response, chunkSizes, closed));
        FUZZ_CHECK(whole.body.size() <= response.size());
        FUZZ_CHECK((whole.stage == HttpResponseParser::Stage::failed)
                   == (whole.fault != HttpResponseParser::Fault::none));
        if (closed)
            FUZZ_CHECK(whole.stage == HttpResponseParser::Stage::complete
                       || whole.stage == HttpResponseParser::Stage::failed);
        if (whole.status != 0)
            FUZZ_CHECK(whole.status >= 100 && whole.status <= 999);
    }
    return 0;
}
