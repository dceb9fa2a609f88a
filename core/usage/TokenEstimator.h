#pragma once

#include "records/Message.h"

#include <QList>
#include <QStringView>

namespace korva::TokenEstimator {

// An on-device estimate: one token per CJK character (and full-width form),
// one per four ASCII characters, one per two other characters, each share
// rounded up on its own. 0 for an empty text.
qint64 estimate(QStringView text);

// Per message: its text, its role word and 4 for the framing. Attachments and
// reasoning are not counted.
qint64 estimate(const QList<Message> &messages);

} // namespace korva::TokenEstimator
