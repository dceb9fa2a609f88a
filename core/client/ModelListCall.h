#pragma once

#include "client/ApiCall.h"

#include <QStringList>

namespace korva {

// A request for the models of a channel.
class ModelListCall final : public ApiCall
{
    Q_OBJECT
public:
    ModelListCall() = default;

    // The model identifiers in the server's order once the call has
    // succeeded; empty when the reply held no model list.
    const QStringList &models() const { return m_models; }

protected:
    void replyEnded(int status) override;

private:
    QStringList m_models;
};

} // namespace korva
