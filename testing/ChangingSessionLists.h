#pragma once

#include "records/Session.h"

#include <QList>

namespace korva::test {

// The n-th of an endless series of conversation lists, the same for every
// process that asks: a child that saves them and a parent that checks what
// the child left behind agree on every list without passing them around.
// Sizes swing from none to well past the length at which the store encodes
// in two halves, so a truncated or mixed file cannot pass for a whole one.
QList<Session> changingSessionList(quint64 n);

// Which list of the series these sessions are, or -1 when they are none.
qint64 changingSessionListNumber(const QList<Session> &sessions);

} // namespace korva::test
