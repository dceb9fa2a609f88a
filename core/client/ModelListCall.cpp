#include "client/ModelListCall.h"

#include "client/ReplyShapes.h"
#include "client/Utf8Text.h"

namespace korva {

void ModelListCall::replyEnded(int status)
{
    if (!isSuccessStatus(status)) {
        fail(ApiError::http(status, withoutKey(utf8TextOrEmpty(body()))));
        return;
    }
    m_models = readModelList(body());
    succeed();
}

} // namespace korva
