import QtQuick
import Korva

// The full-width delete action of an editor sheet; there is no confirmation.
PillButton {
    fill: Theme.surface
    ink: Theme.danger
    fontSize: 13.5
    fontWeight: Font.Medium
    topPadding: 12
    bottomPadding: 12
}
