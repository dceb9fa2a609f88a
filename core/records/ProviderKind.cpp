#include "records/ProviderKind.h"

namespace korva {

namespace {
const detail::RawValueTable<ProviderKind, 2> &table()
{
    static const detail::RawValueTable<ProviderKind, 2> instance({"openaiCompatible", "deepSeek"});
    return instance;
}
} // namespace

QString rawValue(ProviderKind value)
{
    return table().text(value);
}

template <>
std::optional<ProviderKind> fromRawValue<ProviderKind>(QAnyStringView raw)
{
    return table().find(raw);
}

template <>
const QList<ProviderKind> &allCases<ProviderKind>()
{
    return table().cases();
}

} // namespace korva
