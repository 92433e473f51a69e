/*
 * Finds the codec's device once, at construction, and then sends each request over a fresh
 * connection. Discover fills the device path, class key path, platform kind and last error from
 * the device directory, then builds the connector that every later request opens. Transact is the
 * single request path: it sets the deadline, opens, runs the request through a scratch buffer and
 * updates answering_, which chooses the next deadline. SendRequest returns platform error numbers,
 * while SendRequestGuarded returns the class's own negative codes.
 */
#include "driver/interface_brivanor_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "driver/device_directory.h"
#include "driver/inprocess_device.h"

namespace driver {

namespace {

struct ErrorEntry {
  int32_t code;
  const char* text;
};

// ErrorText searches this table in order; a code that appears in no entry gets
// kUndefinedErrorText.
constexpr ErrorEntry kErrorTexts[] = {
    {0, "There is no error with CInterfaceBrivanorDriver"},
    {-1, "Failed to load setupapi.lib library"},
    {-2, "Failed to locate pointer for SetupDiGetClassDevs in setupapi.lib"},
    {-3, "Failed to locate pointer for SetupDiDestroyDeviceInfoList in setupapi.lib"},
    {-4, "Failed to locate pointer for SetupDiGetDeviceRegistryProperty in setupapi.lib"},
    {-5, "Failed to locate pointer for SetupDiEnumDeviceInfo in setupapi.lib"},
    {-6, "Failed to locate pointer for SetupDiGetDeviceInterfaceDetail in setupapi.lib"},
    {-7, "Failed to locate pointer for SetupDiEnumInterfaceDevice in setupapi.lib"},
    {-8, "SetupDiGetClassDevs returned null device info"},
    {-9, "failed to find the audio device, it may not be installed"},
    {-10, "CreateFile() returned invalid handle"},
    {-11, "DeviceIoControl() returned FALSE"},
    {-12, "Unsufficient resources"},
};
constexpr const char* kUndefinedErrorText = "Error number is undefined";
// Stands in as DevicePath() for an in-process device, so that a non-empty path means a device is
// attached.
constexpr const char* kInProcessDevicePath = "(in-process device)";

}  // namespace

CInterfaceBrivanorDriver::CInterfaceBrivanorDriver() {
  // With no directory found, the empty string sends Discover down its kPlatformNone branch.
  const std::optional<std::string> directory = FindDeviceDirectory();
  Discover(directory.value_or(std::string()));
}

CInterfaceBrivanorDriver::CInterfaceBrivanorDriver(DeviceDirectory directory) {
  Discover(directory.path);
}

// Discovery is skipped, so lastError_ stays 0 and guarded requests reach the connector; with a
// null device its Open fails with ENOENT, which SendRequestGuarded reports as kErrorOpenFailed.
CInterfaceBrivanorDriver::CInterfaceBrivanorDriver(std::shared_ptr<DeviceBackend> device,
                                                   std::string driverKeyPath)
    : devicePath_(device ? kInProcessDevicePath : ""),
      platformKind_(kPlatformSetupLibrary),
      driverClassKeyPath_(std::move(driverKeyPath)),
      connector_(std::make_unique<InProcessDeviceConnector>(std::move(device))) {}

CInterfaceBrivanorDriver::~CInterfaceBrivanorDriver() = default;

void CInterfaceBrivanorDriver::Discover(const std::string& directory) {
  // Everything is reset first so the fields describe only this discovery, whichever branch
  // returns.
  devicePath_.clear();
  driverClassKeyPath_.clear();
  lastError_ = kErrorNone;
  lastSystemError_ = 0;

  if (directory.empty()) {
    platformKind_ = kPlatformNone;
  } else {
    platformKind_ = kPlatformSetupLibrary;
    std::vector<DeviceEntry> devices;
    // A directory that is named but missing behaves like none: kind 4 with last error 0. Any other
    // failed trust check, such as EACCES, is recorded as -9 with its errno.
    if (const int trust = CheckDirectoryTrusted(directory); trust == ENOENT || trust == ENOTDIR) {
      // Named but not there: as if there were no device directory.
      platformKind_ = kPlatformNone;
    } else if (trust != 0) {
      lastError_ = kErrorDeviceNotFound;
      lastSystemError_ = static_cast<uint32_t>(trust);
    } else if (const int listed = ListDevices(directory, &devices); listed != 0) {
      lastError_ = kErrorNoDeviceList;
      lastSystemError_ = static_cast<uint32_t>(listed);
    } else {
      const auto accepted = std::find_if(devices.begin(), devices.end(), [](const DeviceEntry& d) {
        // A path or key of kPathCapacity characters or more is skipped, because the terminator
        // must also fit; a 2048-character path is refused and a 2047-character one is kept.
        if (d.path.size() >= kPathCapacity || d.driverKey.size() >= kPathCapacity) return false;
        return !d.hasManufacturer || ManufacturerMatches(d.manufacturer);
      });
      if (accepted == devices.end()) {
        lastError_ = kErrorDeviceNotFound;
        lastSystemError_ = ENOENT;
      } else {
        devicePath_ = accepted->path;
        driverClassKeyPath_ = accepted->driverKey;
      }
    }
  }
  // The connector is built even when discovery failed, from the possibly empty device path.
  connector_ = MakeDeviceConnector(devicePath_);
}

int CInterfaceBrivanorDriver::Transact(uint32_t controlCode, std::span<const uint8_t> in,
                                       std::span<uint8_t> out, uint32_t* bytesReturned,
                                       bool* openFailed) {
  if (bytesReturned) *bytesReturned = 0;
  // The deadline is fixed once, before the open, so the open and the request share one time
  // budget: 250 ms normally and 25 ms after a timeout.
  const auto deadline =
      DeviceConnector::Clock::now() + (answering_ ? kAnswerTimeout : kSilentAnswerTimeout);
  std::unique_ptr<DeviceBackend> connection;
  if (const int opened = connector_->Open(&connection, deadline); opened != 0) {
    *openFailed = true;
    // A refused or missing device has not answered either way: only a wait that
    // ran out says the driver stopped answering.
    if (opened == ETIMEDOUT) answering_ = false;
    return opened;
  }
  *openFailed = false;
  // Answers land in a scratch copy first so a failed request leaves the caller's
  // buffer as it was, whatever the back end did with it.
  std::vector<uint8_t> scratch(out.begin(), out.end());
  uint32_t returned = 0;
  const int status = connection->Transact(controlCode, in, scratch, &returned);
  // Any answer, including the driver's own error, marks the driver as answering again; only
  // ETIMEDOUT clears it.
  answering_ = status != ETIMEDOUT;
  if (status != 0) return status;
  // A back end that claims more than the caller's buffer holds is clamped: a claim of 100 bytes
  // into a 64-byte buffer copies and reports 64.
  returned = std::min<uint32_t>(returned, static_cast<uint32_t>(out.size()));
  std::copy_n(scratch.begin(), returned, out.begin());
  if (bytesReturned) *bytesReturned = returned;
  return 0;
}

int CInterfaceBrivanorDriver::SendRequest(uint32_t controlCode, std::span<const uint8_t> in,
                                          std::span<uint8_t> out, uint32_t* bytesReturned) {
  bool openFailed = false;
  return Transact(controlCode, in, out, bytesReturned, &openFailed);
}

int CInterfaceBrivanorDriver::SendRequest(uint32_t controlCode, const void* in, uint32_t inLength,
                                          void* out, uint32_t outLength, uint32_t* bytesReturned) {
  // A null pointer with length 0 becomes an empty span and is allowed; only a null pointer with a
  // nonzero length is refused.
  if ((!in && inLength) || (!out && outLength)) {
    if (bytesReturned) *bytesReturned = 0;
    return EINVAL;
  }
  return SendRequest(controlCode, {static_cast<const uint8_t*>(in), inLength},
                     {static_cast<uint8_t*>(out), outLength}, bytesReturned);
}

int CInterfaceBrivanorDriver::SendRequestGuarded(uint32_t controlCode,
                                                 std::span<const uint8_t> in,
                                                 std::span<uint8_t> out,
                                                 uint32_t* bytesReturned) {
  // A failed discovery is reported on every guarded call, and the device is not contacted.
  if (lastError_ != kErrorNone) {
    if (bytesReturned) *bytesReturned = 0;
    return lastError_;
  }
  bool openFailed = false;
  if (Transact(controlCode, in, out, bytesReturned, &openFailed) == 0) return 0;
  return openFailed ? kErrorOpenFailed : kErrorRequestFailed;
}

int CInterfaceBrivanorDriver::SendRequestGuarded(uint32_t controlCode, const void* in,
                                                 uint32_t inLength, void* out,
                                                 uint32_t outLength, uint32_t* bytesReturned) {
  // The discovery error takes precedence over bad pointer arguments, which give
  // kErrorRequestFailed here rather than EINVAL.
  if (lastError_ != kErrorNone) {
    if (bytesReturned) *bytesReturned = 0;
    return lastError_;
  }
  if ((!in && inLength) || (!out && outLength)) {
    if (bytesReturned) *bytesReturned = 0;
    return kErrorRequestFailed;
  }
  return SendRequestGuarded(controlCode, {static_cast<const uint8_t*>(in), inLength},
                            {static_cast<uint8_t*>(out), outLength}, bytesReturned);
}

const char* CInterfaceBrivanorDriver::ErrorText(int32_t code) {
  for (const ErrorEntry& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  return kUndefinedErrorText;
}

std::string CInterfaceBrivanorDriver::SystemErrorText() const {
  char buffer[256] = {};
  // The GNU strerror_r may return a static string instead of filling the buffer.
  return ::strerror_r(static_cast<int>(lastSystemError_), buffer, sizeof(buffer));
}

void CInterfaceBrivanorDriver::SystemErrorText(char* buffer, size_t capacity) const {
  if (!buffer || capacity == 0) return;
  const std::string text = SystemErrorText();
  // The message is cut to leave room for the terminator: with capacity 10 and a 25-byte message, 9
  // bytes are copied and buffer[9] becomes '\0'.
  const size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace driver
