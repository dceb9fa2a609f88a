// Names from outside (a picked file, a conversation title) made into names of
// files: never a path out of the folder, never an empty name, never a
// control character.
#include "FuzzCheck.h"

#include "exchange/MarkdownExporter.h"
#include "records/Attachments.h"
#include "records/Session.h"

#include <QString>

#include <cstdint>

using namespace korva;

namespace {

void checkFileName(const QString &name)
{
    FUZZ_CHECK(!name.isEmpty());
    FUZZ_CHECK(!name.contains(u'/'));
    FUZZ_CHECK(!name.contains(QChar(0)));
    for (const QChar c : name)
        FUZZ_CHECK(c.category() != QChar::Other_Control);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // The fallback extension is ours (by the kind of file), never the user's.
    static const QStringList fallbacks
        = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bin"), QString()};
    const QString fallback = fallbacks.at(size % fallbacks.size());
    const QString name = raw;

    const QString shown = Attachments::sanitize(name, fallback);
    // Only shown (the copy itself is named by its id), yet as safe as a file name.
    checkFileName(shown);

    Session session = Session::makeNew(WritingMode::normal);
    session.title = raw;
    const QString exported = MarkdownExporter::fileName(session);
    checkFileName(exported);
    FUZZ_CHECK(exported != QLatin1String(".") && exported != QLatin1String(".."));
    FUZZ_CHECK(exported.endsWith(QLatin1String(".md")));
    return 0;
}
