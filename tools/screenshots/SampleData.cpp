#include "SampleData.h"

#include "records/Attachments.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QUuid>

namespace korva::tools {

namespace {

Message message(Role role, const QString &text, int minutesAgo, QList<Attachment> attachments = {})
{
    return Message(QUuid::createUuid(), role, text, QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo),
                   std::nullopt, std::move(attachments));
}

Session session(const QString &title, WritingMode mode, QList<Message> messages, int minutesAgo)
{
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
    return Session(QUuid::createUuid(), title, std::move(messages), mode, at, at);
}

} // namespace

QByteArray SampleData::picture(int width, int height, int hue)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 240));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 160, 150));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 90, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.3, height * 0.95), width * 0.6, height * 0.45);
    painter.setBrush(QColor(255, 240, 200));
    painter.drawEllipse(QPointF(width * 0.75, height * 0.28), width * 0.09, width * 0.09);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

SampleData SampleData::create(const QString &folder)
{
    const Attachments store(folder);
    const Attachment photo = store.saveImage(picture(320, 220, 200), QStringLiteral("窗外.png")).attachment();
    const Attachment notes = store
                                 .saveText(QStringLiteral("九月二十三日，阴转晴。\n开头要有画面感。\n"),
                                           QStringLiteral("写作笔记.txt"))
                                 .attachment();
    const Attachment gone = store.saveImage(picture(200, 200, 30), QStringLiteral("旧照片.jpg")).attachment();
    QFile::remove(store.path(gone));

    SampleData data;
    data.sessions = {
        Session::makeNew(WritingMode::normal),
        session(
            QStringLiteral("秋天的开头"), WritingMode::expert,
            {message(Role::user, QStringLiteral("帮我给一篇写秋天的散文起个开头，参考这张照片和我的笔记。"),
                     30, {photo, notes, gone}),
             message(Role::assistant,
                     QStringLiteral("窗外的梧桐先于日历知道了秋天。叶子边缘泛起一圈焦黄，"
                                    "像被谁用旧信纸的颜色轻轻描过。风一来，它们并不急着落，"
                                    "只是翻过身，把背面的浅色亮给行人看。"),
                     29),
             message(Role::user, QStringLiteral("再短一点，留一个悬念。"), 20),
             message(Role::assistant,
                     QStringLiteral("梧桐先知道了秋天。它没告诉任何人，只在某个清晨，"
                                    "悄悄把一片叶子放在了我的门口。[citation:1]"),
                     19)},
            30),
        session(
            QStringLiteral("会议纪要润色"), WritingMode::deep,
            {message(Role::user,
                     QStringLiteral("把下面的纪要改得正式一些：周一大家聊了下新版本，定了周五上线。"), 15),
             message(Role::assistant,
                     QStringLiteral("本周一，项目组就新版本发布事宜进行了讨论，"
                                    "会议确定新版本于本周五正式上线。"),
                     14)},
            15),
        session(QStringLiteral("杭州周末去哪"), WritingMode::search,
                {message(Role::user, QStringLiteral("杭州这个周末有什么适合带老人去的地方？"), 60),
                 message(Role::assistant,
                         QStringLiteral("可以考虑西湖边的曲院风荷和植物园，路平、长椅多，"
                                        "秋天桂花正香。"),
                         59)},
                60),
        session(QStringLiteral("角色设定"), WritingMode::normal,
                {message(Role::system, QStringLiteral("你是一位住在江南小镇的说书人，说话慢条斯理。"), 90),
                 message(Role::system, QStringLiteral("场景：雨夜，茶馆里只剩最后一桌客人。"), 90)},
                90),
    };
    return data;
}

} // namespace korva::tools
