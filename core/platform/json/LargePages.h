#pragma once

#include <cstddef>

namespace korva::json::detail {

// Asks the kernel to back a large buffer that is about to be filled with
// huge pages, where it supports that: a 30 MB history then costs a few dozen
// page faults instead of thousands. Small buffers and other systems: no-op.
void adviseLargePages(void *data, std::size_t size);

} // namespace korva::json::detail
