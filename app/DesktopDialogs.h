#pragma once

namespace korva::app {

// Lets Qt use the desktop's own file dialog. GTK-based desktops get theirs
// from Qt's GTK platform theme by themselves; elsewhere (KDE, others) the
// XDG desktop portal's file chooser is asked for, which falls back to Qt's
// built-in dialog when no portal answers. A theme chosen by the person
// (QT_QPA_PLATFORMTHEME) and windowless platforms are left alone. Call
// before the application object is made.
void preferDesktopFileDialogs();

} // namespace korva::app
