#pragma once

#include <QEventLoop>
#include <QTimer>

namespace korva::bench {

// Runs the window's events until `done` holds or `ms` have passed; whether
// `done` holds. Unlike QTest::qWaitFor it never sleeps between passes, so a
// gap between two frames is the window's thread busy, not the bench.
template <typename Done>
bool runEventsUntil(Done done, int ms)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

inline void runEventsFor(int ms)
{
    runEventsUntil([] { return false; }, ms);
}

} // namespace korva::bench
