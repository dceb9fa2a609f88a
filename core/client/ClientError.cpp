#include "client/ClientError.h"

#include <QCoreApplication>

namespace korva {

ClientError::ClientError(ApiError error)
    : m_kind(Kind::api)
    , m_apiError(std::move(error))
{ }

ClientError::ClientError(Kind kind, QNetworkReply::NetworkError code, QString description)
    : m_kind(kind)
    , m_networkError(code)
    , m_description(std::move(description))
{ }

namespace {

// Qt's own texts that its Chinese translation lacks.
QString inChinese(QString description)
{
    if (description.startsWith(QLatin1String("Decompression failed: ")))
        return QStringLiteral("返回内容解压失败，数据可能已损坏");
    return description;
}

} // namespace

ClientError ClientError::transport(QNetworkReply::NetworkError code, QString description)
{
    return ClientError(Kind::transport, code, inChinese(std::move(description)));
}

ClientError ClientError::timedOut()
{
    // Qt aborts a reply that times out and reports it as cancelled; the
    // socket layer's own timeout text says what happened.
    return transport(QNetworkReply::TimeoutError,
                     QCoreApplication::translate("QNativeSocketEngine", "Network operation timed out"));
}

ClientError ClientError::cancelled()
{
    return ClientError(Kind::cancelled, QNetworkReply::OperationCanceledError,
                       QCoreApplication::translate("QNetworkReplyHttpImpl", "Operation canceled"));
}

QString ClientError::description() const
{
    return m_apiError ? m_apiError->description() : m_description;
}

} // namespace korva
