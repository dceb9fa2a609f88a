#include "client/HttpRequestWriter.h"

namespace korva {

namespace {

bool isSafeInHead(QByteArrayView text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

QByteArray requestTarget(const QUrl &url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

QByteArray hostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace

QByteArray httpRequestHead(QByteArrayView method, const QUrl &url, const HttpHeaders &headers,
                           qsizetype bodyBytes)
{
    QByteArray head;
    head.reserve(512);
    head += method.toByteArray() + ' ' + requestTarget(url) + " HTTP/1.1\r\n";
    head += "Host: " + hostHeader(url) + "\r\n";
    for (const auto &[name, value] : headers) {
        if (name.isEmpty() || !isSafeInHead(name) || !isSafeInHead(value))
            continue;
        head += name + ": " + value + "\r\n";
    }
    if (bodyBytes > 0 || method == "POST" || method == "PUT")
        head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
    head += "Connection: close\r\nAccept-Encoding: identity\r\n\r\n";
    return head;
}

} // namespace korva
