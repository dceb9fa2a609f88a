#include "LoadAfterTypes.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTimer>

#include <utility>

namespace korva::app {

namespace {

// The component only holds the loading types in the engine's cache until
// they are there.
void startLoadingTypes(QQmlEngine &engine, const QUrl &url)
{
    auto *types = new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, &engine);
    if (!types->isLoading()) {
        types->deleteLater();
        return;
    }
    QObject::connect(types, &QQmlComponent::statusChanged, types, &QObject::deleteLater,
                     Qt::SingleShotConnection);
}

// Runs the jobs from `next` on, each in a turn of its own: a job is queued only
// once the one before it has run, so that a call the loader thread makes
// into this thread meanwhile comes next, not after every job queued (timers
// due together all run in one pass of the event loop).
void runInTurns(QObject *context, QList<std::function<void()>> jobs, qsizetype next = 0)
{
    if (next >= jobs.size())
        return;
    QTimer::singleShot(0, context, [context, jobs = std::move(jobs), next]() mutable {
        jobs[next]();
        runInTurns(context, std::move(jobs), next + 1);
    });
}

} // namespace

QPointer<QObject> loadAfterTypes(QQmlApplicationEngine &engine, const QUrl &url, const QList<QUrl> &alongside,
                                 const QList<std::function<void()>> &meanwhile, std::function<void()> loaded)
{
    // The component only holds the loading types in the engine's cache; the
    // engine's own load then finds them there.
    auto *types = new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, &engine);
    runInTurns(&engine, meanwhile);
    auto load = [&engine, url, alongside, types, loaded = std::move(loaded)] {
        for (const QUrl &file : alongside)
            startLoadingTypes(engine, file);
        engine.load(url);
        types->deleteLater();
        loaded();
    };
    if (!types->isLoading()) {
        QTimer::singleShot(0, types, load);
        return types;
    }
    QObject::connect(types, &QQmlComponent::statusChanged, &engine, load, Qt::SingleShotConnection);
    // Quitting before the types are there ends the wait: the engine's end
    // would otherwise run the load as it goes.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, types,
                     [types] { delete types; });
    return types;
}

} // namespace korva::app
