#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace korva {

// Runs work on the thread pool and hands its result to done on the calling
// thread, but only while owner still exists. The window's thread never
// waits for the work. The result comes back through a relay object of its
// own on this thread, which lives until then whatever becomes of owner.
template <typename Owner, typename Work, typename Done>
void runOffThread(Owner *owner, Work work, Done done)
{
    auto *relay = new QObject;
    QPointer<Owner> guard(owner);
    QThreadPool::globalInstance()->start(
        [relay, guard, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            QMetaObject::invokeMethod(
                relay,
                [relay, guard, done = std::move(done), result = std::move(result)]() mutable {
                    relay->deleteLater();
                    if (guard)
                        done(guard.data(), std::move(result));
                },
                Qt::QueuedConnection);
        });
}

} // namespace korva
