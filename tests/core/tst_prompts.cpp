#include "TestMain.h"

#include "prompts/Prompts.h"

using namespace korva;

class PromptsTest : public QObject
{
    Q_OBJECT
private slots:
    void modePromptSizes_data()
    {
        QTest::addColumn<WritingMode>("mode");
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("bytes");
        QTest::newRow("normal") << WritingMode::normal << 121 << 359;
        QTest::newRow("expert") << WritingMode::expert << 205 << 607;
        QTest::newRow("deep") << WritingMode::deep << 193 << 571;
        QTest::newRow("search") << WritingMode::search << 197 << 583;
    }

    void modePromptSizes()
    {
        QFETCH(WritingMode, mode);
        QFETCH(int, characters);
        QFETCH(int, bytes);
        const QString prompt = Prompts::system(mode);
        QCOMPARE(prompt.size(), characters); // all in the Basic Multilingual Plane
        QCOMPARE(prompt.toUtf8().size(), bytes);
        QVERIFY(!prompt.endsWith(u'\n'));
        QVERIFY(!prompt.contains(u'\r'));
    }

    void modePromptShape()
    {
        const QString common = Prompts::system(WritingMode::normal);
        const QStringList lines = common.split(u'\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(u"你是一个中文写作助手。"));
        QVERIFY(lines[1].contains(u"「改」还是「续」还是「问」"));
        QVERIFY(lines[2].endsWith(u"不要一次给五个版本。"));
        for (WritingMode mode : {WritingMode::expert, WritingMode::deep, WritingMode::search}) {
            const QString prompt = Prompts::system(mode);
            QVERIFY(prompt.startsWith(common + u'\n'));
            QCOMPARE(prompt.count(u'\n'), 4);
        }
        QVERIFY(Prompts::system(WritingMode::expert).contains(u"现在进入专家模式"));
        QVERIFY(Prompts::system(WritingMode::deep).contains(u"现在进入深度思考模式"));
        QVERIFY(Prompts::system(WritingMode::search).contains(u"现在进入检索模式"));
    }

    void actions()
    {
        using Prompts::Action;
        const QList<Action> all = allCases<Action>();
        QCOMPARE(all,
                 (QList<Action>{Action::tighten, Action::expand, Action::describe, Action::dialogue,
                                Action::outline}));
        QStringList raw;
        QStringList labels;
        for (Action action : all) {
            raw << Prompts::rawValue(action);
            labels << Prompts::label(action);
            QCOMPARE(fromRawValue<Action>(Prompts::rawValue(action)), action);
            QVERIFY(!Prompts::instruction(action).contains(u'\n'));
        }
        QCOMPARE(raw,
                 (QStringList{u"tighten"_qs, u"expand"_qs, u"describe"_qs, u"dialogue"_qs, u"outline"_qs}));
        QCOMPARE(labels, (QStringList{u"收紧"_qs, u"展开"_qs, u"加细节"_qs, u"改对话"_qs, u"列结构"_qs}));
        QCOMPARE(fromRawValue<Action>(u"outline"), Action::outline);
        QVERIFY(!fromRawValue<Action>(u"rewrite"));
        QVERIFY(!fromRawValue<Action>(u"Outline"));

        for (Action action : all.first(4))
            QVERIFY(Prompts::instruction(action).endsWith(u"只输出改后的段落。"));
        QCOMPARE(Prompts::instruction(Action::outline),
                 u"给下面这段列出结构：用三到六条短句写清它现在讲了什么、缺什么。不要改写原文。"_qs);
        // Typographic Chinese quotation marks, not ASCII ones.
        const QString dialogue = Prompts::instruction(Action::dialogue);
        QVERIFY(dialogue.contains(u"去掉“他说”“她想”这类转述"));
        QVERIFY(!dialogue.contains(u'"'));
    }

    void editRequestJoinsWithTwoLineFeeds()
    {
        const QString text = Prompts::editRequestText(Prompts::Action::expand, u"他走了。"_qs);
        QCOMPARE(
            text,
            u"把下面这段展开一倍：补具体动作、物件、光线，不要加形容词堆叠，不要加评论。只输出改后的段落。\n\n他走了。"_qs);
    }
};

KORVA_TEST_MAIN(PromptsTest)
#include "tst_prompts.moc"
