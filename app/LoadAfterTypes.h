#pragma once

#include <QList>
#include <QUrl>

#include <functional>

class QQmlApplicationEngine;

namespace korva::app {

// Loads `url` into `engine` once the QML types it needs are loaded, without
// waiting for them here: they load on Qt's loader thread while this thread
// runs the `meanwhile` jobs, each in its own turn of the event loop (the
// loader's few calls into this thread then wait for one job at most). The
// load itself, which makes the objects, runs in a later turn; `loaded` runs
// right after it. A file that fails to compile is loaded all the same, so the
// engine reports it as it would otherwise.
// Call before the event loop runs.
void loadAfterTypes(QQmlApplicationEngine &engine, const QUrl &url,
                    const QList<std::function<void()>> &meanwhile, std::function<void()> loaded);

} // namespace korva::app
