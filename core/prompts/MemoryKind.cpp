#include "prompts/MemoryKind.h"

namespace korva {

namespace {

struct KindText
{
    MemoryKind kind;
    const char16_t *raw;
    const char16_t *label;
};

constexpr KindText kKindTexts[] = {
    {MemoryKind::character, u"character", u"人物"},   {MemoryKind::world, u"world", u"世界观"},
    {MemoryKind::style, u"style", u"文风"},           {MemoryKind::plot, u"plot", u"剧情"},
    {MemoryKind::preference, u"preference", u"偏好"}, {MemoryKind::other, u"other", u"设定"},
};

const KindText &textsOf(MemoryKind kind)
{
    return kKindTexts[static_cast<int>(kind)];
}

} // namespace

template <>
const QList<MemoryKind> &allCases<MemoryKind>()
{
    static const QList<MemoryKind> kinds = [] {
        QList<MemoryKind> all;
        for (const KindText &text : kKindTexts)
            all.append(text.kind);
        return all;
    }();
    return kinds;
}

QString rawValue(MemoryKind kind)
{
    return QString::fromUtf16(textsOf(kind).raw);
}

template <>
std::optional<MemoryKind> fromRawValue<MemoryKind>(QAnyStringView raw)
{
    for (const KindText &text : kKindTexts) {
        if (raw == QStringView(text.raw))
            return text.kind;
    }
    return std::nullopt;
}

QString label(MemoryKind kind)
{
    return QString::fromUtf16(textsOf(kind).label);
}

} // namespace korva
