#include "exchange/RolePlayImporter.h"

#include "exchange/CharacterBook.h"
#include "exchange/CharacterCardJson.h"
#include "exchange/CharacterCardPng.h"
#include "exchange/JsonSyntaxDetail.h"
#include "exchange/MemoryBook.h"
#include "exchange/RolePlayJson.h"
#include "exchange/WorldInfoBook.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace korva {

using namespace Qt::StringLiterals;

namespace {

constexpr char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

using Bytes = std::variant<QByteArray, RolePlayImportFailure>;

Bytes readFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Only regular files: a pipe or a device could block or never end.
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return RolePlayImportFailure::unreadable(name);
    if (file.size() > maxBytes)
        return RolePlayImportFailure::tooLarge(name, file.size());
    // One byte more than allowed, so a file that grew meanwhile is caught.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return RolePlayImportFailure::tooLarge(name, bytes.size());
    if (file.error() != QFileDevice::NoError)
        return RolePlayImportFailure::unreadable(name);
    return bytes;
}

// The JSON text of a file: itself, or a PNG card's chunk.
Bytes jsonText(const QByteArray &bytes)
{
    Bytes text = isPng(bytes) ? cardTextFromPng(bytes) : Bytes(bytes);
    if (auto *utf8 = std::get_if<QByteArray>(&text)) {
        if (utf8->startsWith(utf8ByteOrderMark))
            utf8->remove(0, 3);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(*utf8);
        if (decoder.hasError())
            return RolePlayImportFailure::notUtf8();
    }
    return text;
}

// The parsed document, or the reason after the failure's prefix.
std::variant<json::Document, QString> parsed(const QByteArray &utf8)
{
    if (utf8.trimmed().isEmpty())
        return u"文件是空的"_s;
    try {
        return json::Document::parse(utf8);
    } catch (const json::DecodeError &) {
        return u"不是合法 JSON："_s + jsonSyntaxDetail(utf8);
    }
}

std::variant<LorebookImport, QString> lorebook(const json::Value &root)
{
    if (const std::optional<json::Object> data = cardData(root)) {
        if (const auto book = jsonfields::object(*data, "character_book"))
            return characterBook(*book);
        return u"这张角色卡没有带世界书"_s;
    }
    if (!root.isObject())
        return u"最外层不是 JSON 对象"_s;
    const auto entries = root.toObject().find("entries");
    if (entries && entries->isObject())
        return worldInfo(entries->toObject());
    if (entries && entries->isArray()) {
        const json::Array list = entries->toArray();
        for (const json::Value first : list) {
            if (first.isObject() && isMemoryBookEntry(first.toObject())
                && !isCharacterBookEntry(first.toObject()))
                return memoryBook(list);
            break;
        }
        return characterBook(root.toObject());
    }
    return u"没有找到世界书条目（entries）"_s;
}

template <typename Result, typename Read>
Result readWith(const QByteArray &bytes, RolePlayImportFailure (*refusal)(const QString &), Read read)
{
    const Bytes text = jsonText(bytes);
    if (const auto *failure = std::get_if<RolePlayImportFailure>(&text))
        return *failure;
    auto document = parsed(std::get<QByteArray>(text));
    if (const auto *why = std::get_if<QString>(&document))
        return refusal(*why);
    auto result = read(std::get<json::Document>(document).root());
    if (const auto *why = std::get_if<QString>(&result))
        return refusal(*why);
    return std::get<0>(std::move(result));
}

template <typename Result>
Result fromFile(const QString &path, Result (*fromBytes)(const QByteArray &))
{
    const Bytes bytes = readFile(path);
    if (const auto *failure = std::get_if<RolePlayImportFailure>(&bytes))
        return *failure;
    return fromBytes(std::get<QByteArray>(bytes));
}

} // namespace

CardResult readCard(const QString &path)
{
    return fromFile(path, cardFromBytes);
}

CardResult cardFromBytes(const QByteArray &bytes)
{
    return readWith<CardResult>(bytes, RolePlayImportFailure::notCard, characterCard);
}

LorebookResult readLorebook(const QString &path)
{
    return fromFile(path, lorebookFromBytes);
}

LorebookResult lorebookFromBytes(const QByteArray &bytes)
{
    return readWith<LorebookResult>(bytes, RolePlayImportFailure::notLorebook, lorebook);
}

} // namespace korva
