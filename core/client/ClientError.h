#pragma once

#include "client/ApiError.h"

#include <QNetworkReply>
#include <QString>

#include <optional>

namespace korva {

// Why a model-service call failed: an ApiError, the transport's own error
// (no network, refused, timeout, a dropped connection), or the caller's
// cancellation. Transport and cancellation texts are Qt's, in the language
// of the loaded Qt translation.
class ClientError
{
public:
    enum class Kind {
        api,
        transport,
        cancelled
    };

    ClientError(ApiError error); // NOLINT: an ApiError is a ClientError
    static ClientError transport(QNetworkReply::NetworkError code, QString description);
    // No data arrived for as long as the call allows.
    static ClientError timedOut();
    // With Qt's description of an aborted operation.
    static ClientError cancelled();

    Kind kind() const { return m_kind; }
    bool isCancelled() const { return m_kind == Kind::cancelled; }
    // Set for Kind::api only.
    const std::optional<ApiError> &apiError() const { return m_apiError; }
    // The transport's code; TimeoutError for a timeout, OperationCanceledError
    // for a cancellation, NoError for an ApiError.
    QNetworkReply::NetworkError networkError() const { return m_networkError; }

    // The text shown to the user.
    QString description() const;

    friend bool operator==(const ClientError &, const ClientError &) = default;

private:
    ClientError(Kind kind, QNetworkReply::NetworkError code, QString description);

    Kind m_kind;
    std::optional<ApiError> m_apiError;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    QString m_description;
};

} // namespace korva
