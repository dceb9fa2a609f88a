#include "exchange/JsonSyntaxDetail.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

QString reasonText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return u"对象没有正常结束，缺少逗号或 }"_s;
    case QJsonParseError::MissingNameSeparator:
        return u"字段名后面缺少冒号"_s;
    case QJsonParseError::UnterminatedArray:
        return u"数组没有正常结束，缺少逗号或 ]"_s;
    case QJsonParseError::MissingValueSeparator:
        return u"缺少逗号"_s;
    case QJsonParseError::IllegalValue:
        return u"这里不是合法的值"_s;
    case QJsonParseError::TerminationByNumber:
        return u"数字之后文件意外结束"_s;
    case QJsonParseError::IllegalNumber:
        return u"数字写法不对或超出范围"_s;
    case QJsonParseError::IllegalEscapeSequence:
        return u"字符串里有不合法的转义"_s;
    case QJsonParseError::IllegalUTF8String:
        return u"字符串里有不是 UTF-8 的字节"_s;
    case QJsonParseError::UnterminatedString:
        return u"字符串缺少结尾的引号"_s;
    case QJsonParseError::MissingObject:
        return u"这里缺少一个值"_s;
    case QJsonParseError::DeepNesting:
        return u"嵌套层数太深"_s;
    case QJsonParseError::DocumentTooLarge:
        return u"内容太大"_s;
    case QJsonParseError::GarbageAtEnd:
        return u"内容结束后还有多余的字符"_s;
    case QJsonParseError::NoError:
        break;
    }
    return {};
}

// Line and column (in characters) of a byte offset, both counted from 1.
QString positionText(const QByteArray &bytes, qsizetype offset)
{
    offset = qBound<qsizetype>(0, offset, bytes.size());
    qsizetype line = 1;
    qsizetype column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xc0) != 0x80) { // not a UTF-8 continuation byte
            ++column;
        }
    }
    return u"第 "_s + QString::number(line) + u" 行第 "_s + QString::number(column) + u" 列附近："_s;
}

} // namespace

QString jsonSyntaxDetail(const QByteArray &bytes)
{
    QJsonParseError error;
    QJsonDocument::fromJson(bytes, &error);
    const QString reason = reasonText(error.error);
    if (reason.isEmpty())
        return u"内容不能按 JSON 读取，可能有超出范围的数字、过深的嵌套或不是 UTF-8 的字节"_s;
    return positionText(bytes, error.offset) + reason;
}

} // namespace korva
