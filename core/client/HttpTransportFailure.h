#pragma once

#include "client/HttpResponseParser.h"

#include <QAbstractSocket>
#include <QNetworkReply>
#include <QString>

namespace korva {

// How a request on our own HTTP connection failed below the level of an
// HTTP status, told with the error codes of Qt's network replies so that
// callers see one kind of transport error whoever carried the request.
struct HttpTransportFailure
{
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    QString text;
};

// The socket's own error, with the socket's (translated) description.
HttpTransportFailure socketFailure(QAbstractSocket::SocketError error, const QString &socketText);
// A response that broke HTTP, in Chinese.
HttpTransportFailure responseFailure(HttpResponseParser::Fault fault, bool closedBeforeAnyByte);

} // namespace korva
