// The log line on driver discovery: what was found, or every place looked in and
// what to do, since a driver that appears later is not looked for again.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

#include "VexoSrv/core/driver_discovery_report.h"
#include "tests/support/temp_dir.h"

namespace vexosrv {
namespace {

using Driver = driver::CInterfaceBrivanorDriver;

class DiscoveryReportTest : public ::testing::Test {
 protected:
  // Creates the directory with mode 0700 so no other user can write to it; one case in the next
  // test widens it to 0777 so that the report calls it untrusted.
  std::string Dir(const std::string& name) {
    const std::string path = (temp_.path() / name).string();
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0700);
    return path;
  }
  void AddDevice(const std::string& dir, const std::string& name) {
    // A bound AF_UNIX SOCK_SEQPACKET socket at dir/name is what discovery finds as the device; its
    // descriptor stays open until TearDown.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string full = dir + "/" + name;
    // Copies at most sizeof(sun_path) - 1 bytes, so the zero-initialized address keeps its last
    // byte as the terminator.
    std::strncpy(address.sun_path, full.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    fds_.push_back(fd);
    // The .info file beside the socket supplies the manufacturer and the driver_key path, which
    // the report quotes as the driver settings.
    std::ofstream(full + ".info") << "manufacturer=Brivanor Semiconductor Inc.\ndriver_key=/x/driver.db\n";
  }
  void TearDown() override {
    for (int fd : fds_) ::close(fd);
  }

  test_support::TempDir temp_{"discovery-report-"};
  std::vector<int> fds_;
};

TEST_F(DiscoveryReportTest, FoundDeviceIsNamedAtInfoLevel) {
  const std::string dir = Dir("devices");
  AddDevice(dir, "kdrv22a0");
  // The driver is pointed at the directory that holds kdrv22a0, so discovery succeeds.
  const Driver driver(Driver::DeviceDirectory{dir});
  const DiscoveryReport report = DescribeDiscovery(driver, {dir});
  EXPECT_EQ(report.level, LogLevel::kInfo);
  // The whole line is pinned: the device path comes from the socket and the settings path from
  // driver_key in the .info file.
  EXPECT_EQ(report.text, "found the codec's driver: device " + dir + "/kdrv22a0, driver settings /x/driver.db");
}

TEST_F(DiscoveryReportTest, NothingFoundNamesEveryPlaceAndWhatToDo) {
  struct Case {
    const char* what;
    std::function<std::string()> firstCandidate;  // makes the first place looked in
    const char* saysOfIt;
  };
  // This path is never created, so the first case reports the error text for a missing path.
  const std::string missing = (temp_.path() / "not-yet").string();
  const Case cases[] = {
      {"a directory that does not exist yet", [&] { return missing; }, "(No such file or directory)"},
      {"an empty directory", [&] { return Dir("empty"); }, "(no device of this codec in it)"},
      {"a directory others can write to",
       [&] {
         const std::string d = Dir("open");
         AddDevice(d, "kdrv22a0");
         ::chmod(d.c_str(), 0777);
         return d;
       },
       "(not trusted: another user can write to it)"},
  };
  for (const Case& c : cases) {
    const std::string first = c.firstCandidate();
    // This path is never created either; only the first place's remark is checked, and the second
    // place is matched by name alone.
    const std::string second = (temp_.path() / "second-missing").string();
    // The driver gets the first place only when it exists as a directory; otherwise it gets an
    // empty DeviceDirectory, as in the missing case.
    const Driver driver(Driver::DeviceDirectory{std::filesystem::is_directory(first) ? first : ""});
    const DiscoveryReport report = DescribeDiscovery(driver, {first, second});
    EXPECT_EQ(report.level, LogLevel::kWarning) << c.what;
    EXPECT_NE(report.text.find("no codec device found: looked in " + first + " " + c.saysOfIt + ", " + second),
              std::string::npos)
        << c.what << ": " << report.text;
    // All three cases, whatever the first place's remark, must carry the same start instruction.
    EXPECT_NE(report.text.find("start the driver (kdrv22a-sim serve) first"), std::string::npos) << report.text;
  }
}

TEST_F(DiscoveryReportTest, APlaceNamedTwiceIsToldOnce) {
  const std::string missing = (temp_.path() / "kdrv22a").string();
  const Driver driver(Driver::DeviceDirectory{""});
  // missing appears first and third, but the expected text lists it once, followed by "; " where
  // the list of places ends.
  const DiscoveryReport report = DescribeDiscovery(driver, {missing, "/nonexistent/kdrv22a", missing});
  EXPECT_NE(report.text.find("looked in " + missing + " (No such file or directory), /nonexistent/kdrv22a "
                             "(No such file or directory); "),
            std::string::npos)
      << report.text;
}

TEST_F(DiscoveryReportTest, OnlyTheFirstExistingDirectoryIsLookedInto) {
  const std::string first = Dir("first");
  const std::string second = Dir("second");
  // The device sits only in the second directory.
  AddDevice(second, "kdrv22a0");
  const Driver driver(Driver::DeviceDirectory{first});
  const DiscoveryReport report = DescribeDiscovery(driver, {first, second});
  // The first directory exists, so discovery stops there; the second is marked not tried even
  // though it holds a device.
  EXPECT_NE(report.text.find(first + " (no device of this codec in it), " + second + " (not tried)"),
            std::string::npos)
      << report.text;
}

}  // namespace
}  // namespace vexosrv
