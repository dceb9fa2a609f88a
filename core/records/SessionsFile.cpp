#include "records/SessionsFile.h"

#include "records/RecordsJson.h"

#include "platform/AtomicFile.h"
#include "platform/WriteFailure.h"

#include <cerrno>
#include <exception>

namespace korva {

namespace {

// Big enough that writes are few, small enough that the buffer is never a
// large allocation of its own.
constexpr qsizetype pieceBytes = qsizetype(1) << 20;

} // namespace

QString writeSessionsFile(const QString &path, const QList<Session> &sessions)
{
    platform::AtomicFileWriter file(path);
    try {
        json::Writer out(
            json::Style::pretty, [&file](QByteArrayView piece) { file.append(piece); }, pieceBytes);
        out.beginArray();
        for (const Session &session : sessions) {
            encode(out, session);
            // Once a write has failed the rest is not worth encoding.
            if (file.failed())
                break;
        }
        out.endArray();
        out.flush();
    } catch (const std::exception &) {
        return platform::encodeFailure(path);
    }
    if (!file.commit())
        return platform::writeFailure(path, errno);
    return {};
}

} // namespace korva
