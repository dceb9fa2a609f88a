#pragma once

#include <QString>

class QObject;

namespace korva::test {

// The first object named `objectName` at or under `root`. Items made by a
// Repeater or a view have no QObject parent, so the visual children are
// looked through as well as the QObject children.
QObject *findQuickObject(QObject *root, const QString &objectName);

} // namespace korva::test
