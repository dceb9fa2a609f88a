import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// One channel, editable: its name, address, model and kind, saved together;
// the current badge or the control that makes it current; its key, shown
// only masked; and, where allowed, its removal. The fields start from the
// stored channel and start over whenever the stored channel changes. A typed
// key leaves its field once it is stored; one the keyring did not take stays,
// and the card says why.
Rectangle {
    id: card

    property string providerId
    property string storedName
    property string storedBaseURL
    property string storedModel
    property string storedKind
    property bool isCurrent: false
    property bool canDelete: false
    property ProviderKeychain keychain
    // Whether the settings hold a key this channel could take over.
    property bool legacyKeyAvailable: false
    // Copies the settings' key into this channel's key; true when it did.
    // The person asks to take over the default key as this channel's key.
    signal legacyKeyWanted()

    // The card's view state.
    readonly property alias editedName: nameField.text
    readonly property alias editedBaseURL: baseField.text
    readonly property alias editedModel: modelField.text
    readonly property alias editedKind: kindChips.kind
    property alias keyInput: keyField.text
    property string keyMask: "未配置"
    property bool hasStoredKey: false
    property string keyProblem: ""
    // What the key field held when it was last sent to the keychain.
    property string storingKey: ""

    signal save(string name, string baseURL, string model, string kind)
    signal select()
    signal remove()

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 30
    color: Theme.surface
    radius: Theme.radius

    function takeRecord() {
        nameField.text = storedName
        baseField.text = storedBaseURL
        modelField.text = storedModel
        kindChips.kind = storedKind
        refreshKey()
    }

    function refreshKey() {
        if (!keychain || providerId === "") {
            keyMask = "未配置"
            hasStoredKey = false
            keyProblem = ""
            return
        }
        keyMask = keychain.maskedKey(providerId)
        hasStoredKey = keychain.hasKey(providerId)
        keyProblem = keychain.writeProblem(providerId)
    }

    // An emptied name keeps the stored one, and the field shows it again.
    function commit() {
        const trimmed = nameField.text.trim()
        const savedName = trimmed !== "" ? trimmed : storedName
        save(savedName, baseField.text.trim(), modelField.text.trim(), kindChips.kind)
        nameField.text = savedName
    }

    function storeKey() {
        storingKey = keyField.text
        keychain.setKey(keyField.text, providerId)
    }

    function clearKey() {
        storingKey = ""
        keychain.removeKey(providerId)
    }

    function takeLegacyKey() {
        card.legacyKeyWanted()
    }

    Connections {
        target: card.keychain
        function onKeysChanged() { card.refreshKey() }
        function onKeyWritten(idText, stored) {
            if (stored && idText === card.providerId && keyField.text === card.storingKey)
                keyField.text = ""
        }
    }

    Component.onCompleted: takeRecord()
    onStoredNameChanged: takeRecord()
    onStoredBaseURLChanged: takeRecord()
    onStoredModelChanged: takeRecord()
    onStoredKindChanged: takeRecord()
    onProviderIdChanged: takeRecord()
    onKeychainChanged: refreshKey()

    ColumnLayout {
        id: column
        x: 15
        y: 15
        width: card.width - 30
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: nameField.text !== "" ? nameField.text : card.storedName
                color: Theme.ink
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "currentBadge"
                visible: card.isCurrent
                implicitWidth: badgeText.implicitWidth + 16
                implicitHeight: badgeText.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18)

                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "当前"
                    color: Theme.accent
                    font.pointSize: Theme.pt(10.5)
                    font.weight: Font.DemiBold
                }
            }
            ToolTextButton {
                objectName: "selectButton"
                visible: !card.isCurrent
                title: "设为当前"
                fontSize: 12
                onClicked: card.select()
            }
        }

        ProviderField {
            id: nameField
            objectName: "nameField"
            label: "显示名"
        }
        ProviderField {
            id: baseField
            objectName: "baseURLField"
            label: "Base URL"
        }
        ProviderField {
            id: modelField
            objectName: "modelField"
            label: "模型"
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            ProviderKindChips {
                id: kindChips
                objectName: "kindChips"
                fontSize: 12
            }
            Item { Layout.fillWidth: true }
            ToolTextButton {
                objectName: "saveButton"
                title: "保存"
                fontSize: 12.5
                fontWeight: Font.DemiBold
                onClicked: card.commit()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.line
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                text: "API Key"
                color: Theme.faint
                font.pointSize: Theme.pt(11.5)
            }
            TextEdit {
                objectName: "keyMask"
                Layout.fillWidth: true
                text: card.keyMask
                readOnly: true
                selectByMouse: true
                color: Theme.dim
                selectionColor: Theme.accent
                font.pointSize: Theme.pt(11.5)
                font.family: Theme.keyFontFamily
            }
        }

        Text {
            objectName: "keyProblem"
            Layout.fillWidth: true
            visible: card.keyProblem !== ""
            text: card.keyProblem
            color: Theme.danger
            font.pointSize: Theme.pt(11.5)
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            TextField {
                id: keyField
                objectName: "keyInput"
                Layout.fillWidth: true
                placeholderText: "粘贴 Key"
                echoMode: TextInput.Password
                font.family: Theme.keyFontFamily
                padding: 9
                color: Theme.ink
                placeholderTextColor: Theme.faint
                font.pixelSize: 13
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                background: Rectangle {
                    color: Theme.surface2
                    radius: 9
                    border.width: keyField.activeFocus ? 1 : 0
                    border.color: Theme.accent
                }
                onAccepted: card.storeKey()
            }
            ToolTextButton {
                objectName: "storeKeyButton"
                title: "存"
                fontSize: 12.5
                fontWeight: Font.DemiBold
                onClicked: card.storeKey()
            }
            ToolTextButton {
                objectName: "clearKeyButton"
                visible: card.hasStoredKey
                title: "清除"
                tint: Theme.danger
                fontSize: 12.5
                onClicked: card.clearKey()
            }
        }

        ToolTextButton {
            objectName: "adoptKeyButton"
            visible: card.legacyKeyAvailable && !card.hasStoredKey
            title: "沿用「设置」里的 Key"
            tint: Theme.dim
            fontSize: 11.5
            fontWeight: Font.Normal
            onClicked: card.takeLegacyKey()
        }

        ToolTextButton {
            objectName: "deleteButton"
            visible: card.canDelete
            title: "删除这个通道"
            tint: Theme.danger
            fontSize: 12
            onClicked: card.remove()
        }
    }
}
