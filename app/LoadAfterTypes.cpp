#include "LoadAfterTypes.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTimer>

#include <utility>

namespace korva::app {

void loadAfterTypes(QQmlApplicationEngine &engine, const QUrl &url,
                    const QList<std::function<void()>> &meanwhile, std::function<void()> loaded)
{
    // The component only holds the loading types in the engine's cache; the
    // engine's own load then finds them there.
    auto *types = new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, &engine);
    for (const std::function<void()> &job : meanwhile)
        QTimer::singleShot(0, &engine, job);
    auto load = [&engine, url, types, loaded = std::move(loaded)] {
        engine.load(url);
        types->deleteLater();
        loaded();
    };
    if (!types->isLoading()) {
        QTimer::singleShot(0, &engine, load);
        return;
    }
    QObject::connect(types, &QQmlComponent::statusChanged, &engine, load, Qt::SingleShotConnection);
}

} // namespace korva::app
