#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace korva::platform {

// How many threads a split of this many items pays for: one below a few
// dozen items (a second thread would cost more than it saves), else one a
// core, up to four (beyond that, starting threads costs about what they save
// on a file of tens of megabytes).
inline std::size_t threadsWorthUsing(std::size_t items)
{
    if (items < 64)
        return 1;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Whether splitting work over this many items between two threads pays.
inline bool worthASecondThread(std::size_t items)
{
    return threadsWorthUsing(items) >= 2;
}

// Runs part(0) … part(parts - 1): the first here, each other on a thread of
// its own (or here, after the ones before it, when no thread can be
// started); rethrows the first failure, in the parts' order.
template <typename Part>
void runInParts(std::size_t parts, Part &&part)
{
    std::vector<std::exception_ptr> failures(parts);
    const auto run = [&](std::size_t index) {
        try {
            part(index);
        } catch (...) {
            failures[index] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::size_t startedUpTo = 1;
    for (; startedUpTo < parts; ++startedUpTo) {
        try {
            helpers.emplace_back(run, startedUpTo);
        } catch (const std::system_error &) {
            break;
        }
    }
    run(0);
    for (std::size_t index = startedUpTo; index < parts; ++index)
        run(index);
    for (std::thread &helper : helpers)
        helper.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Runs first here and second on another thread (or after first, when no
// thread can be started); rethrows the first failure. A failure to start a
// thread must never pass for a damaged file.
template <typename First, typename Second>
void runInParallel(First &&first, Second &&second)
{
    runInParts(2, [&](std::size_t part) {
        if (part == 0)
            first();
        else
            second();
    });
}

} // namespace korva::platform
