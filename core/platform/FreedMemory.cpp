#include "platform/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korva::platform {

void returnLargeFreedBlocks()
{
#if defined(__GLIBC__)
    // Setting the bound also stops glibc from moving it.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace korva::platform
