#include "records/AttachmentKind.h"

#include <QStringList>

#include <iterator>

namespace korva {

namespace {
// Indexed by the enumerator's value.
const char *const rawValues[] = {"image", "file"};
} // namespace

QString rawValue(AttachmentKind value)
{
    // Built once; copies share the text, so writing a file allocates nothing here.
    static const QStringList texts = [] {
        QStringList list;
        for (const char *raw : rawValues)
            list << QString::fromLatin1(raw);
        return list;
    }();
    return texts[int(value)];
}

template <>
std::optional<AttachmentKind> fromRawValue<AttachmentKind>(QAnyStringView raw)
{
    for (int i = 0; i < int(std::size(rawValues)); ++i) {
        if (raw == QLatin1StringView(rawValues[i]))
            return AttachmentKind(i);
    }
    return std::nullopt;
}

template <>
const QList<AttachmentKind> &allCases<AttachmentKind>()
{
    static const QList<AttachmentKind> cases{AttachmentKind::image, AttachmentKind::file};
    return cases;
}

} // namespace korva
