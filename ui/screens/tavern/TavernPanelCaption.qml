import QtQuick
import Korva

// The caption at the head of a tavern panel.
FieldCaption {
    size: 12
    font.weight: Font.DemiBold
}
