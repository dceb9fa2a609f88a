#pragma once

#include "client/ChatCall.h"

namespace korva {

// A chat request with "stream": false, answered by one whole JSON reply. The
// request's key is masked in the answer; an answer over 4 MB fails as too
// long.
class CompletionCall final : public ChatCall
{
    Q_OBJECT
public:
    CompletionCall() = default;

protected:
    void replyEnded(int status) override;
};

} // namespace korva
