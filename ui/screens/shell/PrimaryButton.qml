import QtQuick

// The main action of a screen: a full-width accent pill.
PillButton {
    fill: Theme.accent
    ink: Theme.accentInk
    fontSize: 15
    fontWeight: Font.DemiBold
    topPadding: 13
    bottomPadding: 13
}
