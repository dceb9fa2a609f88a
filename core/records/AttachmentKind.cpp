#include "records/AttachmentKind.h"

namespace korva {

namespace {
const detail::RawValueTable<AttachmentKind, 2> &table()
{
    static const detail::RawValueTable<AttachmentKind, 2> instance({"image", "file"});
    return instance;
}
} // namespace

QString rawValue(AttachmentKind value)
{
    return table().text(value);
}

template <>
std::optional<AttachmentKind> fromRawValue<AttachmentKind>(QAnyStringView raw)
{
    return table().find(raw);
}

template <>
const QList<AttachmentKind> &allCases<AttachmentKind>()
{
    return table().cases();
}

} // namespace korva
