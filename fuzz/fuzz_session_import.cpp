// Foreign export files: any bytes end in conversations or in a failure with
// a text, never a crash, and importing the result again finds only twins.
#include "FuzzCheck.h"

#include "exchange/SessionImporter.h"

#include <QByteArray>

#include <cstdint>
#include <variant>

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ImportResult result = SessionImporter::parse(bytes, {}, QStringLiteral("fuzz.json"));
    if (const auto *failure = std::get_if<ImportFailure>(&result)) {
        FUZZ_CHECK(!failure->errorDescription().isEmpty());
        return 0;
    }
    const ImportSummary &summary = std::get<ImportSummary>(result);
    for (const Session &session : summary.imported)
        FUZZ_CHECK(!session.id.isNull());
    // The same file once more, over what it gave: nothing new comes in.
    const ImportResult again = SessionImporter::parse(bytes, summary.imported, QStringLiteral("fuzz.json"));
    if (const auto *second = std::get_if<ImportSummary>(&again))
        FUZZ_CHECK(second->imported.isEmpty());
    return 0;
}
