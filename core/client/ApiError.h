#pragma once

#include <QString>

namespace korva {

// The error of a model-service call that this client itself decides on, with
// the text the screens show as it stands. ApiClient::ApiError names it too.
class ApiError
{
public:
    enum class Kind {
        http, // the server answered with a status outside 200-299
        decoding, // the reply could not be read
        noKey, // no key to send
        badURL, // the channel's base address does not form an address
        redirect, // a redirect that was not followed, to keep the key at its origin
        tooLong, // the answer passed the longest one taken
    };

    // `body` is the response body as far as it was read (a long one is read
    // only as far as its text needs); only description() cuts it.
    static ApiError http(int status, QString body);
    static ApiError decoding(QString detail);
    // decoding with the first 160 characters of a reply that could not be read.
    static ApiError unreadableReply(QStringView replyText);
    static ApiError noKey();
    static ApiError badURL();
    // A redirect with `status` to `target`, another origin, was refused.
    static ApiError redirectElsewhere(int status, QString target);
    // A redirect with `status` on the channel's own origin came after the
    // most that are followed.
    static ApiError tooManyRedirects(int status);
    static ApiError tooLong();

    // Details of decoding errors.
    static QString noResponseDetail(); // the reply was not an HTTP response
    static QString emptyStreamDetail(); // an event stream without content
    static QString longLineDetail(); // one event line passed the longest one read

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const QString &body() const { return m_body; }
    const QString &detail() const { return m_detail; }
    // Where a refused redirect led, without its query.
    const QString &target() const { return m_detail; }

    // The Chinese text shown to the user.
    QString description() const;

    friend bool operator==(const ApiError &, const ApiError &) = default;

private:
    explicit ApiError(Kind kind)
        : m_kind(kind)
    { }

    Kind m_kind;
    int m_status = 0;
    QString m_body;
    QString m_detail;
};

} // namespace korva
