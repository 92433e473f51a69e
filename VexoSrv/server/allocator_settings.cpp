#include "VexoSrv/server/allocator_settings.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vexosrv {

namespace {

// Blocks from this size up get their own mapping, returned whole when freed.
constexpr int kMmapThreshold = 128 * 1024;
// Free memory above the top of a heap beyond this is given back at once.
constexpr int kTrimThreshold = 256 * 1024;
// Free memory inside the heaps that is worth a trim.
constexpr size_t kTrimWorthwhile = 1024 * 1024;

}  // namespace

// By default glibc raises its mmap threshold to the size of any mapped block that is
// freed (up to 32 MiB) and its trim threshold to twice that. After a client has
// sent one megabyte-sized text, every later large message (the bus library's
// buffers, their QString and std::string copies) is carved from the heaps instead,
// in the main thread and in the bus thread's arena alike. Setting the thresholds
// turns that adjustment off, so large blocks are mapped and unmapped whole.
void FixAllocatorThresholds() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

// Texts of tens of KiB still come from the heaps, and a burst of them leaves holes
// between blocks that stay in use: glibc gives back only the free top of a heap,
// so those pages would count against the server until it ends. malloc_trim also
// returns the whole free pages inside the heaps.
void ReturnFreeHeapMemory() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  if (info.fordblks - info.keepcost > kTrimWorthwhile) malloc_trim(0);
#endif
}

}  // namespace vexosrv
