#include "bench/sensing/sense_minimum.h"

namespace sensing_bench {

namespace {

// A write to a vendor register (page-0 0x60..0x7A) needs the unlock value
// written to 0x70 first.
constexpr int64_t kVendorWrite = 2;

}  // namespace

int64_t MinimumRequestsPerReading(int busyReads) {
  return 2                  // read 0x64 and 0x66
         + 5                // 0x70, 0x76, 0x70, 0x78, 0x70: the window comparator
         + 1                // function select 0x166
         + 2                // bit 4 of 0x168 (read, write)
         + 1                // read 0x168 back
         + 1                // pre-wait: 0x24 not busy
         + 2                // start the cycle: bit 12 of 0x24 (read, write)
         + (busyReads + 1)  // 0x24 until bit 12 clears
         + 2                // read 0x168 and 0x166: accepted?
         + 1;               // the result, 0x16A
}

int64_t MinimumRunRequests(const SenseRunShape& shape) {
  int64_t requests = 0;
  requests += 1 + 1;                        // tone on, tone off (driver tone request or PC-beep 0x0A)
  requests += 2 * shape.mutedSpeakers;      // one mute write per speaker pin, one release
  requests += 1 + 1 + 1;                    // route the tone: output mux; save 0x04, write 0 to it
  requests += 1 + 1;                        // restore: output mux, 0x04
  if (shape.headphoneDrive) {
    requests += kVendorWrite;               // amplifier on for attempt 0 (0x68)
    requests += kVendorWrite;               // back after attempt 0
  }
  requests += static_cast<int64_t>(shape.attempts) * 2 * MinimumRequestsPerReading(shape.busyReads);
  return requests;
}

}  // namespace sensing_bench
