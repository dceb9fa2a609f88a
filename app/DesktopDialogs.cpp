#include "DesktopDialogs.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

namespace korva::app {

namespace {

// The desktops for which Qt picks its GTK platform theme on its own.
bool isGtkDesktop(const QByteArray &desktops)
{
    static const QByteArrayList gtkDesktops{"GNOME", "X-CINNAMON", "UNITY",  "MATE",
                                            "XFCE",  "LXDE",       "BUDGIE", "PANTHEON"};
    for (const QByteArray &name : desktops.toUpper().split(':')) {
        if (gtkDesktops.contains(name))
            return true;
    }
    return false;
}

} // namespace

void preferDesktopFileDialogs()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        return;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal") || platform.startsWith("vnc"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    if (isGtkDesktop(qgetenv("XDG_CURRENT_DESKTOP")))
        return;
    qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
}

} // namespace korva::app
