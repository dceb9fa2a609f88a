#include "LoadAfterTypes.h"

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

} // namespace

QPointer<QObject> loadAfterTypes(QQmlApplicationEngine &engine, const QUrl &url, const QList<QUrl> &alongside,
                                 const QList<std::function<void()>> &meanwhile, std::function<void()> loaded)
{
    // The component only holds the loading types in the engine's cache; the
    // engine's own load then finds them there.
    auto *types = new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, &engine);
    for (const std::function<void()> &job : meanwhile)
        QTimer::singleShot(0, &engine, job);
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
    return types;
}

} // namespace korva::app
