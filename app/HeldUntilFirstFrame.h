#pragma once

class QQuickWindow;

namespace korva::app {

// What the start holds back until the window has shown its first frame, so
// the window comes up first: the keychain's jobs (the keyring's libraries
// then load after it) and the read of the conversations after the first one
// (a long history is read while the window already shows the first).
// Hold first, before anything asks the keychain for a key or the store for
// the conversations.
void holdUntilFirstFrame();
// Lets them go after the window's first frame, or after a while without one
// (a window that never draws still gets its key and its conversations).
void releaseAfterFirstFrame(QQuickWindow *window);

} // namespace korva::app
