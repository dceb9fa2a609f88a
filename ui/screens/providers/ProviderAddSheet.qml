import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The form of a new channel, pre-filled for DeepSeek's own service.
ColumnLayout {
    id: form

    readonly property string deepSeekBaseURL: "https://api.deepseek.com"

    readonly property alias name: nameField.text
    readonly property alias baseURL: baseField.text
    readonly property alias model: modelField.text
    readonly property alias kind: kindChips.kind

    signal create(string name, string baseURL, string model, string kind)
    signal cancel()

    spacing: 14

    // Every showing starts from the pre-filled values.
    function reset() {
        nameField.text = ""
        baseField.text = deepSeekBaseURL
        modelField.text = "deepseek-chat"
        kindChips.kind = "deepSeek"
        nameField.input.forceActiveFocus()
    }

    Component.onCompleted: reset()

    Text {
        text: "新建通道"
        color: Theme.ink
        font.pixelSize: 17
        font.weight: Font.Bold
    }
    ProviderField {
        id: nameField
        objectName: "newNameField"
        label: "显示名"
        placeholder: "例如 硅基流动"
        fieldPadding: 10
        onAccepted: form.create(form.name, form.baseURL, form.model, form.kind)
    }
    ProviderField {
        id: baseField
        objectName: "newBaseURLField"
        label: "Base URL"
        placeholder: form.deepSeekBaseURL
        fieldPadding: 10
    }
    ProviderField {
        id: modelField
        objectName: "newModelField"
        label: "模型"
        placeholder: "deepseek-chat"
        fieldPadding: 10
    }
    ColumnLayout {
        spacing: 5
        Text {
            text: "类型"
            color: Theme.faint
            font.pixelSize: 11
        }
        ProviderKindChips {
            id: kindChips
            objectName: "newKindChips"
            fontSize: 12.5
            chipPaddingX: 11
            chipPaddingY: 6
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        GhostButton {
            objectName: "cancelButton"
            title: "取消"
            onClicked: form.cancel()
        }
        PrimaryButton {
            objectName: "createButton"
            title: "创建"
            onClicked: form.create(form.name, form.baseURL, form.model, form.kind)
        }
    }
}
