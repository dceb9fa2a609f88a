#pragma once

#include "records/AppSettings.h"

#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;
class QObject;

namespace korva {

class ModelListCall;

// Whether a channel answers: its model listing, asked with the key a request
// would carry, told in one sentence for the settings screen.
namespace ConnectionTest {

// Without a key nothing is asked: "先填 API Key".
QString noKeyText();
// "连通正常，可用模型 N 个：a、b、c", "连通正常（没返回模型列表）", or the
// failure's description.
QString resultText(const ModelListCall &call);
// Calls `done` with the sentence and the models listed (none on failure)
// on a later turn of `context`'s event loop, not at all once `context` is
// gone.
void run(const AppSettings &settings, const QString &key, QNetworkAccessManager &network, QObject *context,
         std::function<void(const QString &text, const QStringList &models)> done);

} // namespace ConnectionTest

} // namespace korva
