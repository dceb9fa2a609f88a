#include "WritingTestBackend.h"

#include "AppModel.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace korva::test {

void WritingTestBackend::enqueueWholeAnswer(const QString &content)
{
    server().enqueue(FakeReply::chatAnswer(content));
}

void WritingTestBackend::enqueueFailure(int status, const QString &message)
{
    const QJsonObject error{{QStringLiteral("message"), message}};
    const QByteArray body
        = QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact);
    server().enqueue(FakeReply::json(status, body));
}

bool WritingTestBackend::waitForRequests(int count)
{
    return server().waitForRequests(count);
}

QVariantMap WritingTestBackend::lastRequestBody()
{
    const QList<RecordedRequest> &requests = server().requests();
    return requests.isEmpty() ? QVariantMap() : requests.last().jsonBody().toVariantMap();
}

QVariantList WritingTestBackend::currentMessages(QObject *model) const
{
    QVariantList list;
    if (auto *app = qobject_cast<AppModel *>(model)) {
        for (const Message &message : app->currentMessages()) {
            list << QVariantMap{{QStringLiteral("role"), rawValue(message.role)},
                                {QStringLiteral("text"), message.text}};
        }
    }
    return list;
}

QUrl WritingTestBackend::rolePlayFixture(const QString &name) const
{
    return QUrl::fromLocalFile(QStringLiteral(KORVA_FIXTURES_DIR "/roleplay/") + name);
}

} // namespace korva::test
