#pragma once

#include "records/Session.h"

#include <QList>

namespace korva::test {

// The long history the benchmarks share: conversations of mixed Chinese and
// ASCII messages of about 300 characters each, alternating user and
// assistant, an hour apart, in the four writing modes in turn. The text is
// the same on every call (a fixed seed); the identifiers are fresh. The
// defaults, 1,000 conversations of 50 messages, make about 30 MB as
// "sessions.json".
QList<Session> generatedHistory(int conversations = 1000, int messagesPerConversation = 50);

// Writes generatedHistory() as "sessions.json" of the app folder `folder`
// (created when missing) through the store; returns the file's size in bytes.
qint64 writeGeneratedHistory(const QString &folder, int conversations = 1000,
                             int messagesPerConversation = 50);

// The path of a "sessions.json" holding generatedHistory(conversations,
// messagesPerConversation), kept in `cacheFolder` between runs: generating
// hundreds of megabytes takes longer than the measurement that reads them.
// Written once (atomically, so an interrupted run leaves no half file);
// empty when it cannot be written.
QString cachedGeneratedHistory(const QString &cacheFolder, int conversations, int messagesPerConversation);

} // namespace korva::test
