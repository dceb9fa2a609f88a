#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <utility>

namespace korva::test {

// One HTTP request as the fake model server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // path and query, as on the request line
    QList<std::pair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    bool hasHeader(QByteArrayView name) const;
    // The first header of that name (case-insensitive), empty when absent.
    QByteArray header(QByteArrayView name) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
};

} // namespace korva::test
