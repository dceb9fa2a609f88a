// Character cards and lorebooks, as JSON or as PNG text chunks: any bytes
// end in records or in a failure with a text, never a crash; no blank entry
// comes in; and what comes in survives our own export and import unchanged.
#include "FuzzCheck.h"

#include "exchange/CharacterCardWriter.h"
#include "exchange/RolePlayImporter.h"
#include "exchange/WorldInfoWriter.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <variant>

using namespace korva;

namespace {

QStringList entryLines(const QList<WorldbookEntry> &entries)
{
    QStringList lines;
    for (const WorldbookEntry &entry : entries) {
        FUZZ_CHECK(!entry.isBlank() && !entry.id.isNull() && entry.order >= 0);
        lines << entry.keys.join(QChar(0x1f)) + QChar(0x1e) + entry.content + QChar(0x1e)
                + QString::number(entry.enabled) + QChar(0x1e) + QString::number(entry.order);
    }
    return lines;
}

QStringList cardLines(const PersonaCard &card)
{
    return {card.name,     card.selfIntro, card.personality,  card.scene,
            card.greeting, card.examples,  card.speechHabits, card.neverSay};
}

void checkLorebook(const LorebookImport &book)
{
    const QStringList lines = entryLines(book.entries);
    const LorebookResult again = lorebookFromBytes(worldInfoJson(book.entries));
    FUZZ_CHECK(std::holds_alternative<LorebookImport>(again));
    FUZZ_CHECK(entryLines(std::get<LorebookImport>(again).entries) == lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const CardResult card = cardFromBytes(bytes);
    if (const auto *failure = std::get_if<RolePlayImportFailure>(&card)) {
        FUZZ_CHECK(!failure->description().isEmpty());
    } else {
        const CardImport &read = std::get<CardImport>(card);
        FUZZ_CHECK(read.greetingsLeftOut >= 0 && read.fieldsLeftOut >= 0);
        const CardResult again = cardFromBytes(characterCardV2(read.card));
        FUZZ_CHECK(std::holds_alternative<CardImport>(again));
        FUZZ_CHECK(cardLines(std::get<CardImport>(again).card) == cardLines(read.card));
        checkLorebook(read.lorebook);
    }

    const LorebookResult book = lorebookFromBytes(bytes);
    if (const auto *failure = std::get_if<RolePlayImportFailure>(&book))
        FUZZ_CHECK(!failure->description().isEmpty());
    else
        checkLorebook(std::get<LorebookImport>(book));
    return 0;
}
