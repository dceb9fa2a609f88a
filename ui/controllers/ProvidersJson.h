#pragma once

#include "records/Provider.h"

#include <QByteArray>
#include <QList>
#include <QUuid>

#include <optional>

namespace korva {

// The content of "providers.json": the channels in list order and the
// current channel's id, which may name no channel.
struct ProviderSnapshot
{
    std::optional<QUuid> currentID;
    QList<Provider> providers;

    friend bool operator==(const ProviderSnapshot &, const ProviderSnapshot &) = default;
};

// Pretty-printed, keys sorted; "currentID" is left out when there is none.
QByteArray providerSnapshotToJson(const ProviderSnapshot &snapshot);
// "providers" is required, "currentID" may be absent or null. Throws
// json::DecodeError for anything else that is not in this form.
ProviderSnapshot providerSnapshotFromJson(const QByteArray &utf8);

} // namespace korva
