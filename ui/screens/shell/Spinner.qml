import QtQuick

// The indeterminate progress indicator: eight bars fading round a circle.
// The bars are made only while it is shown, and not in the same turn of the
// event loop: the start's spinner is mostly hidden again before it is drawn,
// and the chat's shows only while an answer streams.
Item {
    id: root

    property color color: Theme.dim
    property bool running: visible

    implicitWidth: 20
    implicitHeight: 20

    Loader {
        anchors.fill: parent
        active: root.visible
        asynchronous: true
        sourceComponent: Item {
            id: wheel

            Repeater {
                model: 8
                Rectangle {
                    required property int index
                    x: (wheel.width - width) / 2
                    y: 0
                    width: Math.max(2, wheel.width * 0.11)
                    height: wheel.height * 0.28
                    radius: width / 2
                    color: root.color
                    opacity: 0.25 + 0.75 * (index / 7)
                    transform: Rotation {
                        origin.x: width / 2
                        origin.y: wheel.height / 2
                        angle: index * 45
                    }
                }
            }

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                running: root.running
            }
        }
    }
}
