#pragma once

#include "records/ProviderKind.h"

#include <QObject>
#include <QString>
#include <QUuid>

namespace korva {

// A model-service channel. baseURL is the API root without the request path.
struct Provider
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString baseURL MEMBER baseURL)
    // The kind's raw value ("deepSeek", …).
    Q_PROPERTY(QString kind READ kindText)
    // The model's name ("model" is taken in QML delegates).
    Q_PROPERTY(QString modelId MEMBER model)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    QUuid id;
    QString name;
    QString baseURL;
    ProviderKind kind = ProviderKind::openaiCompatible;
    QString model;
    bool enabled = true;

    Provider() = default;
    Provider(QUuid id, QString name, QString baseURL, ProviderKind kind, QString model, bool enabled);

    // "https://api.deepseek.com": the OpenAI-compatible root of DeepSeek's API.
    static QString deepSeekBaseURL();

    // The built-in channel "DeepSeek 官方" with a fresh UUID each time.
    static Provider makeDeepSeek();

    QString idText() const;
    QString kindText() const;

    friend bool operator==(const Provider &, const Provider &) = default;
};

} // namespace korva
