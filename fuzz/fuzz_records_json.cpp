// Every JSON file a store reads: damaged text is refused with an exception
// (which the stores turn into the empty state), never a crash, and whatever
// decodes survives being written and read again unchanged. The first byte
// chooses the file kind.
#include "FuzzCheck.h"

#include "lists/RecordJson.h"
#include "prompts/MemoryItem.h"
#include "prompts/PersonaJson.h"
#include "prompts/WorldbookEntry.h"
#include "records/RecordsJson.h"
#include "usage/UsageRecord.h"

#include <QByteArray>

#include <cstdint>
#include <exception>

using namespace korva;

namespace {

template <typename Decode, typename Encode>
void roundTrip(const QByteArray &text, Decode decode, Encode encode)
{
    decltype(decode(text)) value;
    try {
        value = decode(text);
    } catch (const std::exception &) {
        return;
    }
    const QByteArray written = encode(value);
    FUZZ_CHECK(decode(written) == value);
    FUZZ_CHECK(encode(decode(written)) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 6) {
    case 0:
        roundTrip(text, sessionsFromJson, [](const QList<Session> &v) { return sessionsToJson(v); });
        break;
    case 1:
        roundTrip(text, appSettingsFromJson, [](const AppSettings &v) { return appSettingsToJson(v); });
        break;
    case 2:
        roundTrip(text, recordsFromJson<MemoryItem>, recordsToJson<MemoryItem>);
        break;
    case 3:
        roundTrip(text, personaFileFromJson, personaFileToJson);
        break;
    case 4:
        roundTrip(text, recordsFromJson<WorldbookEntry>, recordsToJson<WorldbookEntry>);
        break;
    case 5:
        roundTrip(text, recordsFromJson<UsageRecord>, recordsToJson<UsageRecord>);
        break;
    }
    return 0;
}
