#include "client/ApiError.h"

#include "platform/Graphemes.h"

namespace korva {

namespace {

// How much of a reply the texts show, in user-perceived characters.
constexpr qsizetype shownBodyCharacters = 120;
constexpr qsizetype shownUnreadableCharacters = 160;

} // namespace

ApiError ApiError::http(int status, QString body)
{
    ApiError error(Kind::http);
    error.m_status = status;
    error.m_body = std::move(body);
    return error;
}

ApiError ApiError::decoding(QString detail)
{
    ApiError error(Kind::decoding);
    error.m_detail = std::move(detail);
    return error;
}

ApiError ApiError::unreadableReply(QStringView replyText)
{
    return decoding(platform::graphemePrefix(replyText, shownUnreadableCharacters));
}

ApiError ApiError::noKey()
{
    return ApiError(Kind::noKey);
}

ApiError ApiError::badURL()
{
    return ApiError(Kind::badURL);
}

ApiError ApiError::redirectElsewhere(int status, QString target)
{
    ApiError error(Kind::redirect);
    error.m_status = status;
    error.m_detail = std::move(target);
    return error;
}

ApiError ApiError::tooManyRedirects(int status)
{
    ApiError error(Kind::redirect);
    error.m_status = status;
    return error;
}

ApiError ApiError::tooLong()
{
    return ApiError(Kind::tooLong);
}

QString ApiError::noResponseDetail()
{
    return QStringLiteral("no response");
}

QString ApiError::emptyStreamDetail()
{
    return QStringLiteral("流式返回为空");
}

QString ApiError::longLineDetail()
{
    return QStringLiteral("一行事件超过 16 MB");
}

QString ApiError::description() const
{
    switch (m_kind) {
    case Kind::http:
        if (m_status == 401)
            return QStringLiteral("Key 无效或已过期（401）");
        if (m_status == 429)
            return QStringLiteral("请求太频繁或额度用尽（429）");
        return QStringLiteral("请求失败 HTTP ") + QString::number(m_status) + QStringLiteral("：")
            + platform::graphemePrefix(m_body, shownBodyCharacters);
    case Kind::decoding:
        return QStringLiteral("返回内容无法解析：") + m_detail;
    case Kind::noKey:
        return QStringLiteral("还没有配置 API Key，去「设置」里填一个");
    case Kind::badURL:
        return QStringLiteral("通道地址不正确");
    case Kind::redirect: {
        const QString head
            = QStringLiteral("请求失败 HTTP ") + QString::number(m_status) + QStringLiteral("：");
        if (m_detail.isEmpty())
            return head + QStringLiteral("服务连续跳转超过 3 次，没有再跟随");
        return head + QStringLiteral("服务要求跳转到另一个地址（") + m_detail
            + QStringLiteral("），为保护 Key 没有跟随");
    }
    case Kind::tooLong:
        return QStringLiteral("回复太长，已停止（超过 4 MB）");
    }
    return {};
}

} // namespace korva
