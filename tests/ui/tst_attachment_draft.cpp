#include "TestMain.h"

#include "AttachmentDraft.h"
#include "AttachmentRequestText.h"
#include "PipeFeeder.h"

#include "records/AttachmentError.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using namespace korva;

namespace {

QUrl fileWith(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QUrl::fromLocalFile(path);
}

const QByteArray pngBytes("\x89PNG\r\n\x1a\n0000", 12);

} // namespace

class AttachmentDraftTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_appFolder;
    QTemporaryDir m_picked;
    Attachments store() const { return Attachments(m_appFolder.path()); }
    QStringList copies() const { return QDir(store().directory()).entryList(QDir::Files); }

private slots:
    void init() { QDir(store().directory()).removeRecursively(); }

    void newDraftIsEmpty()
    {
        AttachmentDraft draft(store());
        QVERIFY(draft.items().isEmpty());
        QVERIFY(draft.isEmpty());
        QCOMPARE(draft.errorText(), QString());
        QCOMPARE(draft.messageSuffix(), QString());
    }

    void oversizedImageOnlySetsTheError()
    {
        AttachmentDraft draft(store());
        draft.addImage(pngBytes, QStringLiteral("small.png"));
        const QList<Attachment> before = draft.items();
        const QByteArray huge(Attachments::maxBytes + 1, 'x');
        draft.addImage(huge, QStringLiteral("大图.png"));
        QCOMPARE(draft.items(), before);
        QCOMPARE(draft.errorText(),
                 AttachmentError::tooLarge(QStringLiteral("大图.png"), huge.size()).description());
        QCOMPARE(copies().size(), 1);
    }

    void lastAddDecidesTheErrorText()
    {
        AttachmentDraft draft(store());
        QSignalSpy itemsChanged(&draft, &AttachmentDraft::itemsChanged);
        draft.addFile(QUrl::fromLocalFile(QDir(m_picked.path()).filePath(QStringLiteral("gone.txt"))));
        QVERIFY(!draft.errorText().isEmpty());
        QCOMPARE(itemsChanged.count(), 0);

        draft.addFile(fileWith(m_picked.path(), QStringLiteral("notes.txt"), "hello"));
        QCOMPARE(draft.items().size(), 1);
        QCOMPARE(draft.errorText(), QString());
        QCOMPARE(draft.items().first().fileName, QStringLiteral("notes.txt"));
        QCOMPARE(draft.messageSuffix(), Attachments::messageSuffix(draft.items()));
        QVERIFY(draft.messageSuffix().startsWith(QStringLiteral("\n\n[附件]")));
        // What QML reads: the values, and the folder their copies lie under.
        const Attachment shown = draft.property("items").toList().first().value<Attachment>();
        QCOMPARE(shown.fileName, QStringLiteral("notes.txt"));
        const QUrl copy(draft.property("folder").toUrl().toString() + shown.relativePath);
        QVERIFY(QFile::exists(copy.toLocalFile()));
    }

    void removeClearsTheErrorOnlyWhenNothingIsLeft()
    {
        AttachmentDraft draft(store());
        draft.addImage(pngBytes, QStringLiteral("a.png"));
        draft.addImage(pngBytes, QStringLiteral("b.png"));
        const Attachment first = draft.items().at(0);
        const Attachment second = draft.items().at(1);

        draft.note(QStringLiteral("有一张图片读不出来，已跳过"));
        draft.remove(first.id);
        QCOMPARE(draft.items(), QList<Attachment>{second});
        QCOMPARE(draft.errorText(), QStringLiteral("有一张图片读不出来，已跳过"));
        QVERIFY(!store().exists(first));

        draft.remove(second.id);
        QVERIFY(draft.isEmpty());
        QCOMPARE(draft.errorText(), QString());

        // An unknown id changes no item, but an empty draft still clears the text.
        draft.note(QStringLiteral("x"));
        draft.remove(QUuid::createUuid());
        QCOMPARE(draft.errorText(), QString());
    }

    void clearDeletesEveryCopy()
    {
        AttachmentDraft draft(store());
        draft.note(QStringLiteral("x"));
        draft.clear();
        QCOMPARE(draft.errorText(), QString());

        draft.addImage(pngBytes, QStringLiteral("a.png"));
        draft.addFile(fileWith(m_picked.path(), QStringLiteral("b.md"), "# b"));
        QCOMPARE(copies().size(), 2);
        draft.clear();
        QVERIFY(draft.isEmpty());
        QCOMPARE(copies(), QStringList());
    }

    void copiesOutsideTheAttachmentFolderAreNeverRead_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("climbs out") << "climb";
        QTest::newRow("a link to a file outside") << "link";
        QTest::newRow("a pipe") << "pipe";
    }

    // Neither the request text nor a thumbnail reads what a stored path
    // names outside the attachment folder, and a pipe never blocks them.
    void copiesOutsideTheAttachmentFolderAreNeverRead()
    {
        QFETCH(QString, place);
        const QString secret = QDir(m_picked.path()).filePath(QStringLiteral("id_ed25519"));
        fileWith(m_picked.path(), QStringLiteral("id_ed25519"), "PRIVATE KEY");
        Attachment record = store().saveText(QStringLiteral("t"), QStringLiteral("t.txt")).attachment();
        const QString inside = store().path(record);
        QVERIFY(QFile::remove(inside));
        std::unique_ptr<test::PipeFeeder> feeder;
        if (place == QLatin1String("climb")) {
            record.relativePath
                = QStringLiteral("attachments/") + QDir(store().directory()).relativeFilePath(secret);
        } else if (place == QLatin1String("link")) {
            QVERIFY(QFile::link(secret, inside));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(inside).constData(), 0600), 0);
            feeder = std::make_unique<test::PipeFeeder>(inside, "PRIVATE KEY");
        }

        Message message;
        message.role = Role::user;
        message.text = QStringLiteral("看看");
        message.attachments = {record};
        const QString sent = requestText(message, store());
        feeder.reset();
        QVERIFY2(!sent.contains(QStringLiteral("PRIVATE KEY")), qPrintable(sent));
        QCOMPARE(sent, message.text + Attachments::messageSuffix({record}));

        AttachmentDraft draft(store());
        draft.setItems({record});
        QCOMPARE(draft.property("items").toList().constFirst().toMap().value(QStringLiteral("url")).toUrl(),
                 QUrl());
    }

    void settingItemsTouchesNoFile()
    {
        AttachmentDraft draft(store());
        draft.addImage(pngBytes, QStringLiteral("a.png"));
        draft.setItems({});
        QVERIFY(draft.isEmpty());
        QCOMPARE(copies().size(), 1);
    }
};

KORVA_TEST_MAIN(AttachmentDraftTest)
#include "tst_attachment_draft.moc"
