#pragma once

// Part of KorvaTestingUi, for programs that link KorvaUI.
#include "AppModel.h"
#include "ProviderStore.h"

#include "platform/InMemoryKeychain.h"
#include "records/Store.h"
#include "usage/UsageStore.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QTest>

#include <memory>

namespace korva::test {

// An app model over an app folder of its own and an in-memory keychain. The
// stores are there before the model starts, so a test can fill them first
// and then call model.bootstrap().
struct AppModelWorld
{
    AppModelWorld(const QString &appFolder, QNetworkAccessManager *network)
        : folder(appFolder)
        , model(AppModelServices{&store, &providers, &usage, network})
    { }

    QString folder;
    std::shared_ptr<platform::InMemoryKeychain> keychain = std::make_shared<platform::InMemoryKeychain>();
    Store store{keychain, folder};
    ProviderStore providers{keychain, folder};
    UsageStore usage{folder};
    AppModel model;

    // Waits until the keys the stores read or change are known.
    bool settleKeys(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return model.requestKey().isKnown(); }, timeoutMs);
    }

    // Points the current channel at `baseUrl`, e.g. a fake model service's.
    void useService(const QString &baseUrl)
    {
        Provider channel = *providers.current();
        channel.baseURL = baseUrl;
        providers.update(channel);
    }
};

} // namespace korva::test
