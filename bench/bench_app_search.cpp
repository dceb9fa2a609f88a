// The library's search over a history of 1,000 conversations of 50 messages
// (about 30 MB as "sessions.json"), read from the file as the app reads it.
// Each keystroke sets the search model's query, which filters the rows at
// once; the time of that call is the keystroke's cost. The first keystroke
// after start also decodes the messages that the start left in their stored
// form. Queries typed: ASCII found almost everywhere, Chinese found in some
// conversations, a full-width word and one found nowhere (the whole history
// read to the end).
#include "AppModelWorld.h"
#include "BenchFigure.h"
#include "GeneratedHistory.h"
#include "SessionSearchModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace korva;

namespace {

const QStringList &typedQueries()
{
    static const QStringList queries{QStringLiteral("stream"), QStringLiteral("模型都"),
                                     QStringLiteral("ＪＳＯＮ"), QStringLiteral("没有这句话吧")};
    return queries;
}

double millisecondsToSet(SessionSearchModel &search, const QString &query)
{
    QElapsedTimer clock;
    clock.start();
    search.setQuery(query);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    QNetworkAccessManager network;
    {
        // Written by one app, read from the file by the next: saving keeps
        // the decoded records, which the start does not have.
        test::AppModelWorld writer(dir.path(), &network);
        writer.store.saveSessions(test::generatedHistory(1000));
        writer.store.waitForSaves();
    }
    const double megabytes
        = double(QFileInfo(dir.filePath(Store::sessionsFileName())).size()) / (1024.0 * 1024.0);
    test::AppModelWorld world(dir.path(), &network);
    world.model.bootstrap();
    SessionSearchModel search;
    search.setAppModel(&world.model);

    const double first = millisecondsToSet(search, QStringLiteral("s"));
    std::vector<double> keystrokes;
    for (int round = 0; round < 5; ++round) {
        for (const QString &query : typedQueries()) {
            for (qsizetype typed = 1; typed <= query.size(); ++typed)
                keystrokes.push_back(millisecondsToSet(search, query.left(typed)));
            // Backspace to empty, one character at a time.
            for (qsizetype typed = query.size() - 1; typed >= 0; --typed)
                keystrokes.push_back(millisecondsToSet(search, query.left(typed)));
        }
    }
    const double nowhere = millisecondsToSet(search, typedQueries().last());
    const int nowhereRows = search.rowCount();
    std::printf("history: %.1f MB, %d conversations; rows for a query found nowhere: %d\n", megabytes,
                int(world.model.sessions().size()), nowhereRows);

    // A change of the current conversation while the search shows a few rows.
    search.setQuery(QStringLiteral("模型都"));
    QElapsedTimer clock;
    clock.start();
    world.model.setCurrentIndex(search.sourceRow(search.rowCount() - 1));
    const double currentChange = double(clock.nsecsElapsed()) / 1e6;

    std::sort(keystrokes.begin(), keystrokes.end());
    const double median = keystrokes.empty() ? NAN : keystrokes[keystrokes.size() / 2];
    const double slowest = keystrokes.empty() ? NAN : keystrokes.back();
    bench::reportFigure("library search: first keystroke after start, 1,000 conversations", first, "ms", 100);
    bench::reportFigure("library search: keystroke, median, 1,000 conversations", median, "ms", 100);
    bench::reportFigure("library search: keystroke, slowest, 1,000 conversations", slowest, "ms", 100);
    bench::reportFigure("library search: query found nowhere, 1,000 conversations",
                        nowhereRows == 0 ? nowhere : NAN, "ms", 100);
    bench::reportFigure("library search: current conversation changed while searching", currentChange, "ms");
    benchmark::Shutdown();
    return 0;
}
