#include "prompts/Prompts.h"

#include <iterator>

namespace korva::Prompts {

namespace {

// The lines every mode's prompt starts with; the whole prompt of normal.
const char16_t *const commonLines[] = {
    u"你是一个中文写作助手。回答用中文，句子短，不堆形容词，不用排比句撑篇幅。",
    u"用户给你一段文字时，先判断他要的是「改」还是「续」还是「问」；不确定就直接问一句。",
    u"不改写用户没有要求改的部分。给出修改时，说明改了哪里、为什么改，不要一次给五个版本。",
};

struct ModeLines
{
    WritingMode mode;
    const char16_t *lines[2];
};

// The two lines that expert, deep and search add after the common part.
const ModeLines modeLines[] = {
    {WritingMode::expert,
     {u"现在进入专家模式：假设读者是有经验的编辑。可以直接指出结构问题、逻辑跳跃、视角混乱，",
      u"给出可执行的修改动作（删哪句、把哪段提前、哪个词换掉）。不要为了客气而模糊判断。"}},
    {WritingMode::deep,
     {u"现在进入深度思考模式：回答前先在心里列出至少三条不同的处理路径，比较它们的代价，",
      u"再选一条写出来。最终只输出结论与理由，不要输出思考过程本身。"}},
    {WritingMode::search,
     {u"现在进入检索模式：如果问题涉及具体事实（时间、数字、地名、人名、条文），",
      u"先说明这一点需要核对，再给出你确定的部分；不确定就标明不确定，不要编造来源。"}},
};

struct ActionText
{
    const char *rawValue;
    const char16_t *label;
    const char16_t *instruction;
};

// Indexed by the enumerator's value.
const ActionText actions[] = {
    {"tighten", u"收紧",
     u"把下面这段收紧：删掉解释性的句子和多余的修饰，保留原意与信息量。只输出改后的段落。"},
    {"expand", u"展开",
     u"把下面这段展开一倍：补具体动作、物件、光线，不要加形容词堆叠，不要加评论。只输出改后的段落。"},
    {"describe", u"加细节",
     u"给下面这段补可感知的细节（声音、温度、手上的动作），不超过原段的两倍长。只输出改后的段落。"},
    {"dialogue", u"改对话",
     u"把下面这段改成对话：去掉“他说”“她想”这类转述，靠台词本身区分人物。只输出改后的段落。"},
    {"outline", u"列结构", u"给下面这段列出结构：用三到六条短句写清它现在讲了什么、缺什么。不要改写原文。"},
};

QString joinedLines(const char16_t *const *lines, qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            text += u'\n';
        text += QStringView(lines[i]);
    }
    return text;
}

} // namespace

QString system(WritingMode mode)
{
    QString prompt = joinedLines(commonLines, qsizetype(std::size(commonLines)));
    for (const ModeLines &extra : modeLines) {
        if (extra.mode == mode)
            prompt += u'\n' + joinedLines(extra.lines, qsizetype(std::size(extra.lines)));
    }
    return prompt;
}

QString rawValue(Action action)
{
    return QString::fromLatin1(actions[int(action)].rawValue);
}

QString label(Action action)
{
    return QString::fromUtf16(actions[int(action)].label);
}

QString instruction(Action action)
{
    return QString::fromUtf16(actions[int(action)].instruction);
}

QString editRequestText(Action action, const QString &paragraph)
{
    return instruction(action) + QStringLiteral("\n\n") + paragraph;
}

} // namespace korva::Prompts

namespace korva {

template <>
std::optional<Prompts::Action> fromRawValue<Prompts::Action>(QAnyStringView raw)
{
    for (int i = 0; i < int(std::size(Prompts::actions)); ++i) {
        if (raw == QLatin1StringView(Prompts::actions[i].rawValue))
            return Prompts::Action(i);
    }
    return std::nullopt;
}

template <>
const QList<Prompts::Action> &allCases<Prompts::Action>()
{
    using Prompts::Action;
    static const QList<Action> cases{Action::tighten, Action::expand, Action::describe, Action::dialogue,
                                     Action::outline};
    return cases;
}

} // namespace korva
