#include "TestMain.h"

#include "records/Attachments.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace korva;

namespace {

const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

QStringList copiesIn(const Attachments &store)
{
    return QDir(store.directory())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString lowerId(const Attachment &attachment)
{
    return attachment.id.toString(QUuid::WithoutBraces).toLower();
}

struct Fixture
{
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("Korva"));
    Attachments store{folder};
};

} // namespace

class AttachmentsTest : public QObject
{
    Q_OBJECT
private slots:
    void errorTexts_data()
    {
        QTest::addColumn<AttachmentError>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("too large") << AttachmentError::tooLarge(QStringLiteral("a.pdf"), 26528366)
                                   << QStringLiteral("「a.pdf」有 25.3 MB，超过单个附件 20 MB 的上限");
        QTest::newRow("unreadable") << AttachmentError::unreadable(QStringLiteral("合同.pdf"))
                                    << QStringLiteral("读不了「合同.pdf」，文件可能已被移动或没有访问权限");
        QTest::newRow("write failed") << AttachmentError::writeFailed(QStringLiteral("图片-1.png"))
                                      << QStringLiteral("保存「图片-1.png」失败，请检查本机存储空间");
    }
    void errorTexts()
    {
        QFETCH(AttachmentError, error);
        QFETCH(QString, text);
        QCOMPARE(error.description(), text);
        QVERIFY(AttachmentError::unreadable(QStringLiteral("x"))
                == AttachmentError::unreadable(QStringLiteral("x")));
        QVERIFY(!(AttachmentError::unreadable(QStringLiteral("x"))
                  == AttachmentError::writeFailed(QStringLiteral("x"))));
        QVERIFY(!(AttachmentError::tooLarge(QStringLiteral("x"), 1)
                  == AttachmentError::tooLarge(QStringLiteral("x"), 2)));
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 B");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023 B");
        QTest::newRow("1024") << qint64(1024) << QStringLiteral("1 KB");
        QTest::newRow("1048575") << qint64(1048575) << QStringLiteral("1024 KB");
        QTest::newRow("1048576") << qint64(1048576) << QStringLiteral("1.0 MB");
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(Attachments::sizeText(bytes), text);
    }

    void imageExtension_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << kPng << QStringLiteral("png");
        QTest::newRow("jpg") << QByteArray::fromHex("ffd8ffe0") << QStringLiteral("jpg");
        QTest::newRow("gif") << QByteArray("GIF89a") << QStringLiteral("gif");
        QTest::newRow("riff of 12") << QByteArray("RIFF12345678") << QStringLiteral("webp");
        QTest::newRow("short riff") << QByteArray("RIFF1234567") << QStringLiteral("img");
        QTest::newRow("heic") << QByteArray::fromHex("0000001c66747970") << QStringLiteral("heic");
        QTest::newRow("two zeros") << QByteArray::fromHex("0000") << QStringLiteral("img");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("img");
        QTest::newRow("text") << QByteArray("hello") << QStringLiteral("img");
    }
    void imageExtension()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        QCOMPARE(Attachments::imageExtension(bytes), extension);
    }

    void sanitize_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("display");
        const QString sixty = QString(60, QChar(0x5B57)); // 字
        const QString flag = QStringLiteral("🇨🇳"); // two code points, one character
        QTest::newRow("windows path") << QStringLiteral("a\\b\\photo.JPG") << "jpg"
                                      << "photo.jpg";
        QTest::newRow("unix path") << QStringLiteral("../../etc/passwd") << ""
                                   << "passwd";
        QTest::newRow("double dot") << QStringLiteral("report..final.pdf") << "pdf"
                                    << "report-final.pdf";
        QTest::newRow("only spaces") << QStringLiteral("   ") << "txt" << QStringLiteral("附件.txt");
        QTest::newRow("two extensions") << QStringLiteral("notes.tar.gz") << "gz"
                                        << "notes.tar.gz";
        QTest::newRow("long base") << sixty + QStringLiteral(".md") << "txt"
                                   << sixty.left(48) + QStringLiteral(".md");
        QTest::newRow("base cut by character") << flag.repeated(50) + QStringLiteral(".png") << "img"
                                               << flag.repeated(48) + QStringLiteral(".png");
        // Format characters go, so a joined emoji falls apart into its pieces.
        QTest::newRow("zero-width joiner")
            << QStringLiteral("👨‍👩.png") << "" << QStringLiteral("👨👩.png");
        QTest::newRow("hidden name") << QStringLiteral(".gitignore") << "txt"
                                     << ".gitignore.txt";
        QTest::newRow("only extension") << QStringLiteral(".png") << "img" << QStringLiteral("附件.png");
        QTest::newRow("chinese extension")
            << QStringLiteral("计划.文档") << "" << QStringLiteral("计划.文档");
        QTest::newRow("upper-case extension wins") << QStringLiteral("scan.JPEG") << "png"
                                                   << "scan.jpeg";
        QTest::newRow("bad extension takes fallback") << QStringLiteral("a.tar-x") << "txt"
                                                      << "a.tar-x.txt";
        QTest::newRow("control and format characters")
            << QStringLiteral("\u202Eev\u200Bil\tname\u0007.pdf\n") << ""
            << "evilname.pdf";
        QTest::newRow("no extension, no fallback") << QStringLiteral("README") << ""
                                                   << "README";
        QTest::newRow("nine-letter extension, no fallback") << QStringLiteral("data.abcdefghi") << ""
                                                            << "data.abcdefghi";
    }
    void sanitize()
    {
        QFETCH(QString, raw);
        QFETCH(QString, fallback);
        QFETCH(QString, display);
        QCOMPARE(Attachments::sanitize(raw, fallback), display);
    }

    void messageSuffix()
    {
        QCOMPARE(Attachments::messageSuffix({}), QString());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const Attachment picture(QUuid::createUuid(), AttachmentKind::image, QStringLiteral("a.png"),
                                 QStringLiteral("attachments/x.png"), 512, now);
        QCOMPARE(Attachments::messageSuffix({picture}),
                 QStringLiteral("\n\n[附件]\n- 图片：a.png（512 B）\n"));
        const Attachment poster(QUuid::createUuid(), AttachmentKind::image, QStringLiteral("海报.jpg"),
                                QStringLiteral("attachments/y.jpg"), 2202010, now);
        const Attachment contract(QUuid::createUuid(), AttachmentKind::file, QStringLiteral("合同.pdf"),
                                  QStringLiteral("attachments/z.pdf"), 364544, now);
        QCOMPARE(Attachments::messageSuffix({poster, contract}),
                 QStringLiteral("\n\n[附件]\n- 图片：海报.jpg（2.1 MB）\n- 文件：合同.pdf（356 KB）\n"));
    }

    void unnamedImageIsNamedByTimeAndStoredPrivately()
    {
        Fixture f;
        const mode_t oldMask = ::umask(0);
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const AttachmentResult result = f.store.saveImage(kPng);
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        ::umask(oldMask);
        QVERIFY(result.ok());
        const Attachment &a = result.attachment();
        const auto match
            = QRegularExpression(QStringLiteral("^图片-(\\d{8}-\\d{6})\\.png$")).match(a.fileName);
        QVERIFY2(match.hasMatch(), qPrintable(a.fileName));
        QVERIFY(match.captured(1) >= before && match.captured(1) <= after);
        QCOMPARE(a.kind, AttachmentKind::image);
        QCOMPARE(a.byteSize, kPng.size());
        QCOMPARE(a.relativePath, QStringLiteral("attachments/") + lowerId(a) + QStringLiteral(".png"));
        QCOMPARE(f.store.path(a),
                 f.folder + QStringLiteral("/attachments/") + lowerId(a) + QStringLiteral(".png"));
        QCOMPARE(f.store.url(a), QUrl::fromLocalFile(f.store.path(a)));
        QCOMPARE(contentOf(f.store.path(a)), kPng);
        QVERIFY(f.store.exists(a));
        QVERIFY(qAbs(a.createdAt.secsTo(QDateTime::currentDateTimeUtc())) < 5);

        QCOMPARE(modeOf(f.folder), mode_t(0700));
        QCOMPARE(modeOf(f.store.directory()), mode_t(0700));
        QCOMPARE(modeOf(f.store.path(a)), mode_t(0600));
        QCOMPARE(copiesIn(f.store).size(), 1);

        const AttachmentResult blank = f.store.saveImage(kPng, QStringLiteral("  \n"));
        QVERIFY(blank.ok());
        QVERIFY(blank.attachment().fileName.startsWith(QStringLiteral("图片-")));
        QVERIFY(blank.attachment().id != a.id);
    }

    void nameExtensionWinsOverGuessedOne()
    {
        Fixture f;
        const AttachmentResult result = f.store.saveImage(kPng, QStringLiteral(" scan.JPEG "));
        QVERIFY(result.ok());
        QCOMPARE(result.attachment().fileName, QStringLiteral("scan.jpeg"));
        QVERIFY(result.attachment().relativePath.endsWith(lowerId(result.attachment())
                                                          + QStringLiteral(".jpeg")));
    }

    void sizeLimitIsTwentyMegabytes()
    {
        Fixture f;
        const AttachmentResult exact
            = f.store.saveImage(QByteArray(Attachments::maxBytes, 'x'), QStringLiteral("名字"));
        QVERIFY(exact.ok());
        QCOMPARE(exact.attachment().byteSize, Attachments::maxBytes);
        QCOMPARE(exact.attachment().fileName, QStringLiteral("名字.img"));

        const AttachmentResult over
            = f.store.saveImage(QByteArray(Attachments::maxBytes + 1, 'x'), QStringLiteral("名字"));
        QVERIFY(!over.ok());
        QCOMPARE(over.error(), AttachmentError::tooLarge(QStringLiteral("名字"), Attachments::maxBytes + 1));
        QCOMPARE(over.error().description(), QStringLiteral("「名字」有 20.0 MB，超过单个附件 20 MB 的上限"));
        QCOMPARE(f.store.saveImage(QByteArray(Attachments::maxBytes + 1, 'x')).error().name(),
                 QStringLiteral("图片"));

        // Counted in UTF-8 bytes: three per character here.
        const qsizetype characters = Attachments::maxBytes / 3 + 1;
        const AttachmentResult text
            = f.store.saveText(QString(characters, QChar(0x5B57)), QStringLiteral("长文"));
        QVERIFY(!text.ok());
        QCOMPARE(text.error(), AttachmentError::tooLarge(QStringLiteral("长文"), characters * 3));
        QCOMPARE(copiesIn(f.store).size(), 1); // nothing written for refusals
    }

    void textIsStoredAsUtf8WithTxtFallback()
    {
        Fixture f;
        const AttachmentResult result
            = f.store.saveText(QStringLiteral("第一行\nsecond"), QStringLiteral(".gitignore"));
        QVERIFY(result.ok());
        const Attachment &a = result.attachment();
        QCOMPARE(a.fileName, QStringLiteral(".gitignore.txt"));
        QCOMPARE(a.kind, AttachmentKind::file);
        QVERIFY(a.relativePath.endsWith(QStringLiteral(".txt")));
        QCOMPARE(contentOf(f.store.path(a)), QStringLiteral("第一行\nsecond").toUtf8());
        QCOMPARE(a.byteSize, QStringLiteral("第一行\nsecond").toUtf8().size());
    }

    void pickedFileIsCopied()
    {
        Fixture f;
        QTemporaryDir picked;
        const QString source = picked.filePath(QStringLiteral("合同 v2.PDF"));
        putFile(source, "%PDF-1.7 body");
        const AttachmentResult result = f.store.saveFile(QUrl::fromLocalFile(source));
        QVERIFY(result.ok());
        const Attachment &a = result.attachment();
        QCOMPARE(a.kind, AttachmentKind::file);
        QCOMPARE(a.fileName, QStringLiteral("合同 v2.pdf"));
        QCOMPARE(a.relativePath, QStringLiteral("attachments/") + lowerId(a) + QStringLiteral(".pdf"));
        QCOMPARE(contentOf(f.store.path(a)), QByteArray("%PDF-1.7 body"));
        QCOMPARE(contentOf(source), QByteArray("%PDF-1.7 body"));
    }

    void pickedFileWithoutExtension()
    {
        Fixture f;
        QTemporaryDir picked;
        const QString source = picked.filePath(QStringLiteral("README"));
        putFile(source, "read me");
        const AttachmentResult result = f.store.saveFile(QUrl::fromLocalFile(source));
        QVERIFY(result.ok());
        const Attachment &a = result.attachment();
        QCOMPARE(a.fileName, QStringLiteral("README"));
        QCOMPARE(a.relativePath, QStringLiteral("attachments/") + lowerId(a));
        QCOMPARE(contentOf(f.store.path(a)), QByteArray("read me"));
        f.store.remove(a.id);
        QVERIFY(!f.store.exists(a));
        QVERIFY(copiesIn(f.store).isEmpty());
    }

    void pickedFileFailures()
    {
        Fixture f;
        QTemporaryDir picked;
        // Sparse: refused by its size alone.
        const QString huge = picked.filePath(QStringLiteral("电影.mkv"));
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(Attachments::maxBytes + 1));
        }
        QCOMPARE(f.store.saveFile(QUrl::fromLocalFile(huge)).error(),
                 AttachmentError::tooLarge(QStringLiteral("电影.mkv"), Attachments::maxBytes + 1));
        QCOMPARE(f.store.saveFile(QUrl::fromLocalFile(picked.filePath(QStringLiteral("gone.txt")))).error(),
                 AttachmentError::unreadable(QStringLiteral("gone.txt")));
        QCOMPARE(f.store.saveFile(QUrl::fromLocalFile(picked.path())).error().kind(),
                 AttachmentError::Kind::unreadable);
        QCOMPARE(f.store.saveFile(QUrl(QStringLiteral("https://example.com/a.pdf"))).error(),
                 AttachmentError::unreadable(QStringLiteral("a.pdf")));
        QVERIFY(copiesIn(f.store).isEmpty());
    }

    void writeFailureIsReported()
    {
        Fixture f;
        QVERIFY(QDir(f.store.directory()).removeRecursively());
        putFile(f.store.directory(), "a file where the folder should be");
        const AttachmentResult result = f.store.saveImage(kPng, QStringLiteral("x.png"));
        QVERIFY(!result.ok());
        QCOMPARE(result.error(), AttachmentError::writeFailed(QStringLiteral("x.png")));
        QCOMPARE(result.error().description(), QStringLiteral("保存「x.png」失败，请检查本机存储空间"));
    }

    void removedFolderIsMadeAgain()
    {
        Fixture f;
        QVERIFY(QDir(f.folder).removeRecursively());
        const AttachmentResult result = f.store.saveImage(kPng);
        QVERIFY(result.ok());
        QVERIFY(f.store.exists(result.attachment()));
        QCOMPARE(modeOf(f.folder), mode_t(0700));
    }

    void removeById()
    {
        Fixture f;
        const Attachment mine = f.store.saveImage(kPng, QStringLiteral("mine.png")).attachment();
        const Attachment other = f.store.saveImage(kPng, QStringLiteral("other.png")).attachment();
        const QString upper = mine.id.toString(QUuid::WithoutBraces).toUpper();
        putFile(f.store.directory() + QLatin1Char('/') + upper + QStringLiteral(".PNG.bak"), "x");
        putFile(f.store.directory() + QLatin1Char('/') + lowerId(mine) + QStringLiteral("-not-a-copy"), "x");
        f.store.remove(mine.id);
        QVERIFY(!f.store.exists(mine));
        QVERIFY(f.store.exists(other));
        QStringList left{lowerId(mine) + QStringLiteral("-not-a-copy"), other.relativePath.section('/', 1)};
        left.sort();
        QCOMPARE(copiesIn(f.store), left);
        f.store.remove(mine.id); // nothing left: ignored
    }

    void removeByRecord()
    {
        Fixture f;
        const Attachment a = f.store.saveText(QStringLiteral("t"), QStringLiteral("t.md")).attachment();
        f.store.remove(a);
        QVERIFY(!f.store.exists(a));
        f.store.remove(a); // already gone: ignored

        // A record whose path leads out of the attachment folder deletes nothing.
        const QString outside = f.root.filePath(QStringLiteral("precious.txt"));
        putFile(outside, "keep");
        Attachment hostile = a;
        hostile.relativePath = QStringLiteral("attachments/../../precious.txt");
        f.store.remove(hostile);
        QCOMPARE(contentOf(outside), QByteArray("keep"));
    }

    void copiesOutsideTheAttachmentFolderCountAsMissing_data()
    {
        QTest::addColumn<QString>("place"); // how the record's path leaves the folder
        QTest::newRow("climbs out of the app folder") << "climb";
        QTest::newRow("beside the attachment folder") << "sibling";
        QTest::newRow("a link to a file outside") << "link";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a folder") << "folder";
    }

    // A hand-edited or restored "sessions.json" may point anywhere: only a
    // regular file inside the attachment folder, links resolved, is a copy.
    void copiesOutsideTheAttachmentFolderCountAsMissing()
    {
        QFETCH(QString, place);
        Fixture f;
        const QString secret = f.root.filePath(QStringLiteral("id_ed25519"));
        putFile(secret, "PRIVATE KEY");
        putFile(QDir(f.folder).filePath(QStringLiteral("beside.txt")), "not a copy");
        Attachment record = f.store.saveText(QStringLiteral("t"), QStringLiteral("t.txt")).attachment();
        const QString inside
            = f.store.directory() + QLatin1Char('/') + lowerId(record) + QStringLiteral(".txt");
        QVERIFY(QFile::remove(inside));
        if (place == QLatin1String("climb"))
            record.relativePath = QStringLiteral("attachments/../../id_ed25519");
        else if (place == QLatin1String("sibling"))
            record.relativePath = QStringLiteral("attachments/../beside.txt");
        else if (place == QLatin1String("link"))
            QVERIFY(QFile::link(secret, inside));
        else if (place == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(inside).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(inside));

        QVERIFY(!f.store.exists(record));
        QCOMPARE(f.store.url(record), QUrl());
    }
};

KORVA_TEST_MAIN(AttachmentsTest)
#include "tst_attachments.moc"
