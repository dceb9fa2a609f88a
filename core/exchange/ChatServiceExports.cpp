#include "exchange/ChatServiceExports.h"

#include "exchange/ChatGptConversation.h"
#include "exchange/DeepSeekConversation.h"
#include "platform/RunInParallel.h"
#include "platform/json/JsonError.h"

namespace korva {

using namespace Qt::StringLiterals;

namespace {

enum class Service {
    deepSeek,
    chatGpt
};

bool hasTree(const json::Object &conversation)
{
    const auto mapping = conversation.find("mapping");
    return mapping && mapping->isObject();
}

// A conversation of the companion app may also hold a "mapping" tree, but
// not the service's own identifier or time fields.
std::optional<Service> serviceOf(const json::Object &conversation, bool alone)
{
    if (isDeepSeekConversation(conversation))
        return Service::deepSeek;
    if (!hasTree(conversation))
        return std::nullopt;
    if (alone || conversation.find("conversation_id") || conversation.find("id"))
        return Service::chatGpt;
    return std::nullopt;
}

RawSession conversationOf(Service service, const json::Object &conversation)
{
    return service == Service::deepSeek ? deepSeekConversation(conversation)
                                        : chatGptConversation(conversation);
}

Extracted extractedFor(Service service, qsizetype conversations)
{
    Extracted result;
    result.rules = MessageRules::chatService;
    result.format = (service == Service::deepSeek ? u"DeepSeek 导出（"_s : u"ChatGPT 导出（"_s)
        + QString::number(conversations) + u" 个会话）"_s;
    return result;
}

} // namespace

std::optional<Extracted> conversationArrayExport(PieceReader &pieces,
                                                 const std::vector<std::string_view> &conversations)
{
    std::optional<Service> service;
    for (const std::string_view text : conversations) {
        try {
            service = serviceOf(pieces.object(text), false);
            break;
        } catch (const json::DecodeError &) {
            // Damaged: the next conversation tells.
        }
    }
    if (!service)
        return std::nullopt;

    Extracted result = extractedFor(*service, qsizetype(conversations.size()));
    result.sessions.resize(qsizetype(conversations.size()));
    RawSession *sessions = result.sessions.data();
    const auto read = [&](PieceReader &reader, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            try {
                sessions[i] = conversationOf(*service, reader.object(conversations[i]));
            } catch (const json::DecodeError &) {
                // Damaged: stays without messages, so it counts as invalid.
            }
        }
    };
    // Parts of about the same size in bytes, each with a reader of its own.
    const std::size_t parts = platform::threadsWorthUsing(conversations.size());
    std::size_t total = 0;
    for (const std::string_view text : conversations)
        total += text.size();
    std::vector<std::size_t> bounds{0};
    std::size_t before = 0;
    for (std::size_t i = 0; i < conversations.size() && bounds.size() < parts; ++i) {
        before += conversations[i].size();
        if (before >= total / parts * bounds.size())
            bounds.push_back(i + 1);
    }
    bounds.push_back(conversations.size());
    platform::runInParts(bounds.size() - 1, [&](std::size_t part) {
        if (part == 0) {
            read(pieces, bounds[0], bounds[1]);
            return;
        }
        PieceReader reader;
        read(reader, bounds[part], bounds[part + 1]);
    });
    return result;
}

std::optional<Extracted> singleConversationExport(const json::Object &root)
{
    const auto service = serviceOf(root, true);
    if (!service)
        return std::nullopt;
    Extracted result = extractedFor(*service, 1);
    try {
        result.sessions.append(conversationOf(*service, root));
    } catch (const json::DecodeError &) {
        result.sessions.emplaceBack();
    }
    return result;
}

} // namespace korva
