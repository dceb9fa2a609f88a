#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

namespace korva::platform {

// Whether splitting work over this many items between two threads pays:
// below a few dozen items a second thread costs more than it saves.
inline bool worthASecondThread(std::size_t items)
{
    return items >= 64 && std::thread::hardware_concurrency() >= 2;
}

// Runs first here and second on another thread (or after first, when no
// thread can be started); rethrows the first failure. A failure to start a
// thread must never pass for a damaged file.
template <typename First, typename Second>
void runInParallel(First &&first, Second &&second)
{
    std::exception_ptr secondFailure;
    std::thread helper;
    try {
        helper = std::thread([&] {
            try {
                second();
            } catch (...) {
                secondFailure = std::current_exception();
            }
        });
    } catch (const std::system_error &) {
        first();
        second();
        return;
    }
    std::exception_ptr firstFailure;
    try {
        first();
    } catch (...) {
        firstFailure = std::current_exception();
    }
    helper.join();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    if (secondFailure)
        std::rethrow_exception(secondFailure);
}

} // namespace korva::platform
