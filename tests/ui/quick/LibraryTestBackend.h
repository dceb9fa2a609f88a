#pragma once

#include "ChatTestBackend.h"
#include "FakeModelServer.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace korva::test {

// The chat backend plus what the library, More and settings screens need:
// conversations with chosen dates, a look at the saved files, a model
// listing service, and the Documents folder the library exports into.
class LibraryTestBackend : public ChatTestBackend
{
    Q_OBJECT

public:
    explicit LibraryTestBackend(QObject *parent = nullptr);

    // Puts conversations in front of the model's list, as an import would.
    // Each sample: title, mode (raw value), messages (a count of alternating
    // user and assistant messages), or texts (the messages' texts, user
    // first), and updated ("yyyy-MM-dd HH:mm", local).
    Q_INVOKABLE void addSessions(QObject *model, const QVariantList &samples);

    // What the latest model's folder holds on disk.
    Q_INVOKABLE QStringList storedTitles() const;
    Q_INVOKABLE QVariantMap storedSettings() const;

    // A second service that only answers model listings.
    Q_INVOKABLE QString listingServerUrl() const;
    Q_INVOKABLE void enqueueModelList(const QStringList &ids);
    Q_INVOKABLE void enqueueListingFailure(int status);

    Q_INVOKABLE QString documentsFolder() const;
    Q_INVOKABLE QString readDocument(const QString &fileName) const;
    // A plain file where the Documents folder should be, so exports fail;
    // unblocking puts an empty folder back.
    Q_INVOKABLE void blockDocuments(bool blocked);

private:
    FakeModelServer m_listing;
};

} // namespace korva::test
