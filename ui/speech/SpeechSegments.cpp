/*
 * Cuts text greedily from left to right: each round searches a window of maxLength characters
 * backwards for a sentence end, then for a pause mark, and falls back to the window's end.
 */
#include "speech/SpeechSegments.h"

#include <algorithm>

namespace korva::speech {

namespace {

bool endsSentence(QChar c)
{
    static const QString marks = QStringLiteral("。！？!?；;…\n");
    return marks.contains(c);
}

bool marksPause(QChar c)
{
    static const QString marks = QStringLiteral("，,、：:）) \t");
    return marks.contains(c);
}

bool closesQuote(QChar c)
{
    static const QString marks = QStringLiteral("”’」』）)\"'");
    return marks.contains(c);
}

// The cut just after the last character in [start, limit) that matches, or -1.
template <typename Matches>
qsizetype lastCut(const QString &text, qsizetype start, qsizetype limit, Matches matches)
{
    for (qsizetype i = limit - 1; i >= start; --i) {
        if (matches(text.at(i)))
            return i + 1;
    }
    return -1;
}

} // namespace

QStringList splitForSpeech(const QString &text, qsizetype maxLength)
{
    QStringList pieces;
    const qsizetype length = text.size();
    // With at least 2, stepping back off a high surrogate still leaves cut past start, so the loop
    // advances.
    maxLength = std::max<qsizetype>(maxLength, 2);
    qsizetype start = 0;
    while (start < length) {
        const qsizetype limit = std::min(length, start + maxLength);
        // What remains fits, so it stays whole even with several sentences in it.
        if (limit == length) {
            pieces << text.mid(start);
            break;
        }
        qsizetype cut = lastCut(text, start, limit, endsSentence);
        if (cut > start) {
            // This may pass the limit: with maxLength 3, "ab.” c" first yields the four characters
            // "ab.”".
            while (cut < length && closesQuote(text.at(cut)))
                ++cut;
        } else {
            cut = lastCut(text, start, limit, marksPause);
        }
        if (cut <= start) {
            cut = limit;
            if (text.at(cut - 1).isHighSurrogate())
                --cut; // never split a character in two
        }
        pieces << text.mid(start, cut - start);
        start = cut;
    }
    return pieces;
}

} // namespace korva::speech
