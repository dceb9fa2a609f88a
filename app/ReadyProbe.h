#pragma once

class QQuickWindow;

namespace korva::app {

// For scripted checks (the package test, start-up measurements): once the
// window has drawn a frame of the main view, prints when on standard output
// ("main_view_frame_ns" and CLOCK_MONOTONIC in nanoseconds), and ends the
// application with status 0 as soon as every conversation has been read as
// well (a start may show the first before the rest); status 1 when that has
// not happened within `timeoutMs`.
void quitWhenMainViewShown(QQuickWindow &window, int timeoutMs);

} // namespace korva::app
