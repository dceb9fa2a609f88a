#include "AppHome.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList storeFiles{"sessions.json", "settings.json",  "providers.json", "memory.json",
                             "persona.json",  "worldbook.json", "usage.json"};

// The entries of the app folder whose names start with `name` and ".damaged-".
QStringList keptAside(const QString &folder, const QString &name)
{
    return QDir(folder).entryList({name + QStringLiteral(".damaged-*")}, QDir::AllEntries | QDir::System);
}

} // namespace

// The real app, started over an app folder of its own whose store files are
// hostile: it comes up all the same, as over damaged files.
class StartOverBadFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void startCompletes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe as every store file") << "pipe";
        QTest::newRow("a sparse 50 GB sessions file") << "huge";
    }

    void startCompletes()
    {
        QFETCH(QString, kind);
        const korva::test::AppHome home;
        QVERIFY(home.isValid());
        const QString folder = home.appFolder();
        const QStringList hostile = kind == QLatin1String("pipe") ? storeFiles : QStringList{"sessions.json"};
        for (const QString &name : hostile) {
            const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
            if (kind == QLatin1String("pipe")) {
                QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            } else {
                QFile file(QString::fromLocal8Bit(path));
                QVERIFY(file.open(QIODevice::WriteOnly));
                QVERIFY(file.resize(50LL * 1024 * 1024 * 1024));
            }
        }

        QProcess app;
        app.setProcessEnvironment(home.environment());
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(KORVA_APP_PATH), {QStringLiteral("--quit-when-ready")});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        const bool ended = app.waitForFinished(90'000);
        if (!ended) {
            app.kill();
            app.waitForFinished();
        }
        QVERIFY2(ended, "the app did not come up");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        // What the start read was set aside by renaming, kept as it was; the
        // rest waits, untouched, for the screen that reads it.
        const QStringList readAtStart{"sessions.json", "settings.json", "providers.json"};
        for (const QString &name : hostile) {
            const QStringList kept = keptAside(folder, name);
            QVERIFY2(kept.size() <= 1, qPrintable(name));
            if (kept.isEmpty()) {
                QVERIFY2(!readAtStart.contains(name), qPrintable(name));
                const QFileInfo untouched(QDir(folder).filePath(name));
                QVERIFY2(untouched.exists() && !untouched.isFile(), qPrintable(name));
                continue;
            }
            const QFileInfo copy(QDir(folder).filePath(kept.first()));
            if (kind == QLatin1String("pipe"))
                QVERIFY2(copy.exists() && !copy.isFile(), qPrintable(kept.first()));
            else
                QCOMPARE(copy.size(), 50LL * 1024 * 1024 * 1024);
        }
    }
};

KORVA_TEST_MAIN(StartOverBadFilesTest)
#include "tst_start_over_bad_files.moc"
