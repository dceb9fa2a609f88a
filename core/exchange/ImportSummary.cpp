#include "exchange/ImportSummary.h"

namespace korva {

ImportSummary::ImportSummary(QList<Session> imported, qint64 parsedSessions, qint64 skippedDuplicates,
                             qint64 skippedInvalid, qint64 skippedMessages, QString format,
                             QString sourceName)
    : imported(std::move(imported))
    , parsedSessions(parsedSessions)
    , skippedDuplicates(skippedDuplicates)
    , skippedInvalid(skippedInvalid)
    , skippedMessages(skippedMessages)
    , format(std::move(format))
    , sourceName(std::move(sourceName))
{ }

qint64 ImportSummary::messageCount() const
{
    qint64 count = 0;
    for (const Session &session : imported)
        count += session.messages.size();
    return count;
}

} // namespace korva
