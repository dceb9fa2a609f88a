#pragma once

#include "AppModelWorld.h"
#include "FakeModelServer.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace korva::test {

// Puts a "sessions.json" cut off in its first conversation into `folder`.
inline void writeDamagedSessionsFile(const QString &folder)
{
    QFile damaged(QDir(folder).filePath(Store::sessionsFileName()));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("[{\"id\": ");
}

// An app model over a temporary app folder, an in-memory keychain and the
// fake model service, which the current channel points at. Both of its list
// models are checked for consistency on every change.
struct AppModelHarness
{
    QTemporaryDir dir;
    QNetworkAccessManager network;
    FakeModelServer server;
    AppModelWorld world{dir.path(), &network};
    std::shared_ptr<platform::InMemoryKeychain> &keychain = world.keychain;
    Store &store = world.store;
    ProviderStore &providers = world.providers;
    UsageStore &usage = world.usage;
    AppModel &model = world.model;
    QAbstractItemModelTester sessionRows{model.sessionModel(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester messageRows{model.messageModel(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest};

    static QString defaultKey() { return QStringLiteral("sk-default-000001"); }

    explicit AppModelHarness(bool withKey = true)
    {
        world.useService(server.baseUrl());
        if (withKey)
            store.setAPIKey(defaultKey());
        model.bootstrap();
        settleKeys();
    }

    // Waits until the keys being read or changed are known.
    bool settleKeys() { return world.settleKeys(); }

    // Waits for the answer in progress to end.
    bool settle(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return !model.isStreaming(); }, timeoutMs);
    }

    // What "sessions.json" holds once the model's saves handed in so far
    // are written.
    QList<Session> onDisk() const
    {
        store.waitForSaves();
        return Store(keychain, dir.path()).loadSessions();
    }

    // Conversations and messages without their instants, which the file
    // keeps to the second only.
    static QStringList shape(const QList<Message> &messages)
    {
        QStringList lines;
        for (const Message &message : messages) {
            lines.append(message.id.toString() + QLatin1Char(' ') + rawValue(message.role) + QLatin1Char(' ')
                         + message.text + QLatin1Char(' ') + QString::number(message.attachments.size()));
        }
        return lines;
    }
    static QStringList shape(const QList<Session> &sessions)
    {
        QStringList lines;
        for (const Session &session : sessions) {
            lines.append(session.id.toString() + QLatin1Char(' ') + session.title);
            lines += shape(session.messages);
        }
        return lines;
    }

    // The messages of the last request, as the service received them.
    QJsonArray lastRequestMessages() const
    {
        return server.requests().isEmpty()
            ? QJsonArray()
            : server.requests().last().jsonBody().value(QStringLiteral("messages")).toArray();
    }
};

} // namespace korva::test
