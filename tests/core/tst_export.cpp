#include "TestMain.h"

#include "FileSizeLimit.h"
#include "exchange/Exporter.h"
#include "exchange/MarkdownExporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>

using namespace korva;
using namespace Qt::StringLiterals;

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

Message message(Role role, const QString &text)
{
    return Message(QUuid::createUuid(), role, text, utc(2025, 3, 14, 2, 0), std::nullopt, {});
}

// 周报, plain mode, created 2025-03-14 09:30 in Shanghai, one exchange.
Session weeklyReport()
{
    Message reply = message(Role::assistant, u"您好！"_s);
    reply.reasoning = u"不该出现的推理"_s;
    return Session(QUuid::createUuid(), u"周报"_s, {message(Role::user, u"你好"_s), reply},
                   WritingMode::normal, utc(2025, 3, 14, 1, 30), utc(2025, 3, 14, 1, 30));
}

QString pathOf(const ExportResult &result)
{
    if (const auto *url = std::get_if<QUrl>(&result))
        return url->toLocalFile();
    QTest::qFail(qPrintable(u"write failed: "_s + std::get<ExportError>(result).description), __FILE__,
                 __LINE__);
    return {};
}

QString contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

class ExportTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void rendersOneSessionLineByLine()
    {
        const Session session = weeklyReport();
        const QStringList lines = Exporter::markdown(session).split(u'\n');
        const QStringList expected = {
            u"# 周报"_s,       QString(), u"- 模式：普通"_s, u"- 创建：2025-03-14 09:30"_s,
            u"- 消息：2 条"_s, QString(), u"---"_s,          QString(),
            u"**我**"_s,       QString(), u"你好"_s,         QString(),
            u"**助手**"_s,     QString(), u"您好！"_s,       QString(),
            QString(), // after the last line break
        };
        QCOMPARE(lines, expected);
        QCOMPARE(MarkdownExporter::exportMarkdown(session), Exporter::markdown(session));
    }

    void rendersSystemMessagesAndEmptyTitles()
    {
        Session session(QUuid::createUuid(), QString(), {message(Role::system, u"  你是编辑"_s)},
                        WritingMode::deep, utc(2025, 1, 1, 0, 0), utc(2025, 1, 1, 0, 0));
        QCOMPARE(
            Exporter::markdown(session),
            u"# \n\n- 模式：深度思考\n- 创建：2025-01-01 08:00\n- 消息：1 条\n\n---\n\n> 系统：  你是编辑\n\n"_s);

        session.messages = {};
        QVERIFY(Exporter::markdown(session).endsWith(u"- 消息：0 条\n\n---\n\n"_s));
    }

    void rendersAnEmptyBundle()
    {
        const QString before = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm"_s);
        const QString text = MarkdownExporter::exportMarkdown(QList<Session>{});
        const QString after = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm"_s);
        const QString head = u"# 会话导出\n\n- 导出时间："_s;
        const QString tail = u"\n\n（没有可导出的会话）\n"_s;
        QVERIFY2(text == head + before + tail || text == head + after + tail, qPrintable(text));
    }

    void rendersABundleWithContents()
    {
        const Session first = weeklyReport();
        Session second(QUuid::createUuid(), u"空的"_s, {}, WritingMode::search, utc(2025, 3, 15, 0, 0),
                       utc(2025, 3, 15, 0, 0));
        const QString text = MarkdownExporter::exportMarkdown(QList<Session>{first, second});

        const qsizetype afterTime = text.indexOf(u'\n', text.indexOf(u"- 导出时间："_s)) + 1;
        QVERIFY(text.startsWith(u"# 会话导出\n\n- 导出时间："_s));
        QCOMPARE(text.mid(afterTime),
                 u"- 会话：2 个\n- 消息：2 条\n\n## 目录\n\n1. 周报（2 条）\n2. 空的（0 条）\n\n"_s
                     + u"\n---\n\n> 第 1 个会话\n\n"_s + Exporter::markdown(first)
                     + u"\n---\n\n> 第 2 个会话\n\n"_s + Exporter::markdown(second));
    }

    void namesFilesSafely_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("plain") << u"周报"_s << u"周报.md"_s;
        QTest::newRow("empty") << QString() << u"会话.md"_s;
        QTest::newRow("blank") << u" \n "_s << u"会话.md"_s;
        QTest::newRow("only forbidden") << u":/?*"_s << u"会话.md"_s;
        QTest::newRow("spaced slash") << u"a / b"_s << u"a - b.md"_s;
        QTest::newRow("double slash") << u"a//b"_s << u"a-b.md"_s;
        QTest::newRow("all twelve") << u"1/2\\3:4*5?6\"7<8>9|0\n1\r2\t3"_s
                                    << u"1-2-3-4-5-6-7-8-9-0-1-2-3.md"_s;
        QTest::newRow("runs of spaces") << u"  第一   第二 "_s << u"第一 第二.md"_s;
        QTest::newRow("80 characters")
            << QString(u"章"_s).repeated(80) << QString(u"章"_s).repeated(60) + u".md"_s;
        QTest::newRow("emoji count once")
            << u"👩‍💻"_s.repeated(61) << u"👩‍💻"_s.repeated(60) + u".md"_s;
        QTest::newRow("full-width kept") << u"问：答？"_s << u"问：答？.md"_s;
        QTest::newRow("control characters") << QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0)
                + QStringLiteral("c")
                + QChar(0x7f) << u"a-b-c.md"_s;
    }

    void namesFilesSafely()
    {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        Session session = weeklyReport();
        session.title = title;
        QCOMPARE(MarkdownExporter::fileName(session), fileName);
    }

    void namesBundlesByLocalTime()
    {
        QCOMPARE(MarkdownExporter::bundleFileName(utc(2025, 3, 14, 1, 30)),
                 u"Korva-会话导出-20250314-0930.md"_s);
        QCOMPARE(MarkdownExporter::bundleFileName(utc(2024, 12, 31, 16, 5)),
                 u"Korva-会话导出-20250101-0005.md"_s);
    }

    void writesIntoAFolderItCreates()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"a/b"_s);
        const QString path = pathOf(MarkdownExporter::write(u"第一版"_s, u"报告"_s, folder));
        QCOMPARE(path, QDir(folder).filePath(u"报告.md"_s));
        QCOMPARE(contentOf(path), u"第一版"_s);

        // Same name again: overwritten, and ".md" is not added twice.
        QCOMPARE(pathOf(MarkdownExporter::write(u"第二版"_s, u"报告.md"_s, folder)), path);
        QCOMPARE(contentOf(path), u"第二版"_s);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"报告.md"_s});
    }

    void sharesThroughTheTemporaryFolder()
    {
        const Session session = weeklyReport();
        const QString path = pathOf(MarkdownExporter::shareURL(session));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QCOMPARE(QFileInfo(path).fileName(), u"周报.md"_s);
        QCOMPARE(contentOf(path), Exporter::markdown(session));
        QFile::remove(path);

        const QString bundle = pathOf(MarkdownExporter::shareURL(QList<Session>{session}));
        QVERIFY(QFileInfo(bundle).fileName().startsWith(u"Korva-会话导出-"_s));
        QCOMPARE(QFileInfo(bundle).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(contentOf(bundle).contains(u"> 第 1 个会话"_s));
        QFile::remove(bundle);
    }

    void writesUnderAGivenName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("slashes") << u"2024/05 report"_s << u"2024-05 report.md"_s;
        QTest::newRow("already markdown") << u"周报.md"_s << u"周报.md"_s;
        QTest::newRow("other characters stay") << u"a:b?"_s << u"a:b?.md"_s;
        QTest::newRow("leading colon") << u":abc"_s << u":abc.md"_s;
        QTest::newRow("empty") << QString() << u".md"_s;
    }

    void writesUnderAGivenName()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = pathOf(Exporter::write(u"正文"_s, name, dir.path()));
        QCOMPARE(path, dir.path() + u'/' + fileName);
        QCOMPARE(contentOf(path), u"正文"_s);
    }

    // A leading ":" is an ordinary character of a file name, not a resource path.
    void writesANameStartingWithAColon()
    {
        QTemporaryDir dir;
        const QString path = pathOf(MarkdownExporter::write(u"正文"_s, u":abc"_s, dir.path()));
        QCOMPARE(path, dir.path() + u"/:abc.md"_s);
        QCOMPARE(contentOf(path), u"正文"_s);
    }

    void failedWritesLeaveNothingBehind()
    {
        QTemporaryDir dir;
        // Exporter never creates the folder.
        const QString missing = dir.filePath(u"missing"_s);
        const ExportResult noFolder = Exporter::write(u"正文"_s, u"x"_s, missing);
        QVERIFY(std::holds_alternative<ExportError>(noFolder));
        QVERIFY(std::get<ExportError>(noFolder).description.contains(u"missing"_s));
        QVERIFY(!QFileInfo::exists(missing));

        // A file where the folder should be.
        QFile blocker(dir.filePath(u"blocked"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const ExportResult blocked
            = MarkdownExporter::write(u"正文"_s, u"x"_s, dir.filePath(u"blocked/sub"_s));
        QVERIFY(std::get<ExportError>(blocked).description.startsWith(u"无法创建文件夹「"_s));

        // The disk fills up part way: the earlier file stays whole.
        const QString path = pathOf(MarkdownExporter::write(u"旧内容"_s, u"周报"_s, dir.path()));
        {
            const FileSizeLimit limit(16);
            const ExportResult full
                = MarkdownExporter::write(QString(u"新"_s).repeated(1000), u"周报"_s, dir.path());
            QVERIFY(std::holds_alternative<ExportError>(full));
        }
        QCOMPARE(contentOf(path), u"旧内容"_s);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"blocked"_s, u"周报.md"_s}));
    }
};

KORVA_TEST_MAIN(ExportTest)
#include "tst_export.moc"
