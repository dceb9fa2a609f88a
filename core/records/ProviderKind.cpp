#include "records/ProviderKind.h"

#include <QStringList>

#include <iterator>

namespace korva {

namespace {
// Indexed by the enumerator's value.
const char *const rawValues[] = {"openaiCompatible", "deepSeek"};
} // namespace

QString rawValue(ProviderKind value)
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
std::optional<ProviderKind> fromRawValue<ProviderKind>(QAnyStringView raw)
{
    for (int i = 0; i < int(std::size(rawValues)); ++i) {
        if (raw == QLatin1StringView(rawValues[i]))
            return ProviderKind(i);
    }
    return std::nullopt;
}

template <>
const QList<ProviderKind> &allCases<ProviderKind>()
{
    static const QList<ProviderKind> cases{ProviderKind::openaiCompatible, ProviderKind::deepSeek};
    return cases;
}

} // namespace korva
