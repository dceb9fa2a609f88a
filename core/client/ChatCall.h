#pragma once

#include "client/ApiCall.h"

#include <QString>

namespace korva {

// A chat request: a whole-answer or a streaming one.
class ChatCall : public ApiCall
{
    Q_OBJECT
public:
    // The whole answer once the call has succeeded, else empty (a cancelled
    // or broken stream gives no partial text here).
    QString answer() const { return succeeded() ? m_answer : QString(); }

protected:
    ChatCall() = default;

    void succeed(QString answer)
    {
        m_answer = std::move(answer);
        ApiCall::succeed();
    }

private:
    QString m_answer;
};

} // namespace korva
