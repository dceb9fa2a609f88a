#include "ProvidersJson.h"

#include "records/RecordsJson.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"

namespace korva {

QByteArray providerSnapshotToJson(const ProviderSnapshot &snapshot)
{
    json::Writer out(json::Style::pretty);
    out.beginObject();
    if (snapshot.currentID) {
        out.key("currentID");
        out.uuid(*snapshot.currentID);
    }
    out.key("providers");
    encode(out, snapshot.providers);
    out.endObject();
    return out.take();
}

ProviderSnapshot providerSnapshotFromJson(const QByteArray &utf8)
{
    const json::Document document = json::Document::parse(utf8);
    const json::Object root = document.root().toObject();
    ProviderSnapshot snapshot;
    if (const auto current = root.find("currentID"); current && !current->isNull())
        snapshot.currentID = current->toUuid();
    snapshot.providers = decodeProviders(root.at("providers"));
    return snapshot;
}

} // namespace korva
