#pragma once

#include "lists/JsonField.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <tuple>

namespace korva {

// One fact about the story's world, injected into a role-play prompt when one
// of its keys occurs in the recent text. An entry without keys is always on.
struct WorldbookEntry
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QStringList keys MEMBER keys)
    Q_PROPERTY(QString keysText READ keysText WRITE setKeysText STORED false)
    Q_PROPERTY(QString title READ title STORED false)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(bool enabled MEMBER enabled)
    // A number as QML has them (a double, whole up to 2^53).
    Q_PROPERTY(double order READ orderNumber WRITE setOrderNumber)
    Q_PROPERTY(bool isAlways READ isAlways STORED false)
    Q_PROPERTY(bool isBlank READ isBlank STORED false)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)
    Q_PROPERTY(QDateTime updatedAt MEMBER updatedAt)

public:
    QUuid id;
    QStringList keys;
    QString content;
    bool enabled = false;
    qint64 order = 0;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Keys typed as one text: split at "，", "、" and ",", pieces trimmed,
    // empty pieces dropped; case, duplicates and order kept.
    static QStringList parseKeys(const QString &text);

    // The keys joined with ", " for editing; setting it parses the text.
    QString keysText() const;
    void setKeysText(const QString &text);

    bool isAlways() const;

    // No keys and no content once trimmed. Keys without content are not blank.
    bool isBlank() const;

    // "常驻条目" for a keyless entry, otherwise the keys joined with "、".
    QString title() const;

    // Whether a key occurs in the text, ignoring letter case; plain substring
    // search. A keyless entry is hit by every text.
    bool matches(const QString &text) const;

    // The same test against a text that is already lower-cased, so a caller
    // testing many entries lowers the text once.
    bool matchesLowerCased(const QString &lowerCasedText) const;

    // Injection order: by order, then by creation time.
    static bool comesBefore(const WorldbookEntry &a, const WorldbookEntry &b);

    QString idText() const;
    double orderNumber() const { return double(order); }
    // Rounded toward zero, held within qint64; not-a-number changes nothing.
    void setOrderNumber(double number);

    // "worldbook.json" holds each entry as an object of these keys.
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField("content", &WorldbookEntry::content),
            jsonField("createdAt", &WorldbookEntry::createdAt),
            jsonField("enabled", &WorldbookEntry::enabled),
            jsonField("id", &WorldbookEntry::id),
            jsonField("keys", &WorldbookEntry::keys),
            jsonField("order", &WorldbookEntry::order),
            jsonField("updatedAt", &WorldbookEntry::updatedAt),
        };
    }

    friend bool operator==(const WorldbookEntry &, const WorldbookEntry &) = default;
};

} // namespace korva
