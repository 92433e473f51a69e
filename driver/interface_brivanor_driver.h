// CInterfaceBrivanorDriver: the one way the suite talks to the codec's driver.
//
// Discovery runs once, at construction, and never throws: problems are recorded
// in LastError() / LastSystemError(). Every request then opens the device, sends
// that one request synchronously and closes the device again, so a driver that
// stops and restarts is reached by the next request without any action. There is
// no internal locking; each request uses its own connection, so several programs
// may use the driver at the same time.
//
// A request waits for its answer only so long (kAnswerTimeout): a driver that
// stopped reading must not stop its caller. A request that got no answer in time
// fails with ETIMEDOUT and marks the driver as not answering (Answering());
// from then on each request waits only kSilentAnswerTimeout, until one is
// answered again.
//
// Platform kinds on Linux. The device directory (see device_directory.h) stands in
// for the device-setup library:
//   kind 3  a device directory exists: its devices are enumerated in name order,
//           the first whose manufacturer text starts with "Brivanor" (any case)
//           or that has no manufacturer text is used. Nothing acceptable, or a
//           directory that other users can write to: last error -9. A directory
//           that cannot be read: last error -8. The driver class key path is the
//           device's driver_key (the path of its driver settings tree).
//   kind 4  no device directory at all: no discovery, last error stays 0, the
//           device path stays empty and every request fails at the open step
//           (ENOENT).
// Kinds 0-2 and the codes -1..-7 and -12 belong to other platforms; their texts
// remain in the error table.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "driver/device_backend.h"
#include "driver/device_connector.h"

namespace driver {

class CInterfaceBrivanorDriver {
 public:
  static constexpr uint32_t kPlatformSetupLibrary = 3;
  static constexpr uint32_t kPlatformNone = 4;
  // Capacity of the device path and class key path fields, terminator included.
  static constexpr size_t kPathCapacity = 2048;

  static constexpr int32_t kErrorNone = 0;
  static constexpr int32_t kErrorNoDeviceList = -8;
  static constexpr int32_t kErrorDeviceNotFound = -9;
  static constexpr int32_t kErrorOpenFailed = -10;
  static constexpr int32_t kErrorRequestFailed = -11;

  // The codec's driver (and the simulator) answer within a millisecond; a quarter
  // of a second is far beyond any answer from a driver that still reads, yet
  // shorter than the server's polling period, so a silent driver costs a caller
  // at most one such wait before the polling tick reports it gone.
  static constexpr std::chrono::milliseconds kAnswerTimeout{250};
  // Once the driver did not answer, each further try costs only this much until
  // it answers again; a driver that resumes answers at once.
  static constexpr std::chrono::milliseconds kSilentAnswerTimeout{25};

  // Names an explicit device directory instead of the default lookup; an empty
  // path means there is no device directory.
  struct DeviceDirectory {
    std::string path;
  };

  // Discovers the device in the default device directory.
  CInterfaceBrivanorDriver();
  explicit CInterfaceBrivanorDriver(DeviceDirectory directory);
  // Uses `device` in this process for every request (unit tests, the simulated
  // codec linked in). A null device behaves as a device that cannot be opened.
  explicit CInterfaceBrivanorDriver(std::shared_ptr<DeviceBackend> device,
                                    std::string driverKeyPath = {});
  ~CInterfaceBrivanorDriver();

  CInterfaceBrivanorDriver(const CInterfaceBrivanorDriver&) = delete;
  CInterfaceBrivanorDriver& operator=(const CInterfaceBrivanorDriver&) = delete;

  // Opens the device, sends one request, closes the device. Returns 0, or the
  // platform's error number from the failed open or the failed request
  // (ETIMEDOUT: no answer in time). On failure the output buffer is left as it
  // was. bytesReturned may be null.
  int SendRequest(uint32_t controlCode, std::span<const uint8_t> in, std::span<uint8_t> out,
                  uint32_t* bytesReturned = nullptr);
  int SendRequest(uint32_t controlCode, const void* in, uint32_t inLength, void* out,
                  uint32_t outLength, uint32_t* bytesReturned);

  // As SendRequest, but returns LastError() without touching the device when it
  // is not 0, kErrorOpenFailed when the open fails and kErrorRequestFailed when the
  // request fails.
  int SendRequestGuarded(uint32_t controlCode, std::span<const uint8_t> in,
                         std::span<uint8_t> out, uint32_t* bytesReturned = nullptr);
  int SendRequestGuarded(uint32_t controlCode, const void* in, uint32_t inLength, void* out,
                         uint32_t outLength, uint32_t* bytesReturned);

  // False from a request that got no answer in time until a request is answered
  // again (with success or with the driver's own error).
  bool Answering() const { return answering_; }

  int32_t LastError() const { return lastError_; }
  uint32_t LastSystemError() const { return lastSystemError_; }
  const std::string& DriverClassKeyPath() const { return driverClassKeyPath_; }
  const std::string& DevicePath() const { return devicePath_; }
  uint32_t PlatformKind() const { return platformKind_; }

  // The text for an error code; codes outside the table give
  // "Error number is undefined".
  static const char* ErrorText(int32_t code);

  // The platform's message for LastSystemError(), cut to capacity - 1 bytes and
  // terminated. Nothing is written when capacity is 0.
  void SystemErrorText(char* buffer, size_t capacity) const;
  std::string SystemErrorText() const;

 private:
  void Discover(const std::string& directory);
  // Runs one request; *openFailed tells which step failed.
  int Transact(uint32_t controlCode, std::span<const uint8_t> in, std::span<uint8_t> out,
               uint32_t* bytesReturned, bool* openFailed);

  std::string devicePath_;
  uint32_t platformKind_ = kPlatformNone;
  int32_t lastError_ = kErrorNone;
  uint32_t lastSystemError_ = 0;
  std::string driverClassKeyPath_;
  std::unique_ptr<DeviceConnector> connector_;
  bool answering_ = true;
};

}  // namespace driver
