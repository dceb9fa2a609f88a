#include "TestMain.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>

class TranslationsTest : public QObject
{
    Q_OBJECT
private slots:
    void transportErrorsReadAsChinese()
    {
        // A port that nobody listens on: take a free one and close it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();

        QNetworkAccessManager manager;
        QNetworkReply *reply
            = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
        QVERIFY2(reply->errorString().contains(QStringLiteral("连接被拒绝")),
                 qPrintable(reply->errorString()));
        reply->deleteLater();
    }
};

KORVA_TEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
