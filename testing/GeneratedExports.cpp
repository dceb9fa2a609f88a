#include "GeneratedExports.h"

#include <QDateTime>

#include <algorithm>

namespace korva::test {

namespace {

// "2025-03-01T09:00:00.000000+08:00" and on, one second a step.
QByteArray beijingTime(qint64 secondsAfterStart)
{
    constexpr qint64 start = 1740790800; // 2025-03-01T01:00:00Z
    return QDateTime::fromSecsSinceEpoch(start + secondsAfterStart, Qt::OffsetFromUTC, 8 * 3600)
               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
               .toLatin1()
        + ".000000+08:00";
}

QByteArray node(const QByteArray &id, const QByteArray &parent, const QByteArray &children,
                const QByteArray &message)
{
    return '"' + id + "\":{\"id\":\"" + id + "\",\"parent\":" + parent + ",\"children\":[" + children
        + "],\"message\":" + message + '}';
}

QByteArray message(const QByteArray &time, const QByteArray &model, const QByteArray &fragments)
{
    return "{\"files\":[],\"model\":\"" + model + "\",\"inserted_at\":\"" + time + "\",\"fragments\":["
        + fragments + "]}";
}

QByteArray fragment(int id, const char *type, const QByteArray &content)
{
    return "{\"id\":" + QByteArray::number(id) + ",\"type\":\"" + type + "\",\"content\":\"" + content
        + "\",\"references\":[]}";
}

} // namespace

QByteArray mixedChatText(int seed, int length)
{
    static const QByteArray base
        = "今天我们讨论一下这个段落的节奏和用词，the model should keep the tone consistent。"
          "人物的动机要更清楚，场景描写可以再收紧一些；JSON \\\"stream\\\" 2025。\\n";
    QByteArray text;
    text.reserve(length + base.size());
    const QByteArray piece = QByteArray::number(seed) + base;
    while (text.size() + piece.size() <= length)
        text += piece;
    // Plain letters up to the exact length, so a file's size can be aimed at.
    text += QByteArray(std::max<qsizetype>(length - text.size(), 0), 'x');
    return text;
}

QByteArray generatedDeepSeekExport(int conversations, int turns, int textLength)
{
    QByteArray json = "[";
    for (int c = 0; c < conversations; ++c) {
        const qint64 start = qint64(c) * 3600;
        qint64 step = 0;
        const auto text = [&](int n) { return mixedChatText(c * 1000 + n, textLength); };
        QByteArray mapping = node("root", "null", "\"1\"", "null");
        for (int t = 0; t < turns; ++t) {
            const QByteArray question = QByteArray::number(2 * t + 1);
            const QByteArray answer = QByteArray::number(2 * t + 2);
            const QByteArray next = t + 1 < turns ? '"' + QByteArray::number(2 * t + 3) + '"' : QByteArray();
            const QByteArray parent = t == 0 ? "\"root\"" : '"' + QByteArray::number(2 * t) + '"';
            // The first answer was regenerated: the older one hangs beside it.
            const QByteArray answers = t == 0 ? "\"old\",\"2\"" : '"' + answer + '"';
            mapping += ','
                + node(question, parent, answers,
                       message(beijingTime(start + step++), "deepseek-chat",
                               fragment(1, "REQUEST", text(4 * t))));
            if (t == 0) {
                mapping += ','
                    + node("old", "\"1\"", QByteArray(),
                           message(beijingTime(start + step++), "deepseek-chat",
                                   fragment(2, "RESPONSE", text(4 * t + 1))));
            }
            mapping += ','
                + node(answer, '"' + question + '"', next,
                       message(beijingTime(start + step++), "deepseek-reasoner",
                               fragment(3, "THINK", text(4 * t + 2)) + ','
                                   + fragment(4, "RESPONSE", text(4 * t + 3))));
        }
        json += (c ? ",\n{" : "\n{");
        json += "\"id\":\"5c0a3a52-7e1b-4d0f-9a55-" + QByteArray::number(c, 16).rightJustified(12, '0')
            + "\",\"title\":\"第 " + QByteArray::number(c) + " 个话题\",\"inserted_at\":\""
            + beijingTime(start) + "\",\"updated_at\":\"" + beijingTime(start + step - 1) + "\",\"mapping\":{"
            + mapping + "}}";
    }
    return json + "\n]\n";
}

} // namespace korva::test
