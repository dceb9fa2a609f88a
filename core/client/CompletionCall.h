#pragma once

#include "client/ChatCall.h"

namespace korva {

// A chat request with "stream": false, answered by one whole JSON reply.
class CompletionCall final : public ChatCall
{
    Q_OBJECT
public:
    CompletionCall() = default;

protected:
    void replyEnded(int status) override;
};

} // namespace korva
