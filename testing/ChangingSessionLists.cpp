#include "ChangingSessionLists.h"

#include <QRandomGenerator>
#include <QTimeZone>

namespace korva::test {

namespace {

QUuid uuidFrom(QRandomGenerator &random)
{
    quint32 words[4];
    random.fillRange(words);
    QUuid id = QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(words), sizeof words));
    // Version 4, RFC variant, like any generated id.
    QByteArray bytes = id.toRfc4122();
    bytes[6] = char((bytes[6] & 0x0f) | 0x40);
    bytes[8] = char((bytes[8] & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

QString textFrom(QRandomGenerator &random, int length)
{
    // Whole code points, so that an emoji is never split in two.
    static const QList<uint> alphabet
        = QStringLiteral(
              "的一是了我不人在他有这个上们来到时大地为子中你说生国年着就那和要她出也得里后自以会家可下而过天去能对小多然于心学么之都好看起发当没成只如事把还用第样道想作种开美总从无情己面最女但现前些所同日手又行意动🙂\"\\\n\tabcXYZ0123")
              .toUcs4();
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        const char32_t point = alphabet.at(random.bounded(int(alphabet.size())));
        text.append(QString::fromUcs4(&point, 1));
    }
    return text;
}

QDateTime instantFrom(QRandomGenerator &random)
{
    return QDateTime::fromSecsSinceEpoch(1'600'000'000 + random.bounded(200'000'000), Qt::UTC);
}

} // namespace

QList<Session> changingSessionList(quint64 n)
{
    QRandomGenerator random(quint32(n * 2654435761u + 17));
    // Mostly small lists, now and then long ones.
    const int count = (n % 5 == 4) ? 60 + random.bounded(140) : random.bounded(12);
    QList<Session> sessions;
    for (int s = 0; s < count; ++s) {
        QList<Message> messages;
        const int messageCount = random.bounded(6);
        for (int m = 0; m < messageCount; ++m) {
            messages.append(Message(
                uuidFrom(random), m % 2 == 0 ? Role::user : Role::assistant,
                // Never empty: a load drops an empty trailing answer.
                textFrom(random, 1 + random.bounded(399)), instantFrom(random),
                random.bounded(3) == 0 ? std::optional<QString>(textFrom(random, 30)) : std::nullopt, {}));
        }
        const QDateTime created = instantFrom(random);
        sessions.append(
            Session(uuidFrom(random), QString(), messages, WritingMode(random.bounded(4)), created, created));
    }
    // The number rides in the first title, so even the shortest list holds
    // one conversation.
    if (sessions.isEmpty())
        sessions.append(Session(uuidFrom(random), QString(), {}, WritingMode::normal, instantFrom(random),
                                instantFrom(random)));
    sessions.first().title = QStringLiteral("第 %1 份").arg(n);
    for (qsizetype i = 1; i < sessions.size(); ++i)
        sessions[i].title = textFrom(random, 1 + random.bounded(18));
    return sessions;
}

qint64 changingSessionListNumber(const QList<Session> &sessions)
{
    if (sessions.isEmpty())
        return -1;
    const QString title = sessions.first().title;
    if (!title.startsWith(QStringLiteral("第 ")) || !title.endsWith(QStringLiteral(" 份")))
        return -1;
    bool ok = false;
    const qint64 n = title.mid(2, title.size() - 4).toLongLong(&ok);
    if (!ok || n < 0 || changingSessionList(quint64(n)) != sessions)
        return -1;
    return n;
}

} // namespace korva::test
