#include "records/Role.h"

namespace korva {

namespace {
const detail::RawValueTable<Role, 3> &table()
{
    static const detail::RawValueTable<Role, 3> instance({"user", "assistant", "system"});
    return instance;
}
} // namespace

QString rawValue(Role value)
{
    return table().text(value);
}

template <>
std::optional<Role> fromRawValue<Role>(QAnyStringView raw)
{
    return table().find(raw);
}

template <>
const QList<Role> &allCases<Role>()
{
    return table().cases();
}

} // namespace korva
