#include "TextBlocks.h"

#include <algorithm>

namespace korva {

namespace {

bool isSentenceEnd(QChar c)
{
    switch (c.unicode()) {
    case u'。':
    case u'！':
    case u'？':
    case u'；':
    case u'.':
    case u'!':
    case u'?':
    case u';':
        return true;
    default:
        return false;
    }
}

// Whether a block may start at `at`, neither inside a character nor before
// the mark or punctuation that belongs to what precedes it.
bool startsFreshly(const QString &text, qsizetype at)
{
    const QChar next = text.at(at);
    return !text.at(at - 1).isHighSurrogate() && !next.isLowSurrogate() && !next.isMark() && !next.isPunct();
}

qsizetype commonPrefixLength(const QString &a, const QString &b)
{
    const qsizetype length = std::min(a.size(), b.size());
    return std::mismatch(a.constData(), a.constData() + length, b.constData()).first - a.constData();
}

} // namespace

TextBlocks::TextBlocks(QObject *parent)
    : LiveListModel(parent)
    , m_blocks{Block{}}
{ }

QList<TextBlocks::Block> TextBlocks::split(const QString &text, qsizetype start)
{
    QList<Block> blocks;
    // A block ends at `at` only once the character there is known: what
    // follows the end decides where it ends, and appending must not move it.
    for (qsizetype at = start; at < text.size(); ++at) {
        const qsizetype length = at - start;
        if (length >= targetLength && text.at(at) == u'\n') {
            blocks.append({start, length});
            start = at + 1;
        } else if ((length >= sentenceLength && isSentenceEnd(text.at(at - 1)) && startsFreshly(text, at))
                   || (length >= hardLength && startsFreshly(text, at))) {
            blocks.append({start, length});
            start = at;
        }
    }
    blocks.append({start, text.size() - start});
    return blocks;
}

void TextBlocks::setText(const QString &text)
{
    if (text == m_text)
        return;
    const QString previous = m_text;
    const qsizetype common = commonPrefixLength(previous, text);
    // Blocks whose end was decided within the common beginning stay.
    qsizetype kept = 0;
    while (kept + 1 < m_blocks.size() && m_blocks[kept].start + m_blocks[kept].length < common)
        ++kept;
    const QList<Block> tail = split(text, m_blocks[kept].start);
    const qsizetype total = kept + tail.size();

    if (total < m_blocks.size())
        removing(int(total), int(m_blocks.size() - 1), [&] { m_blocks.resize(total); });
    qsizetype firstChanged = -1;
    qsizetype lastChanged = -1;
    for (qsizetype row = kept; row < m_blocks.size(); ++row) {
        const Block &before = m_blocks[row];
        const Block &after = tail[row - kept];
        if (QStringView(previous).sliced(before.start, before.length)
            != QStringView(text).sliced(after.start, after.length)) {
            if (firstChanged < 0)
                firstChanged = row;
            lastChanged = row;
        }
    }
    m_text = text;
    std::copy(tail.begin(), tail.begin() + (m_blocks.size() - kept), m_blocks.begin() + kept);
    if (firstChanged >= 0)
        emit dataChanged(index(int(firstChanged)), index(int(lastChanged)), {BlockTextRole});
    if (total > m_blocks.size()) {
        inserting(int(m_blocks.size()), int(total - 1),
                  [&] { m_blocks.append(tail.sliced(m_blocks.size() - kept)); });
    }
    emit textChanged();
}

int TextBlocks::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_blocks.size());
}

QVariant TextBlocks::data(const QModelIndex &index, int role) const
{
    if (role != BlockTextRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Block &block = m_blocks.at(index.row());
    return m_text.mid(block.start, block.length);
}

QHash<int, QByteArray> TextBlocks::roleNames() const
{
    return {{BlockTextRole, "blockText"}};
}

} // namespace korva
