#include "client/CompletionCall.h"

#include "client/AnswerKeyMask.h"
#include "client/ReplyLimits.h"
#include "client/ReplyShapes.h"
#include "client/Utf8Text.h"

namespace korva {

void CompletionCall::replyEnded(int status)
{
    if (!isSuccessStatus(status)) {
        fail(ApiError::http(status, withoutKey(utf8TextOrEmpty(body()))));
        return;
    }
    if (auto answer = readCompleteReply(body())) {
        if (utf8Length(*answer) > maxAnswerBytes)
            fail(ApiError::tooLong());
        else
            succeed(AnswerKeyMask(requestKey()).masked(std::move(*answer)));
        return;
    }
    fail(ApiError::unreadableReply(withoutKey(utf8TextOrEmpty(body()))));
}

} // namespace korva
