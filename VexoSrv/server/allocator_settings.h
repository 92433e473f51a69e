#pragma once

namespace vexosrv {

// The C library allocator in a long-running server that is sent texts of up to
// megabytes (see allocator_settings.cpp).

// Fixes its thresholds. Call once, first thing in main, before any thread starts.
void FixAllocatorThresholds();

// Gives the system back the free pages inside the allocator's heaps when they add
// up to more than a megabyte. Cheap when there is nothing to give; the server
// calls it every second.
void ReturnFreeHeapMemory();

}  // namespace vexosrv
