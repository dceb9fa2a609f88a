#pragma once

#include "lists/JsonField.h"
#include "prompts/MemoryKind.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

#include <tuple>

namespace korva {

// One memory note: a short fact every answer should respect.
struct MemoryItem
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(bool enabled MEMBER enabled)
    // The kind's raw value; a text that names no kind is ignored.
    Q_PROPERTY(QString kind READ kindText WRITE setKindText)
    Q_PROPERTY(QString kindLabel READ kindLabel STORED false)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)
    Q_PROPERTY(QDateTime updatedAt MEMBER updatedAt)
    Q_PROPERTY(bool isBlank READ isBlank STORED false)

public:
    QUuid id;
    QString title;
    QString content;
    bool enabled = false;
    MemoryKind kind = MemoryKind::other;
    QString source;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Title and content are both empty once trimmed.
    bool isBlank() const;

    // The note as one prompt line: "title：content", or whichever half is set.
    QString line() const;

    QString idText() const;
    QString kindText() const;
    void setKindText(const QString &raw);
    QString kindLabel() const;

    // "memory.json" holds each note as an object of these keys.
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField("content", &MemoryItem::content), jsonField("createdAt", &MemoryItem::createdAt),
            jsonField("enabled", &MemoryItem::enabled), jsonField("id", &MemoryItem::id),
            jsonField("kind", &MemoryItem::kind),       jsonField("source", &MemoryItem::source),
            jsonField("title", &MemoryItem::title),     jsonField("updatedAt", &MemoryItem::updatedAt),
        };
    }

    friend bool operator==(const MemoryItem &, const MemoryItem &) = default;
};

} // namespace korva
