#include "records/WritingMode.h"

#include <QStringList>

#include <iterator>

namespace korva {

namespace {

struct ModeInfo
{
    const char *rawValue;
    const char16_t *label;
    double temperature;
};

// Indexed by the enumerator's value.
const ModeInfo modes[] = {
    {"normal", u"普通", 0.8},
    {"expert", u"专家", 0.5},
    {"deep", u"深度思考", 0.3},
    {"search", u"智能搜索", 0.4},
};

} // namespace

QString rawValue(WritingMode mode)
{
    // Built once; copies share the text, so writing a file allocates nothing here.
    static const QStringList texts = [] {
        QStringList list;
        for (const ModeInfo &info : modes)
            list << QString::fromLatin1(info.rawValue);
        return list;
    }();
    return texts[int(mode)];
}

QString label(WritingMode mode)
{
    return QString::fromUtf16(modes[int(mode)].label);
}

double temperature(WritingMode mode)
{
    return modes[int(mode)].temperature;
}

template <>
std::optional<WritingMode> fromRawValue<WritingMode>(QAnyStringView raw)
{
    for (int i = 0; i < int(std::size(modes)); ++i) {
        if (raw == QLatin1StringView(modes[i].rawValue))
            return WritingMode(i);
    }
    return std::nullopt;
}

template <>
const QList<WritingMode> &allCases<WritingMode>()
{
    static const QList<WritingMode> cases{WritingMode::normal, WritingMode::expert, WritingMode::deep,
                                          WritingMode::search};
    return cases;
}

} // namespace korva
