// Preloaded into an instrumented Korva (KORVA_RECORD_START_ORDER): notes each
// function that runs, once, and at exit appends "<module> <offset>" lines,
// the offset as 16 hex digits like nm prints addresses, to the file named by
// KORVA_START_ORDER_OUT. Runs inside every instrumented call, on any thread:
// no locks, no allocation, nothing instrumented.
#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Far more slots than our libraries have functions; a full table drops the rest.
constexpr std::size_t kSlots = std::size_t{1} << 20;
std::atomic<void *> seen[kSlots];
std::atomic<bool> recording{true};

__attribute__((no_instrument_function)) void note(void *function)
{
    const auto hash = (reinterpret_cast<std::uintptr_t>(function) >> 4) * 0x9E3779B97F4A7C15u;
    for (std::size_t probe = 0; probe < kSlots; ++probe) {
        std::atomic<void *> &slot = seen[(hash + probe) & (kSlots - 1)];
        void *held = slot.load(std::memory_order_relaxed);
        if (held == function)
            return;
        if (held == nullptr && slot.compare_exchange_strong(held, function))
            return;
        if (held == function)
            return;
    }
}

__attribute__((no_instrument_function, destructor)) void writeSeen()
{
    recording = false;
    const char *path = std::getenv("KORVA_START_ORDER_OUT");
    if (!path)
        return;
    FILE *out = std::fopen(path, "a");
    if (!out)
        return;
    for (std::atomic<void *> &slot : seen) {
        void *function = slot.load();
        Dl_info info{};
        if (function && dladdr(function, &info) && info.dli_fname) {
            const auto offset = reinterpret_cast<std::uintptr_t>(function)
                - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            std::fprintf(out, "%s %016llx\n", info.dli_fname, static_cast<unsigned long long>(offset));
        }
    }
    std::fclose(out);
}

} // namespace

extern "C" {

__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void *function, void *)
{
    if (recording.load(std::memory_order_relaxed))
        note(function);
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void *, void *) { }

} // extern "C"
