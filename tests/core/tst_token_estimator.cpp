#include "TestMain.h"

#include "records/Message.h"
#include "usage/TokenEstimator.h"

using namespace korva;

class TokenEstimatorTest : public QObject
{
    Q_OBJECT

private slots:
    void estimatesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("tokens");
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("one ascii") << QStringLiteral("a") << qint64(1);
        QTest::newRow("four ascii") << QStringLiteral("abcd") << qint64(1);
        QTest::newRow("five ascii") << QStringLiteral("abcde") << qint64(2);
        QTest::newRow("two hanzi") << QStringLiteral("中文") << qint64(2);
        QTest::newRow("one e-acute") << QStringLiteral("\u00e9") << qint64(1);
        QTest::newRow("two e-acute") << QStringLiteral("\u00e9\u00e9") << qint64(1);
        QTest::newRow("three e-acute") << QStringLiteral("\u00e9\u00e9\u00e9") << qint64(2);
        QTest::newRow("mixed, each share rounded up") << QStringLiteral("你好, world") << qint64(2 + 2);
        // One emoji is one scalar outside the basic plane: other, not two halves.
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << qint64(1);
        QTest::newRow("two emoji") << QStringLiteral("\U0001F600\U0001F601") << qint64(1);
        QTest::newRow("ideographic punctuation and full-width forms")
            << QStringLiteral("\u3002\uFF01\uFF21") << qint64(3);
        QTest::newRow("kana and hangul") << QStringLiteral("\u3042\u30A2\uAC00") << qint64(3);
        QTest::newRow("extension A") << QStringLiteral("\u3400") << qint64(1);
        // Just outside the wide ranges.
        QTest::newRow("edges are other") << QStringLiteral("\u2FFF\uA000\uD7B0\uFFF0") << qint64(2);
        QTest::newRow("cyrillic") << QStringLiteral("\u043F\u0440\u0438") << qint64(2);
        QTest::newRow("line breaks are ascii") << QStringLiteral("\n\n\n\n\n") << qint64(2);
    }
    void estimatesText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, tokens);
        QCOMPARE(TokenEstimator::estimate(text), tokens);
    }

    void loneSurrogateCountsAsOneOtherScalar()
    {
        const QString text = QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xD800);
        QCOMPARE(TokenEstimator::estimate(text), qint64(2));
    }

    void estimatesMessages_data()
    {
        QTest::addColumn<QList<Message>>("messages");
        QTest::addColumn<qint64>("tokens");
        auto message = [](Role role, const QString &text) {
            return Message(QUuid::createUuid(), role, text, QDateTime::currentDateTimeUtc(), std::nullopt,
                           {});
        };
        QTest::newRow("none") << QList<Message>() << qint64(0);
        QTest::newRow("user hi") << QList<Message>{message(Role::user, QStringLiteral("hi"))} << qint64(6);
        QTest::newRow("empty assistant") << QList<Message>{message(Role::assistant, QString())} << qint64(7);
        QTest::newRow("empty system") << QList<Message>{message(Role::system, QString())} << qint64(6);
        QTest::newRow("conversation") << QList<Message>{message(Role::system, QStringLiteral("你好")),
                                                        message(Role::user, QStringLiteral("abcde")),
                                                        message(Role::assistant, QStringLiteral("好"))}
                                      << qint64((2 + 6) + (2 + 5) + (1 + 7));
    }
    void estimatesMessages()
    {
        QFETCH(QList<Message>, messages);
        QFETCH(qint64, tokens);
        QCOMPARE(TokenEstimator::estimate(messages), tokens);
    }

    void reasoningAndAttachmentsAreNotCounted()
    {
        const Attachment attachment(QUuid::createUuid(), AttachmentKind::image, QStringLiteral("图.png"),
                                    QStringLiteral("attachments/x.png"), 4096,
                                    QDateTime::currentDateTimeUtc());
        const Message message(QUuid::createUuid(), Role::assistant, QStringLiteral("好"),
                              QDateTime::currentDateTimeUtc(), QStringLiteral("很长很长的推理过程"),
                              {attachment});
        QCOMPARE(TokenEstimator::estimate(QList<Message>{message}), qint64(1 + 7));
    }
};

KORVA_TEST_MAIN(TokenEstimatorTest)
#include "tst_token_estimator.moc"
