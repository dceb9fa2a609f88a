#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QUrl>

#include <utility>

namespace korva {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The head of one HTTP/1.1 request for `url`: the request line, Host, the
// given headers, Content-Length when a body follows or the method carries
// one, then "Connection: close" (one request per connection) and
// "Accept-Encoding: identity" (the body is read as it comes, never
// inflated). A header whose name or value holds a line break or NUL is left
// out, so no value can end the head early and add headers of its own.
QByteArray httpRequestHead(QByteArrayView method, const QUrl &url, const HttpHeaders &headers,
                           qsizetype bodyBytes);

} // namespace korva
