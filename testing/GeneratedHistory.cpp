#include "GeneratedHistory.h"

#include "platform/InMemoryKeychain.h"
#include "records/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <iterator>
#include <memory>

namespace korva::test {

namespace {

constexpr int kCharactersPerMessage = 300;

// Runs of common characters with ASCII words between them, the mix a
// Chinese writer's conversations with a model tend to have.
QString mixedText(QRandomGenerator &random)
{
    static const QString hanzi = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适属圆包火住调满县局照参红细引听该铁价严龙飞");
    static const char *words[] = {"the",  "model", "API",  "token",  "stream", "JSON", "Korva", "prompt",
                                  "2025", "OK",    "deep", "search", "v2",     "chat", "file"};
    QString text;
    text.reserve(kCharactersPerMessage + 16);
    while (text.size() < kCharactersPerMessage) {
        if (random.bounded(5) < 3) {
            text += QLatin1String(words[random.bounded(int(std::size(words)))]);
            text += QLatin1Char(random.bounded(8) == 0 ? '\n' : ' ');
        } else {
            for (int i = random.bounded(2, 7); i > 0; --i)
                text += hanzi.at(random.bounded(int(hanzi.size())));
            text += random.bounded(4) == 0 ? QStringLiteral("，") : QStringLiteral("。");
        }
    }
    return text;
}

} // namespace

QList<Session> generatedHistory(int conversations, int messagesPerConversation)
{
    QRandomGenerator random(20250314);
    const QDateTime start = QDateTime::fromString(QStringLiteral("2025-01-01T08:00:00Z"), Qt::ISODate);
    QList<Session> sessions;
    sessions.reserve(conversations);
    for (int s = 0; s < conversations; ++s) {
        const QDateTime created = start.addSecs(qint64(s) * 3600);
        QList<Message> messages;
        messages.reserve(messagesPerConversation);
        for (int m = 0; m < messagesPerConversation; ++m) {
            messages.append(Message(QUuid::createUuid(), m % 2 == 0 ? Role::user : Role::assistant,
                                    mixedText(random), created.addSecs(qint64(m) * 30), std::nullopt, {}));
        }
        Session session(QUuid::createUuid(), QString(), messages,
                        allCases<WritingMode>().at(s % allCases<WritingMode>().size()), created, created);
        session.retitleFromFirstMessage();
        sessions.append(session);
    }
    return sessions;
}

qint64 writeGeneratedHistory(const QString &folder, int conversations, int messagesPerConversation)
{
    QDir().mkpath(folder);
    Store store(std::make_shared<platform::InMemoryKeychain>(), folder);
    store.saveSessions(generatedHistory(conversations, messagesPerConversation));
    store.waitForSaves();
    return QFileInfo(QDir(folder).filePath(Store::sessionsFileName())).size();
}

QString cachedGeneratedHistory(const QString &cacheFolder, int conversations, int messagesPerConversation)
{
    const QString folder
        = QDir(cacheFolder)
              .filePath(
                  QStringLiteral("generated-history-%1x%2").arg(conversations).arg(messagesPerConversation));
    const QString path = QDir(folder).filePath(Store::sessionsFileName());
    if (QFileInfo(path).isFile())
        return path;
    // The store writes through a temporary and a rename: the file exists
    // only once it is whole.
    return writeGeneratedHistory(folder, conversations, messagesPerConversation) > 0 ? path : QString();
}

} // namespace korva::test
