#include "TestMain.h"

#include "PickerFolders.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace korva;

// Where the file pickers start, in a throwaway home without the desktop's
// own list of user folders.
class PickerFoldersTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    QUrl inHome(const QString &relative) const
    {
        return QUrl::fromLocalFile(relative.isEmpty() ? m_home.path() : m_home.filePath(relative));
    }

private slots:
    void init()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toUtf8());
        for (const QString &name : {QStringLiteral("Pictures"), QStringLiteral("Documents")})
            QDir(m_home.filePath(name)).removeRecursively();
    }

    // Pictures start in Pictures, other files in Documents; home stands in
    // for a missing folder.
    void startFolders_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<QString>("documents");
        QTest::newRow("both") << QStringList{"Pictures", "Documents"} << "Pictures"
                              << "Documents";
        QTest::newRow("no Pictures") << QStringList{"Documents"} << ""
                                     << "Documents";
        QTest::newRow("neither") << QStringList{} << ""
                                 << "";
    }

    void startFolders()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, pictures);
        QFETCH(QString, documents);
        for (const QString &name : present)
            QVERIFY(QDir(m_home.path()).mkpath(name));
        const PickerFolders folders;
        QCOMPARE(folders.pictures(), inHome(pictures));
        QCOMPARE(folders.documents(), inHome(documents));
    }

    // Each kind then starts where its own last pick was made; a pick
    // without a local file changes nothing.
    void lastPickIsTheNextStart_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("pictures") << true;
        QTest::newRow("documents") << false;
    }

    void lastPickIsTheNextStart()
    {
        QFETCH(bool, pictures);
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Pictures")));
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
        PickerFolders folders;
        const auto remember = [&](const QList<QUrl> &picked) {
            pictures ? folders.rememberPictures(picked) : folders.rememberDocuments(picked);
        };
        const auto picked = [&] { return pictures ? folders.pictures() : folders.documents(); };
        const auto other = [&] { return pictures ? folders.documents() : folders.pictures(); };
        const QUrl otherStart = other();
        QSignalSpy pictureChanges(&folders, &PickerFolders::picturesChanged);
        QSignalSpy documentChanges(&folders, &PickerFolders::documentsChanged);
        QSignalSpy &changes = pictures ? pictureChanges : documentChanges;

        remember({inHome(QStringLiteral("旅行/一.png")), inHome(QStringLiteral("别处/二.png"))});
        QCOMPARE(picked(), inHome(QStringLiteral("旅行")));
        QCOMPARE(other(), otherStart);
        QCOMPARE(changes.count(), 1);

        remember({});
        remember({QUrl(QStringLiteral("https://example.com/a.png"))});
        remember({inHome(QStringLiteral("旅行/三.png"))});
        QCOMPARE(picked(), inHome(QStringLiteral("旅行")));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(pictureChanges.count() + documentChanges.count(), 1);
    }
};

KORVA_TEST_MAIN(PickerFoldersTest)
#include "tst_picker_folders.moc"
