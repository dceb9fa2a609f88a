import QtQuick

// A secondary action: a full-width pill on the second surface colour.
PillButton {
    fill: Theme.surface2
    ink: Theme.ink
    fontSize: 14
    fontWeight: Font.Medium
    topPadding: 12
    bottomPadding: 12
}
