#pragma once

#include "ChatTestBackend.h"

#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace korva::test {

// The chat backend with what the write, tavern, persona and memory screens'
// tests also need: whole (non-streamed) answers and failures from the fake
// service, and a look at the request it received last.
class WritingTestBackend : public ChatTestBackend
{
    Q_OBJECT

public:
    using ChatTestBackend::ChatTestBackend;

    // The next request gets one whole chat answer with this content.
    Q_INVOKABLE void enqueueWholeAnswer(const QString &content);
    // The next request gets this HTTP status with a JSON error body.
    Q_INVOKABLE void enqueueFailure(int status, const QString &message);
    // Waits until `count` requests have arrived in all; false on timeout.
    Q_INVOKABLE bool waitForRequests(int count);
    // The JSON body of the last request, as a map; empty before any.
    Q_INVOKABLE QVariantMap lastRequestBody();
    // The current conversation's messages of an app model: maps of role and text.
    Q_INVOKABLE QVariantList currentMessages(QObject *model) const;
    // A character card or lorebook file of tests/fixtures/roleplay.
    Q_INVOKABLE QUrl rolePlayFixture(const QString &name) const;
};

} // namespace korva::test
