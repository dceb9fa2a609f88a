#include "prompts/MemoryStore.h"

#include "prompts/MemoryPrompt.h"
#include "prompts/PromptBlocks.h"

namespace korva {

MemoryStore::MemoryStore(const std::optional<QString> &folder, QObject *parent)
    : RecordStore(folder, QStringLiteral("memory.json"), QStringLiteral("korva.memory"), nullptr, parent)
{
    startWith(loadRecords().value_or(QList<MemoryItem>()));
}

QStringList MemoryStore::activeLines() const
{
    return MemoryPrompt::activeLines(items());
}

QString MemoryStore::promptBlock() const
{
    return MemoryPrompt::block(activeLines());
}

QString MemoryStore::systemPrompt(const QString &basedOn) const
{
    return appendBlock(basedOn, promptBlock());
}

} // namespace korva
