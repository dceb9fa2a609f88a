import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The channels as editable cards, a sheet for a new one, and which one is
// current. Making a channel current tells the handler, which puts it in
// force for the next request.
Rectangle {
    id: root

    required property AppModel model
    // The person made this channel current.
    signal channelChosen(string providerId)
    property string title: "通道"

    readonly property ProviderStore store: model.providerStore
    readonly property bool adding: addSheet.opened
    // The settings' key changes with the settings screen, which shows it
    // masked; read again whenever that mask changes. The mask takes part in
    // the expression: a compiled binding drops a read whose value is unused.
    readonly property bool legacyKeyAvailable: root.model.apiKeyMasked.length >= 0 && !!root.store
                                               && root.store.hasLegacyKey()

    color: Theme.bg

    function choose(providerId) {
        root.store.select(providerId)
        root.channelChosen(providerId)
    }

    function create(name, baseURL, modelName, kind) {
        root.store.add(name, baseURL, modelName, kind)
        addSheet.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolScreenHeader {
            Layout.fillWidth: true
            title: "通道"

            ToolTextButton {
                objectName: "newButton"
                title: "新建"
                fontSize: 13
                onClicked: addSheet.open()
            }
        }

        ToolCardColumn {
            objectName: "providerCards"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                objectName: "noProvidersText"
                visible: !root.store || root.store.count === 0
                text: "还没有通道，先新建一个。"
                color: Theme.faint
                font.pixelSize: 13
            }

            Repeater {
                objectName: "cardRepeater"
                model: root.store ? root.store.model : null

                delegate: ProviderCard {
                    required property var model
                    required property int index

                    objectName: "providerCard_" + index
                    providerId: model.id
                    storedName: model.name
                    storedBaseURL: model.baseURL
                    storedModel: model.modelId
                    storedKind: model.kind
                    isCurrent: model.isCurrent
                    canDelete: root.store.count >= 2 && !model.isCurrent
                    keychain: root.store.keychain
                    legacyKeyAvailable: root.legacyKeyAvailable
                    onLegacyKeyWanted: root.store.adoptLegacyKey(providerId)
                    onSave: (name, baseURL, modelName, kind) =>
                            root.store.update(providerId, name, baseURL, modelName, kind)
                    onSelect: root.choose(providerId)
                    onRemove: {
                        const store = root.store
                        const name = storedName
                        store.remove(providerId)
                        Undo.offer(name, () => store.undoRemove(), store)
                    }
                }
            }

            Text {
                objectName: "providersHint"
                Layout.fillWidth: true
                text: "Key 存在系统 Keychain，每个通道一个；界面只显示首尾各 4 位。切换「当前」后，新请求走这个通道的地址与模型。"
                color: Theme.faint
                font.pointSize: Theme.pt(11.5)
                wrapMode: Text.Wrap
            }
        }
    }

    Sheet {
        id: addSheet
        objectName: "addSheet"
        padding: 20
        onAboutToShow: addForm.reset()

        ProviderAddSheet {
            id: addForm
            objectName: "addForm"
            width: addSheet.availableWidth
            onCreate: (name, baseURL, modelName, kind) => root.create(name, baseURL, modelName, kind)
            onCancel: addSheet.close()
        }
    }
}
