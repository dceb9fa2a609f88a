import QtQuick
import Korva

// The root of the window: owns the one application model, shows a spinner
// while the model loads, then the tabbed main view for good.
Rectangle {
    id: root

    property bool bootstrapped: false
    // Set once loading has been asked for: both triggers below may fire
    // before it has run, and it runs once.
    property bool bootstrapStarted: false
    // Set when the conversations are still being read once the spinner is
    // on screen: the main view is then made meanwhile, hidden, and filled
    // once they are there.
    property bool buildsAhead: false
    readonly property alias model: appModel

    color: Theme.bg

    AppModel {
        id: appModel
    }

    Spinner {
        id: spinner
        objectName: "bootSpinner"
        anchors.centerIn: parent
        visible: !root.bootstrapped
        color: Theme.dim
    }

    Loader {
        id: main
        anchors.fill: parent
        active: root.bootstrapped || root.buildsAhead
        visible: root.bootstrapped
        sourceComponent: MainTabView {
            objectName: "tabs"
            model: appModel
        }
    }

    // Conversations read ahead while the window was built: the first frame
    // is the main view, with no spinner before it.
    Component.onCompleted: {
        if (appModel.canBootstrapAtOnce()) {
            root.bootstrapStarted = true
            root.bootstrapNow()
        }
    }

    function bootstrapNow() {
        appModel.bootstrap()
        root.bootstrapped = true
    }

    // Otherwise loading reads files on this thread; let the spinner reach the
    // screen first, so the window never opens blank. Without frames (no
    // window yet) the fallback starts it a little later anyway.
    function startBootstrap() {
        if (root.bootstrapStarted)
            return
        root.bootstrapStarted = true
        bootstrapTimer.start()
    }

    Timer {
        id: bootstrapTimer
        interval: 0
        onTriggered: root.bootstrapWhenRead()
    }

    // A long history still being read on its own thread leaves this one the
    // time to make the main view meanwhile; bootstrap() then waits for the
    // rest of the read.
    function bootstrapWhenRead() {
        if (!appModel.canBootstrapAtOnce())
            root.buildsAhead = true
        root.bootstrapNow()
    }

    Timer {
        interval: 250
        running: !root.bootstrapStarted
        onTriggered: root.startBootstrap()
    }

    // afterAnimating comes on this thread just before a frame is drawn
    // (frameSwapped may come from the render thread).
    Connections {
        target: root.Window.window
        enabled: !root.bootstrapStarted
        function onAfterAnimating() { root.startBootstrap() }
    }
}
