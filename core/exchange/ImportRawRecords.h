#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace korva::importing {

// One message as found in a foreign file, before it is mapped.
struct RawMessage
{
    QString role; // trimmed, case as found; empty when none
    QString text; // trimmed; empty when none
    std::optional<QString> reasoning;
    std::optional<QDateTime> createdAt;
    std::optional<double> sortIndex;
};

// One session as found in a foreign file, before it is mapped.
struct RawSession
{
    std::optional<QString> externalId;
    QString title; // trimmed; empty when none
    std::optional<QString> mode;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    QList<RawMessage> messages;
};

// What shape recognition found in the file.
struct Extracted
{
    QList<RawSession> sessions;
    QString format;     // label of the recognised shape
    QString diagnostic; // shown only when sessions is empty
};

} // namespace korva::importing
