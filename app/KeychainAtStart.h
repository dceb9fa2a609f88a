#pragma once

class QQuickWindow;

namespace korva::app {

// The key is read once the window has shown its first frame: the keyring's
// libraries then load after the window is up, not before it.
// Hold first, before anything asks the keychain for a key.
void holdKeychainAtStart();
// Lets the held jobs run after the window's first frame, or after a while
// without one (a window that never draws still gets its key).
void releaseKeychainAfterFirstFrame(QQuickWindow *window);

} // namespace korva::app
