#include "client/CompletionCall.h"

#include "client/AnswerKeyMask.h"
#include "client/ReplyLimits.h"
#include "client/ReplyShapes.h"
#include "client/Utf8Text.h"

namespace korva {

void CompletionCall::replyEnded(int status)
{
    if (!isSuccessStatus(status)) {
        fail(ApiError::http(status, withoutKey(client::utf8TextOrEmpty(body()))));
        return;
    }
    if (auto answer = client::readCompleteReply(body())) {
        if (client::utf8Length(*answer) > client::maxAnswerBytes)
            fail(ApiError::tooLong());
        else
            succeed(client::AnswerKeyMask(requestKey()).masked(std::move(*answer)));
        return;
    }
    fail(ApiError::unreadableReply(withoutKey(client::utf8TextOrEmpty(body()))));
}

} // namespace korva
