import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The settings tab: the channel requests go to, the default key, the
// sampling settings and a note about the app. The channel fields change the
// settings as they are typed and save on return (the current channel takes
// them too); the slider and the stepper save on every change. The key line
// shows the key requests carry and where it comes from; a typed key leaves
// its field once it is stored.
Rectangle {
    id: root

    required property AppModel model
    property string title: "设置"
    property string keyInput: ""
    // What the key field held when it was last sent to the keychain.
    property string savingKey: ""
    property string testResult: ""
    // Tests under way; a second press starts another, the last to finish
    // leaves its message.
    property int testsRunning: 0
    readonly property bool testing: testsRunning > 0

    // The keychain's trouble in one line, "" while keys can be kept and the
    // last change of the key went through.
    readonly property string keychainProblem: model.keychainAvailable ? model.keyWriteProblem
        : "系统钥匙环不可用，Key 无法保存" + (model.keychainReason !== "" ? "：" + model.keychainReason : "")

    color: Theme.bg

    function testConnection() {
        testsRunning += 1
        testResult = ""
        model.testConnection()
    }

    function saveKey() {
        savingKey = keyInput
        model.setAPIKey(keyInput)
    }

    function clearKey() {
        savingKey = ""
        model.setAPIKey("")
    }

    function setTemperature(value) {
        const rounded = Math.round(value * 10) / 10
        if (Math.abs(rounded - model.temperature) < 1e-9)
            return
        model.temperature = rounded
        model.saveSettings()
    }

    function setMaxTokens(value) {
        if (value === model.maxTokens)
            return
        model.maxTokens = value
        model.saveSettings()
    }

    Connections {
        target: root.model
        function onConnectionTested(text) {
            root.testsRunning = Math.max(0, root.testsRunning - 1)
            root.testResult = text
        }
        function onApiKeyWritten(stored) {
            if (stored && root.keyInput === root.savingKey)
                root.keyInput = ""
        }
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 18

            SettingsSection {
                objectName: "channelSection"
                Layout.fillWidth: true
                title: "通道"

                SettingsField {
                    objectName: "nameField"
                    Layout.fillWidth: true
                    label: "名称"
                    text: root.model.providerName
                    onEdited: text => root.model.providerName = text
                    onSubmitted: root.model.saveSettings()
                }
                SettingsField {
                    objectName: "baseUrlField"
                    Layout.fillWidth: true
                    label: "Base URL"
                    text: root.model.providerBaseURL
                    onEdited: text => root.model.providerBaseURL = text
                    onSubmitted: root.model.saveSettings()
                }
                SettingsField {
                    objectName: "modelField"
                    Layout.fillWidth: true
                    label: "模型"
                    text: root.model.providerModel
                    choices: root.model.listedModels
                    onEdited: text => root.model.providerModel = text
                    onSubmitted: root.model.saveSettings()
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    GhostButton {
                        objectName: "testButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        title: root.testing ? "测试中…" : "测试连通性"
                        onClicked: root.testConnection()
                    }
                    TextEdit {
                        objectName: "testResult"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        visible: root.testResult !== ""
                        text: root.testResult
                        color: root.testResult.indexOf("正常") >= 0 ? Theme.ok : Theme.danger
                        font.pointSize: Theme.pt(12.5)
                        wrapMode: TextEdit.Wrap
                        readOnly: true
                        selectByMouse: true
                        selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
                    }
                }
            }

            SettingsSection {
                objectName: "keySection"
                Layout.fillWidth: true
                title: "API Key"

                Text {
                    objectName: "maskedKey"
                    Layout.fillWidth: true
                    text: "当前：" + root.model.requestKeyText
                    color: Theme.dim
                    font.pixelSize: 13
                    font.family: Theme.keyFontFamily
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "keychainProblem"
                    Layout.fillWidth: true
                    visible: root.keychainProblem !== ""
                    text: root.keychainProblem
                    color: Theme.danger
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
                SettingsInput {
                    objectName: "keyField"
                    Layout.fillWidth: true
                    padding: 11
                    placeholderText: "粘贴新的 Key"
                    echoMode: TextInput.Password
                    passwordCharacter: "•"
                    font.family: Theme.keyFontFamily
                    inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    text: root.keyInput
                    onTextEdited: root.keyInput = text
                    onAccepted: root.saveKey()
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    GhostButton {
                        objectName: "saveKeyButton"
                        Layout.preferredWidth: 1
                        title: "保存"
                        onClicked: root.saveKey()
                    }
                    GhostButton {
                        objectName: "clearKeyButton"
                        Layout.preferredWidth: 1
                        title: "清除"
                        onClicked: root.clearKey()
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: "Key 存在系统 Keychain，界面只显示首尾各 4 位。"
                    color: Theme.faint
                    font.pointSize: Theme.pt(11.5)
                    wrapMode: Text.Wrap
                }
            }

            SettingsSection {
                objectName: "generationSection"
                Layout.fillWidth: true
                title: "生成"

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        text: "温度"
                        color: Theme.dim
                        font.pixelSize: 13
                    }
                    Slider {
                        id: temperatureSlider
                        objectName: "temperatureSlider"
                        Layout.fillWidth: true
                        from: 0
                        to: 1.5
                        stepSize: 0.1
                        snapMode: Slider.SnapAlways
                        value: root.model.temperature
                        Accessible.name: "温度"
                        onMoved: root.setTemperature(value)

                        background: Rectangle {
                            x: temperatureSlider.leftPadding
                            y: temperatureSlider.topPadding + temperatureSlider.availableHeight / 2 - height / 2
                            width: temperatureSlider.availableWidth
                            height: 4
                            radius: 2
                            color: Theme.surface2
                            Rectangle {
                                width: temperatureSlider.visualPosition * parent.width
                                height: parent.height
                                radius: 2
                                color: Theme.accent
                            }
                        }
                        handle: Rectangle {
                            x: temperatureSlider.leftPadding + temperatureSlider.visualPosition
                               * (temperatureSlider.availableWidth - width)
                            y: temperatureSlider.topPadding + temperatureSlider.availableHeight / 2 - height / 2
                            implicitWidth: 22
                            implicitHeight: 22
                            radius: 11
                            color: temperatureSlider.pressed ? Theme.dim : Theme.ink
                            border.width: temperatureSlider.visualFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                    }
                    Text {
                        objectName: "temperatureValue"
                        Layout.preferredWidth: 32
                        text: Number(root.model.temperature).toFixed(1)
                        color: Theme.ink
                        font.pixelSize: 12
                        horizontalAlignment: Text.AlignRight
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        text: "上限 tokens"
                        color: Theme.dim
                        font.pixelSize: 13
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "maxTokensValue"
                        text: root.model.maxTokens
                        color: Theme.faint
                        font.pixelSize: 12
                    }
                    ValueStepper {
                        objectName: "maxTokensStepper"
                        from: 256
                        to: 8192
                        step: 256
                        value: root.model.maxTokens
                        onStepped: value => root.setMaxTokens(value)
                    }
                }
            }

            SettingsSection {
                objectName: "aboutSection"
                Layout.fillWidth: true
                title: "关于"

                Text {
                    objectName: "versionLine"
                    Layout.fillWidth: true
                    text: "Korva 桌面版 · " + Qt.application.version
                    color: Theme.dim
                    font.pixelSize: 13
                }
                Text {
                    objectName: "privacyNote"
                    Layout.fillWidth: true
                    text: "对话与历史只在本机，请求直连你配置的接口。"
                    color: Theme.faint
                    font.pointSize: Theme.pt(11.5)
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
