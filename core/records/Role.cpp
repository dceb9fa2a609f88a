#include "records/Role.h"

#include <QStringList>

#include <iterator>

namespace korva {

namespace {
// Indexed by the enumerator's value.
const char *const rawValues[] = {"user", "assistant", "system"};
} // namespace

QString rawValue(Role value)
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
std::optional<Role> fromRawValue<Role>(QAnyStringView raw)
{
    for (int i = 0; i < int(std::size(rawValues)); ++i) {
        if (raw == QLatin1StringView(rawValues[i]))
            return Role(i);
    }
    return std::nullopt;
}

template <>
const QList<Role> &allCases<Role>()
{
    static const QList<Role> cases{Role::user, Role::assistant, Role::system};
    return cases;
}

} // namespace korva
