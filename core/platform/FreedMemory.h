#pragma once

namespace korva::platform {

// Large blocks (1 MB and more) come straight from the system and go back
// to it when freed. glibc's malloc otherwise raises that bound after each
// large block freed, up to 32 MB, and serves the next ones from its heaps,
// which keep what they free: a long answer, whose text is copied into ever
// larger blocks as it streams, then leaves about 1 MB held per answer. Call
// once at start; a no-op without glibc.
void returnLargeFreedBlocks();

} // namespace korva::platform
