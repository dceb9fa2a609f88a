#include "ConnectionTest.h"

#include "client/ApiClient.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace korva::ConnectionTest {

QString noKeyText()
{
    return QStringLiteral("先填 API Key");
}

QString resultText(const ModelListCall &call)
{
    if (!call.succeeded())
        return call.error() ? call.error()->description() : QString();
    const QStringList &models = call.models();
    if (models.isEmpty())
        return QStringLiteral("连通正常（没返回模型列表）");
    return QStringLiteral("连通正常，可用模型 %1 个：").arg(models.size())
        + models.first(std::min<qsizetype>(3, models.size())).join(QStringLiteral("、"));
}

void run(const AppSettings &settings, const QString &key, QNetworkAccessManager &network, QObject *context,
         std::function<void(const QString &text, const QStringList &models)> done)
{
    if (key.isEmpty()) {
        QTimer::singleShot(0, context, [done] { done(noKeyText(), {}); });
        return;
    }
    ModelListCall *call = ApiClient(settings, key, network).listModels();
    call->setParent(context);
    QObject::connect(call, &ApiCall::finished, context, [call, done] {
        const QString text = resultText(*call);
        const QStringList models = call->succeeded() ? call->models() : QStringList();
        call->deleteLater();
        done(text, models);
    });
}

} // namespace korva::ConnectionTest
