#pragma once

#include "KorvaUi.h"

#include <QByteArray>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace korva::bench {

// The real chat screen over an app model, in a window of a phone's size,
// shown and exposed. Nothing and the reason when it could not be made.
inline std::unique_ptr<QObject> openChatWindow(QQmlEngine &engine, QObject *appModel, QString *error)
{
    static const QByteArray chatWindowQml = R"(
import QtQuick
import Korva
Window {
    required property AppModel appModel
    width: 480; height: 860; visible: true
    ChatView { anchors.fill: parent; model: appModel }
}
)";
    ui::addKorvaImportPath(engine);
    QQmlComponent component(&engine);
    component.setData(chatWindowQml, QUrl());
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue(appModel)}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        *error = component.errorString();
        return nullptr;
    }
    return root;
}

} // namespace korva::bench
