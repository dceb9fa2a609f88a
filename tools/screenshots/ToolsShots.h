#pragma once

#include <QString>

class QQmlEngine;

namespace korva::tools {

// The channel, usage, export and import screens, each standing alone in its
// own window over its own throwaway app folder, filled and empty, and a few
// at the smallest window size. False when a picture could not be made.
bool shootToolScreens(QQmlEngine &engine, const QString &outDir);

} // namespace korva::tools
