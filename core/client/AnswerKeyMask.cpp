#include "client/AnswerKeyMask.h"

#include "platform/KeyMask.h"

#include <utility>

namespace korva {

namespace {

constexpr qsizetype shortestMaskedKey = 8;

} // namespace

AnswerKeyMask::AnswerKeyMask(const QString &key)
{
    if (key.size() < shortestMaskedKey)
        return;
    m_key = key;
    m_mask = platform::maskedKey(key);
}

QString AnswerKeyMask::masked(QString text) const
{
    if (!m_key.isEmpty())
        text.replace(m_key, m_mask);
    return text;
}

QString AnswerKeyMask::pass(QStringView piece)
{
    if (m_key.isEmpty())
        return piece.toString();
    QString text = std::exchange(m_held, QString());
    text.append(piece);
    text = masked(std::move(text));
    // The longest end of the text that begins the key.
    const qsizetype firstCandidate = qMax<qsizetype>(0, text.size() - (m_key.size() - 1));
    for (qsizetype at = firstCandidate; at < text.size(); ++at) {
        if (text[at] == m_key[0] && m_key.startsWith(QStringView(text).sliced(at))) {
            m_held = text.sliced(at);
            text.truncate(at);
            break;
        }
    }
    return text;
}

QString AnswerKeyMask::finish()
{
    return std::exchange(m_held, QString());
}

} // namespace korva
