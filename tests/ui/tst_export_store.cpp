#include "TestMain.h"

#include "ExportStore.h"

#include "exchange/Exporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace korva;

namespace {

Session sessionWith(const QString &title, int messages)
{
    Session session = Session::makeNew(WritingMode::normal);
    session.title = title;
    for (int i = 0; i < messages; ++i) {
        session.messages.append(Message(QUuid::createUuid(), i % 2 ? Role::assistant : Role::user,
                                        QStringLiteral("第%1句").arg(i), QDateTime::currentDateTimeUtc(),
                                        std::nullopt, {}));
    }
    return session;
}

QString contentOf(const QUrl &url)
{
    QFile file(url.toLocalFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class ExportStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void exportsOneSession()
    {
        ExportStore exporter(m_dir.path());
        const Session session = sessionWith(QStringLiteral("周末计划"), 3);
        exporter.prepare(session);
        QVERIFY(exporter.ready());
        QCOMPARE(exporter.ready()->title, QStringLiteral("周末计划"));
        QCOMPARE(exporter.ready()->messageCount, 3);
        QCOMPARE(contentOf(exporter.ready()->url), Exporter::markdown(session));
        QCOMPARE(exporter.errorText(), QString());

        // Every export is a new value; clear() puts it away.
        const QUuid first = exporter.ready()->id;
        exporter.prepare(session);
        QVERIFY(exporter.ready()->id != first);
        exporter.clear();
        QVERIFY(!exporter.ready());
    }

    void exportsAllSessions()
    {
        ExportStore exporter(m_dir.path());
        exporter.prepareAll(QList<Session>());
        QVERIFY(exporter.ready());
        QCOMPARE(exporter.ready()->title, QStringLiteral("全部会话"));
        QCOMPARE(exporter.ready()->messageCount, 0);

        exporter.prepareAll({sessionWith(QStringLiteral("a"), 2), sessionWith(QStringLiteral("b"), 5)});
        QCOMPARE(exporter.ready()->messageCount, 7);
        QVERIFY(QFile::exists(exporter.ready()->url.toLocalFile()));
    }

    void failedWriteClearsTheReadyFile()
    {
        // A folder that cannot exist: its parent is a file.
        const QString blocker = QDir(m_dir.path()).filePath(QStringLiteral("plain-file"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ExportStore exporter(QDir(blocker).filePath(QStringLiteral("inside")));
        exporter.prepare(sessionWith(QStringLiteral("x"), 1));
        QVERIFY(!exporter.ready());
        QVERIFY(exporter.errorText().startsWith(QStringLiteral("导出失败：")));
        QVERIFY(exporter.errorText().size() > QStringLiteral("导出失败：").size());
        exporter.prepareAll(QList<Session>());
        QVERIFY(!exporter.ready());
        QVERIFY(exporter.errorText().startsWith(QStringLiteral("导出失败：")));
    }
};

KORVA_TEST_MAIN(ExportStoreTest)
#include "tst_export_store.moc"
