#pragma once

#include "records/Session.h"

#include <QString>
#include <QStringView>

namespace korva {

// The library's search: a query found as a substring of a conversation's
// title or of one of its messages. Letters compare without case, and
// full-width ASCII and the ideographic space count as their narrow forms
// ("ＡＰＩ" finds "api"). Chinese, Japanese and Korean text has no word
// boundaries to respect: any run of characters is found where it stands.
// Characters outside the Basic Multilingual Plane compare as they are.
class SessionSearch
{
public:
    // Where a query was found: in the title (message -1) or in a message,
    // at a position of that text.
    struct Hit
    {
        qsizetype message = -1;
        qsizetype at = -1;

        bool found() const { return at >= 0; }
        bool inTitle() const { return found() && message < 0; }
    };

    // Leading and trailing white space of the query does not count.
    explicit SessionSearch(const QString &query = QString());

    // An empty query finds every conversation (with no hit to show).
    bool isEmpty() const { return m_folded.isEmpty(); }
    bool matches(const Session &session) const;
    // The first place, the title before the messages, oldest message first.
    Hit find(const Session &session) const;
    // The line of the message text that holds the hit, trimmed; a long line
    // starts shortly before the hit, marked "…". Empty for a hit in the
    // title or no hit.
    static QString lineOf(const Session &session, Hit hit);

    // The first position of `folded` (a query folded as above) in `text`.
    static qsizetype indexIn(QStringView text, QStringView folded);
    static QString fold(QStringView text);

private:
    QString m_folded;
};

} // namespace korva
