#pragma once

#include "records/ProviderKind.h"

#include <QString>
#include <QUuid>

namespace korva {

// A model-service channel. baseURL is the API root without the request path.
struct Provider
{
    QUuid id;
    QString name;
    QString baseURL;
    ProviderKind kind = ProviderKind::openaiCompatible;
    QString model;
    bool enabled = true;

    Provider() = default;
    Provider(QUuid id, QString name, QString baseURL, ProviderKind kind, QString model,
             bool enabled);

    // "https://api.deepseek.com": the OpenAI-compatible root of DeepSeek's API.
    static QString deepSeekBaseURL();

    // The built-in channel "DeepSeek 官方" with a fresh UUID each time.
    static Provider makeDeepSeek();

    friend bool operator==(const Provider &, const Provider &) = default;
};

} // namespace korva
