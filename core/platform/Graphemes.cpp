#include "platform/Graphemes.h"

#include <QTextBoundaryFinder>

namespace korva::platform {

namespace {

// Code units that never join a neighbour into one cluster (apart from CR LF):
// Latin-1 and the basic Latin blocks, CJK ideographs, CJK punctuation and
// full-width ASCII. Text made only of these is counted without the finder.
bool standsAlone(char16_t c)
{
    if (c < 0x300)
        return true;
    if (c >= 0x4E00 && c <= 0x9FFF)
        return true;
    if (c >= 0x3000 && c <= 0x303F)
        return c < 0x302A || c > 0x302F; // ideographic tone marks extend
    return c >= 0xFF01 && c <= 0xFF5E;
}

bool isSimple(QStringView text)
{
    for (QChar c : text) {
        if (!standsAlone(c.unicode()))
            return false;
    }
    return true;
}

bool isCrLf(QStringView text, qsizetype at)
{
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
}

// A regional indicator (half of a flag) starting at the code unit at.
bool isRegionalIndicatorAt(QStringView text, qsizetype at)
{
    return at >= 0 && at + 1 < text.size() && text[at].unicode() == 0xD83C && text[at + 1].unicode() >= 0xDDE6
        && text[at + 1].unicode() <= 0xDDFF;
}

// Walks the clusters of text that is not all standsAlone(). Flags are
// paired here rather than by Qt: Qt 6.4 misaligns the pairs of regional
// indicators that follow an emoji ("👍🇨🇳🇺🇸" gives 👍|🇨|🇳🇺|🇸). Pairs count from
// the start of their run, and nothing else joins a regional indicator.
class ClusterWalker
{
public:
    explicit ClusterWalker(QStringView text)
        : m_text(text)
        , m_finder(QTextBoundaryFinder::Grapheme, text.data(), text.size())
    { }

    // The end of the next cluster, or -1 after the last one.
    qsizetype next()
    {
        if (m_position >= m_text.size())
            return -1;
        qsizetype end;
        if (isRegionalIndicatorAt(m_text, m_position)) {
            end = m_position + (isRegionalIndicatorAt(m_text, m_position + 2) ? 4 : 2);
        } else {
            m_finder.setPosition(m_position);
            end = m_finder.toNextBoundary();
            if (end < 0)
                end = m_text.size();
            for (qsizetype at = m_position + 1; at < end; ++at) {
                if (isRegionalIndicatorAt(m_text, at)) {
                    end = at;
                    break;
                }
            }
        }
        m_position = end;
        return end;
    }

private:
    QStringView m_text;
    QTextBoundaryFinder m_finder;
    qsizetype m_position = 0;
};

// The code-unit offset after the first count clusters (or the length).
qsizetype offsetAfter(QStringView text, qsizetype count)
{
    if (count <= 0)
        return 0;
    if (isSimple(text)) {
        qsizetype at = 0;
        while (at < text.size() && count > 0) {
            at += isCrLf(text, at) ? 2 : 1;
            --count;
        }
        return at;
    }
    ClusterWalker walker(text);
    qsizetype at = 0;
    while (count > 0) {
        const qsizetype next = walker.next();
        if (next < 0)
            return text.size();
        at = next;
        --count;
    }
    return at;
}

} // namespace

qsizetype graphemeCount(QStringView text)
{
    if (isSimple(text)) {
        qsizetype count = text.size();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (isCrLf(text, i))
                --count;
        }
        return count;
    }
    ClusterWalker walker(text);
    qsizetype count = 0;
    while (walker.next() > 0)
        ++count;
    return count;
}

QString graphemePrefix(QStringView text, qsizetype count)
{
    return text.first(offsetAfter(text, count)).toString();
}

QString graphemeSuffix(QStringView text, qsizetype count)
{
    const qsizetype total = graphemeCount(text);
    if (count >= total)
        return text.toString();
    return text.sliced(offsetAfter(text, total - count)).toString();
}

} // namespace korva::platform
