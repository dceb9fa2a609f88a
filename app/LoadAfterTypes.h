#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

class QObject;
class QQmlApplicationEngine;

namespace korva::app {

// Loads `url` into `engine` once the QML types it needs are loaded, without
// waiting for them here: they load on Qt's loader thread while this thread
// runs the `meanwhile` jobs, each in its own turn of the event loop (the
// loader's few calls into this thread then wait for one job at most). The
// load itself, which makes the objects, runs in a later turn; `loaded` runs
// right after it. A file that fails to compile is loaded all the same, so the
// engine reports it as it would otherwise.
// `alongside` names files that the objects load by themselves as they are
// made (the screen a Loader shows at once): their types start loading on
// the loader thread as the load begins, so they are mostly ready by the time
// the objects ask for them, instead of being compiled on this thread then.
// Call before the event loop runs. Returns the pending load: a start that
// ends before the event loop runs (a second launch) deletes it, as the
// engine's end would otherwise run the load while it goes; a quit while the
// types still load cancels it by itself.
[[nodiscard]] QPointer<QObject> loadAfterTypes(QQmlApplicationEngine &engine, const QUrl &url,
                                               const QList<QUrl> &alongside,
                                               const QList<std::function<void()>> &meanwhile,
                                               std::function<void()> loaded);

} // namespace korva::app
