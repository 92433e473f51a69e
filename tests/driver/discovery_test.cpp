/*
 * Tests how a channel finds its device in a directory and reports failure. The entries are taken
 * in name order, and only sockets and character devices count. Each device's .info file supplies a
 * manufacturer and a driver key. The first device whose manufacturer text begins with the full
 * maker name, in any case, wins, and so does a device with no .info file. Other tests cover a
 * directory that group or others can write, a missing directory, the environment override,
 * driver-key lookup and the error-text helpers.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "driver/command_set.h"
#include "driver/device_directory.h"
#include "driver/driver_software_key.h"
#include "driver/interface_brivanor_driver.h"
#include "tests/driver/temp_device_directory.h"

namespace driver {
namespace {

using Channel = CInterfaceBrivanorDriver;
using testing::TempDeviceDirectory;

// One entry to create in the test directory. A null manufacturer makes a bare socket, so the
// device has no manufacturer text at all.
struct Device {
  std::string name;
  const char* manufacturer;  // null: no .info file at all
};

// One discovery scenario. `what` only labels failures, and `expectedDevice` is the entry name
// whose path the channel must report.
struct DiscoveryCase {
  const char* what;
  std::vector<Device> devices;
  const char* expectedDevice;  // null: nothing found
};

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

// The platform kind is the setup-library kind whenever the directory exists, even when no device
// in it is accepted.
TEST_P(Discovery, FirstAcceptableDeviceInNameOrderWins) {
  const DiscoveryCase& c = GetParam();
  TempDeviceDirectory dir;
  for (const Device& d : c.devices) {
    if (d.manufacturer) {
      dir.AddDevice(d.name, d.manufacturer);
    } else {
      dir.AddSocket(d.name);
    }
  }
  // Passing the directory explicitly skips the environment lookup that a default-constructed
  // channel does.
  Channel channel(Channel::DeviceDirectory{dir.path()});
  EXPECT_EQ(channel.PlatformKind(), Channel::kPlatformSetupLibrary);
  if (c.expectedDevice) {
    EXPECT_EQ(channel.LastError(), 0);
    EXPECT_EQ(channel.DevicePath(), dir.DevicePath(c.expectedDevice));
  } else {
    // -9 is the "not found" discovery error. The channel then keeps an empty device path.
    EXPECT_EQ(channel.LastError(), -9);
    EXPECT_STREQ(Channel::ErrorText(channel.LastError()),
                 "failed to find the audio device, it may not be installed");
    EXPECT_EQ(channel.DevicePath(), "");
  }
}

// For example, in "name order" zeta is created before alpha, yet alpha is chosen because entries
// are sorted by name before matching.
INSTANTIATE_TEST_SUITE_P(
    Cases, Discovery,
    ::testing::Values(
        DiscoveryCase{"maker name in lower case followed by more words",
                      {{"codec0", "brivanor semiconductor inc."}}, "codec0"},
        DiscoveryCase{"mixed case, exactly eight characters", {{"codec0", "BRIVANOR"}}, "codec0"},
        DiscoveryCase{"another maker is skipped for the next device",
                      {{"a", "Acme Audio Corp."}, {"b", "Brivanor Semiconductor Inc."}}, "b"},
        DiscoveryCase{"a device without manufacturer text is accepted",
                      {{"a", "Acme Audio Corp."}, {"b", nullptr}}, "b"},
        DiscoveryCase{"name order, not creation order",
                      {{"zeta", "Brivanor"}, {"alpha", "Brivanor"}}, "alpha"},
        DiscoveryCase{"a prefix of the maker name does not match", {{"a", "Brivan"}}, nullptr},
        DiscoveryCase{"the maker name later in the text does not match",
                      {{"a", "OEM Brivanor Inc."}}, nullptr},
        DiscoveryCase{"only other makers", {{"a", "Acme"}, {"b", "Other Audio"}}, nullptr},
        DiscoveryCase{"an empty directory", {}, nullptr}));

// "a-plain-file" sorts before "b-socket" and has a matching .info file, but it is a regular file,
// so it is skipped. The chosen device's driver key is reported as written, even though that path
// does not exist.
TEST(DiscoveryEntries, OnlySocketsAndCharacterDevicesAreDevices) {
  TempDeviceDirectory dir;
  dir.WriteFile("a-plain-file", "not a device");
  dir.WriteFile("a-plain-file.info", "manufacturer=Brivanor\n");
  dir.AddDevice("b-socket", "Brivanor Semiconductor Inc.", "/nonexistent/driver.db");
  Channel channel(Channel::DeviceDirectory{dir.path()});
  EXPECT_EQ(channel.DevicePath(), dir.DevicePath("b-socket"));
  EXPECT_EQ(channel.DriverClassKeyPath(), "/nonexistent/driver.db");
}

// The .info parser skips lines starting with '#', trims spaces around '=' and trailing CR, and
// ignores lines without '=' as well as unknown keys such as model.
TEST(DiscoveryEntries, InfoFileToleratesCommentsSpacesAndUnknownKeys) {
  TempDeviceDirectory dir;
  dir.AddSocket("codec0");
  dir.WriteFile("codec0.info",
                "# published by the driver\r\n"
                "model = 22a\r\n"
                "manufacturer = Brivanor Semiconductor Inc.\r\n"
                "garbage line without equals\n"
                "driver_key=/srv/driver.db\n");
  std::vector<DeviceEntry> devices;
  // ListDevices returns 0 on success and fills the vector with one entry per accepted device.
  ASSERT_EQ(ListDevices(dir.path(), &devices), 0);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_TRUE(devices[0].hasManufacturer);
  EXPECT_EQ(devices[0].manufacturer, "Brivanor Semiconductor Inc.");
  EXPECT_EQ(devices[0].driverKey, "/srv/driver.db");
}

// Anyone who can write the directory could plant a device in it.
TEST(DiscoveryTrust, DirectoryOthersCanWriteIsIgnored) {
  // Each mode gives write permission to group, others, or both. That alone makes discovery refuse
  // the whole directory.
  for (mode_t mode : {0770, 0707, 0777}) {
    TempDeviceDirectory dir;
    dir.AddDevice("codec0", "Brivanor Semiconductor Inc.");
    dir.Chmod(mode);
    Channel channel(Channel::DeviceDirectory{dir.path()});
    EXPECT_EQ(channel.LastError(), -9) << std::oct << mode;
    // The refusal is reported as -9, with EACCES as the system error.
    EXPECT_EQ(channel.LastSystemError(), static_cast<uint32_t>(EACCES));
    EXPECT_EQ(channel.DevicePath(), "");
    // Driver-key lookup applies the same directory check, so it finds nothing either.
    EXPECT_FALSE(FindDriverSoftwareKey(dir.path()).found);
  }
  TempDeviceDirectory dir;
  dir.AddDevice("codec0", "Brivanor Semiconductor Inc.");
  dir.Chmod(0750);  // group may read, not write: fine
  EXPECT_EQ(Channel(Channel::DeviceDirectory{dir.path()}).LastError(), 0);
}

// With no directory (empty or nonexistent), construction records no error but sets the platform
// kind to none. Requests then fail at the open step with ENOENT.
TEST(DiscoveryKind4, NoDeviceDirectoryMeansEmptyPathAndFailingRequests) {
  for (const char* missing : {"", "/nonexistent/kdrv22a"}) {
    Channel channel(Channel::DeviceDirectory{missing});
    EXPECT_EQ(channel.PlatformKind(), Channel::kPlatformNone);
    EXPECT_EQ(channel.DevicePath(), "");
    EXPECT_EQ(channel.LastError(), 0);
    EXPECT_STREQ(Channel::ErrorText(channel.LastError()),
                 "There is no error with CInterfaceBrivanorDriver");
    uint8_t out[4] = {9, 9, 9, 9};
    uint32_t returned = 77;
    // The returned count is reset to 0 even though the request fails.
    EXPECT_EQ(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, nullptr, 0, out, 4, &returned), ENOENT);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(out[0], 9) << "a failed request leaves the buffer alone";
    EXPECT_EQ(channel.SendRequestGuarded(IOCTL_GET_DRIVER_VERSION, nullptr, 0, out, 4, &returned),
              Channel::kErrorOpenFailed);
    EXPECT_FALSE(FindDriverSoftwareKey(missing).found);
  }
}

// A default-constructed channel takes its directory from KDRV22A_DEVICE_DIR. The prior value is
// copied before setenv, because setenv may invalidate the pointer getenv returned, and it is
// restored afterwards so later tests see the original environment.
TEST(DiscoveryDirectory, EnvironmentNamesTheDirectory) {
  TempDeviceDirectory dir;
  dir.AddDevice("codec0", "Brivanor Semiconductor Inc.");
  const char* previous = std::getenv("KDRV22A_DEVICE_DIR");
  const std::string saved = previous ? previous : "";
  ::setenv("KDRV22A_DEVICE_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(FindDeviceDirectory(), dir.path());
  Channel channel;
  EXPECT_EQ(channel.DevicePath(), dir.DevicePath("codec0"));
  if (previous) {
    ::setenv("KDRV22A_DEVICE_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("KDRV22A_DEVICE_DIR");
  }
}

// A key counts only if it comes from a device whose manufacturer matches, is an absolute path, and
// names a file that exists. The key file lives in `dir`, separate from the per-case device
// directory.
TEST(DriverSoftwareKeyLookup, FirstMakerDeviceWhoseKeyOpens) {
  TempDeviceDirectory dir;
  const std::string key = dir.DevicePath("driver.db");
  dir.WriteFile("driver.db", "");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> devices;  // manufacturer, key
    bool found;
  };
  const Case cases[] = {
      {"maker device with an existing key", {{"Brivanor Semiconductor Inc.", key}}, true},
      {"missing key file: continue to the next device",
       {{"Brivanor", dir.DevicePath("missing.db")}, {"brivanor audio", key}}, true},
      {"relative key path does not count", {{"Brivanor", "driver.db"}}, false},
      {"other maker's key is never used", {{"Acme", key}}, false},
      {"maker device naming no key", {{"Brivanor", ""}}, false},
  };
  for (const Case& c : cases) {
    TempDeviceDirectory devices;
    int n = 0;
    // Devices are named dev0, dev1 and so on, so name order equals list order.
    for (const auto& [maker, path] : c.devices) devices.AddDevice("dev" + std::to_string(n++), maker, path);
    const DriverSoftwareKey result = FindDriverSoftwareKey(devices.path());
    EXPECT_EQ(result.found, c.found) << c.what;
    // When no key is found, the path is empty rather than the last candidate tried.
    EXPECT_EQ(result.path, c.found ? key : "") << c.what;
  }
}

// The listed codes map to their fixed texts. Every other code, including -13, positive values and
// INT32_MIN, gets the undefined-number text.
TEST(ErrorTexts, TableAndUndefinedCodes) {
  struct Case {
    int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {0, "There is no error with CInterfaceBrivanorDriver"},
      {-1, "Failed to load setupapi.lib library"},
      {-7, "Failed to locate pointer for SetupDiEnumInterfaceDevice in setupapi.lib"},
      {-8, "SetupDiGetClassDevs returned null device info"},
      {-9, "failed to find the audio device, it may not be installed"},
      {-10, "CreateFile() returned invalid handle"},
      {-11, "DeviceIoControl() returned FALSE"},
      {-12, "Unsufficient resources"},
      {-13, "Error number is undefined"},
      {1, "Error number is undefined"},
      {INT32_MIN, "Error number is undefined"},
  };
  for (const Case& c : cases) EXPECT_STREQ(Channel::ErrorText(c.code), c.text) << c.code;
}

// SystemErrorText copies at most capacity-1 characters and then a terminator. For example,
// capacity 3 yields "No", capacity 25 (the full length) drops the final 'y', and capacity 1 yields
// the empty string.
TEST(ErrorTexts, SystemErrorTextIsCutToCapacity) {
  TempDeviceDirectory dir;
  // An empty directory fails discovery with -9 and leaves ENOENT as the system error.
  Channel channel(Channel::DeviceDirectory{dir.path()});  // empty directory: -9, ENOENT
  ASSERT_EQ(channel.LastSystemError(), static_cast<uint32_t>(ENOENT));
  const std::string full = "No such file or directory";
  EXPECT_EQ(channel.SystemErrorText(), full);
  struct Case {
    size_t capacity;
    std::string expected;
  };
  const Case cases[] = {{64, full}, {full.size() + 1, full}, {full.size(), full.substr(0, full.size() - 1)},
                        {3, "No"}, {1, ""}};
  for (const Case& c : cases) {
    // Four extra 'X' guard bytes let the check below catch a write at or beyond the capacity.
    std::vector<char> buffer(c.capacity + 4, 'X');
    channel.SystemErrorText(buffer.data(), c.capacity);
    EXPECT_EQ(std::string(buffer.data()), c.expected) << c.capacity;
    EXPECT_EQ(buffer[c.capacity], 'X') << "wrote past the capacity";
  }
  char untouched = 'X';
  // A capacity of 0 writes nothing, not even a terminator.
  channel.SystemErrorText(&untouched, 0);
  EXPECT_EQ(untouched, 'X');
}

}  // namespace
}  // namespace driver
