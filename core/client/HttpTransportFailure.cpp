#include "client/HttpTransportFailure.h"

#include <QCoreApplication>

namespace korva {

namespace {

QNetworkReply::NetworkError replyCode(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyProtocolError:
        return QNetworkReply::UnknownProxyError;
    case QAbstractSocket::NetworkError:
        return QNetworkReply::UnknownNetworkError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

HttpTransportFailure socketFailure(QAbstractSocket::SocketError error, const QString &socketText)
{
    const QNetworkReply::NetworkError code = replyCode(error);
    if (code == QNetworkReply::SslHandshakeFailedError)
        return {code,
                QCoreApplication::translate("QHttp", "SSL handshake failed") + QStringLiteral(": ")
                    + socketText};
    return {code, socketText};
}

HttpTransportFailure responseFailure(HttpResponseParser::Fault fault, bool closedBeforeAnyByte)
{
    using Fault = HttpResponseParser::Fault;
    switch (fault) {
    case Fault::truncated:
        return {QNetworkReply::RemoteHostClosedError,
                closedBeforeAnyByte ? QStringLiteral("服务没有回复就关闭了连接")
                                    : QStringLiteral("回复还没有结束，服务就关闭了连接")};
    case Fault::notHttp:
        return {QNetworkReply::ProtocolFailure, QStringLiteral("服务的回复不是 HTTP")};
    case Fault::headTooLarge:
        return {QNetworkReply::ProtocolFailure, QStringLiteral("服务的回复头超过 64 KB，没有读取")};
    case Fault::badHead:
        return {QNetworkReply::ProtocolFailure, QStringLiteral("服务的回复头格式错误")};
    case Fault::badChunk:
        return {QNetworkReply::ProtocolFailure, QStringLiteral("服务的回复分块格式错误")};
    case Fault::encoded:
        return {QNetworkReply::ProtocolFailure, QStringLiteral("服务的回复经过压缩，无法读取")};
    case Fault::none:
        break;
    }
    return {QNetworkReply::ProtocolFailure, QStringLiteral("服务的回复无法读取")};
}

} // namespace korva
