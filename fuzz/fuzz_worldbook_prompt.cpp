// The worldbook block of a scene from any entries and any scene text: never
// a crash, only enabled entries that are hit, and within the budget.
// Input: a worldbook file, a 0 byte, the scene text.
#include "FuzzCheck.h"

#include "lists/RecordJson.h"
#include "platform/Graphemes.h"
#include "prompts/WorldbookEntry.h"
#include "prompts/WorldbookPrompt.h"

#include <QByteArray>

#include <cstdint>
#include <exception>

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\0');
    if (cut < 0)
        return 0;
    QList<WorldbookEntry> entries;
    try {
        entries = recordsFromJson<WorldbookEntry>(input.left(cut));
    } catch (const std::exception &) {
        return 0;
    }
    const QString scene = QString::fromUtf8(input.mid(cut + 1));
    const int depth = entries.isEmpty() ? 4 : int(entries.first().order % 12) - 1;
    const QString window = WorldbookPrompt::scanWindow(scene, depth);
    QList<WorldbookEntry> hit;
    for (const WorldbookEntry &entry : entries) {
        if (entry.enabled && entry.matches(window))
            hit.append(entry);
    }
    const QStringList contents = WorldbookPrompt::fitBudget(hit);
    qsizetype characters = 0;
    for (const QString &content : contents) {
        FUZZ_CHECK(!content.isEmpty());
        characters += platform::graphemeCount(content);
    }
    FUZZ_CHECK(characters <= WorldbookPrompt::defaultCharBudget);
    const QString block = WorldbookPrompt::block(contents);
    FUZZ_CHECK(block.isEmpty() == contents.isEmpty());
    return 0;
}
