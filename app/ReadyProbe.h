#pragma once

class QQuickWindow;

namespace korva::app {

// For scripted checks (the package test, start-up measurements): ends the
// application with status 0 once the window has drawn a frame of the main
// view, or with status 1 when that has not happened within `timeoutMs`.
void quitWhenMainViewShown(QQuickWindow &window, int timeoutMs);

} // namespace korva::app
