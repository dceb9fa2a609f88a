#include "TestMain.h"

#include "TextBlocks.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace korva;

namespace {

QStringList blocksOf(const TextBlocks &blocks)
{
    QStringList texts;
    for (int row = 0; row < blocks.rowCount(); ++row)
        texts.append(blocks.index(row).data(TextBlocks::BlockTextRole).toString());
    return texts;
}

// Stacked, the blocks show the text: each follows the one before it, past
// the line break that ended that one, if it ended at one.
bool blocksShow(const QStringList &blocks, const QString &text)
{
    qsizetype at = 0;
    for (const QString &block : blocks) {
        if (at > 0 && at < text.size() && text.at(at) == u'\n')
            ++at;
        if (!QStringView(text).sliced(at).startsWith(block))
            return false;
        at += block.size();
    }
    return at == text.size();
}

QString repeated(const QString &part, int times)
{
    return part.repeated(times);
}

} // namespace

class TextBlocksTest : public QObject
{
    Q_OBJECT

private slots:
    void growing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieceLength");
        QTest::newRow("short text") << QStringLiteral("秋天的第一片叶子\n落在窗台上。") << 2;
        QTest::newRow("one long line") << repeated(QStringLiteral("秋风"), 9000) << 2;
        QTest::newRow("paragraphs") << repeated(QStringLiteral("一段话。").repeated(70) + u'\n', 60) << 7;
        QTest::newRow("blank lines") << repeated(QStringLiteral("句子").repeated(700) + QStringLiteral("\n\n"), 12) << 333;
        QTest::newRow("sentences without breaks")
            << repeated(QStringLiteral("这是一句话。“引号。”"), 2000) << 5;
        QTest::newRow("characters outside the basic plane") << repeated(QStringLiteral("😀"), 9000) << 1;
        QTest::newRow("a line break exactly at the end of a piece")
            << repeated(QStringLiteral("甲").repeated(TextBlocks::targetLength) + u'\n', 5)
            << int(TextBlocks::targetLength) + 1;
    }

    // Appending changes the last block and adds new ones: rows before it
    // never change, and nothing is removed or reset. The rows end up as the
    // whole text's blocks.
    void growing()
    {
        QFETCH(QString, text);
        QFETCH(int, pieceLength);
        TextBlocks blocks;
        QAbstractItemModelTester tester(&blocks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy removed(&blocks, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&blocks, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&blocks, &QAbstractItemModel::dataChanged);

        for (qsizetype at = 0; at < text.size(); at += pieceLength) {
            const int lastRow = blocks.rowCount() - 1;
            changed.clear();
            blocks.setText(text.first(std::min(text.size(), at + pieceLength)));
            for (const QList<QVariant> &change : changed)
                QCOMPARE(change.at(0).toModelIndex().row(), lastRow);
        }
        QCOMPARE(removed.size(), 0);
        QCOMPARE(reset.size(), 0);

        TextBlocks whole;
        whole.setText(text);
        const QStringList rows = blocksOf(blocks);
        QCOMPARE(rows, blocksOf(whole));
        QVERIFY(blocksShow(rows, text));
        for (const QString &row : rows) {
            QVERIFY2(row.size() <= TextBlocks::hardLength + 1, qPrintable(QString::number(row.size())));
            QVERIFY(row.isEmpty() || !row.back().isHighSurrogate());
        }
        if (text.size() < TextBlocks::targetLength)
            QCOMPARE(rows, QStringList{text});
    }

    // Another text (a reused row, an edited message) shows as its own
    // blocks, row by row.
    void replacing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString lines = repeated(QStringLiteral("一行字。").repeated(600) + u'\n', 8);
        QTest::newRow("long to short") << lines << QStringLiteral("短");
        QTest::newRow("short to long") << QStringLiteral("短") << lines;
        QTest::newRow("changed in the middle")
            << lines << QString(lines).replace(9000, 3, QStringLiteral("改过的"));
        QTest::newRow("cut at the end") << lines << lines.first(7000);
        QTest::newRow("emptied") << lines << QString();
    }

    void replacing()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TextBlocks blocks;
        QAbstractItemModelTester tester(&blocks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        blocks.setText(before);
        QSignalSpy reset(&blocks, &QAbstractItemModel::modelReset);
        QSignalSpy textChanged(&blocks, &TextBlocks::textChanged);
        blocks.setText(after);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(textChanged.size(), 1);
        QCOMPARE(blocks.text(), after);
        TextBlocks fresh;
        fresh.setText(after);
        QCOMPARE(blocksOf(blocks), blocksOf(fresh));
        QVERIFY(blocksShow(blocksOf(blocks), after));
    }
};

KORVA_TEST_MAIN(TextBlocksTest)
#include "tst_text_blocks.moc"
