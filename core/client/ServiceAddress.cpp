#include "client/ServiceAddress.h"

namespace korva {

std::optional<QUrl> serviceAddress(const QString &baseURL, QStringView path)
{
    QString text = baseURL.trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);
    text += path;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace korva
