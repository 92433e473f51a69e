// kdrv22a-sim: the simulated codec and its driver, served as a device of the
// driver channel's device directory, plus the board's installation data.
//
//   kdrv22a-sim serve --board FILE [--dir DIR] [--name NAME] [--seed N] [--driver-db PATH]
//       Creates DIR (0700; default $KDRV22A_DEVICE_DIR, else $XDG_RUNTIME_DIR/kdrv22a),
//       the device socket DIR/NAME (0600, NAME defaults to kdrv22a0), DIR/NAME.info
//       naming the maker and the driver settings tree, and the control socket
//       DIR.ctl; serves until SIGINT or SIGTERM.
//   kdrv22a-sim ctl [--dir DIR | --ctl PATH] COMMAND...
//       plug <jack> <open|mic|headphone|speakers|line|OHMS>, unplug <jack>, jacks,
//       dock on|off, stop, resume, noise <percent> [invalid-share], busy <reads>, level <dB>,
//       dump [regs|dsp], log [N]
//   kdrv22a-sim install --board FILE --machine-db PATH [--driver-db PATH]
//       Writes the board's installation data into the settings databases.
//   kdrv22a-sim check --board FILE
//
// Example:
//   kdrv22a-sim serve --board boards/default.json --dir /tmp/kd &
//   kdrv22a-sim ctl --dir /tmp/kd plug front-green headphone
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "simulator/board.h"
#include "simulator/device_server.h"
#include "simulator/installer.h"
#include "simulator/simulated_device.h"

namespace {

std::atomic<bool> g_quit{false};

void OnSignal(int) { g_quit = true; }

int Usage() {
  std::cerr << "usage: kdrv22a-sim serve --board FILE [--dir DIR] [--name NAME] [--seed N] [--driver-db PATH]\n"
               "       kdrv22a-sim ctl [--dir DIR | --ctl PATH] COMMAND...\n"
               "       kdrv22a-sim install --board FILE --machine-db PATH [--driver-db PATH]\n"
               "       kdrv22a-sim check --board FILE\n";
  return 2;
}

// Options "--x value" before the first other word; the rest are positional.
struct Arguments {
  std::map<std::string, std::string> options;
  std::vector<std::string> words;
};

bool Parse(int argc, char** argv, Arguments* args) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (args->words.empty() && a.rfind("--", 0) == 0) {
      if (i + 1 >= argc) return false;
      args->options[a.substr(2)] = argv[++i];
    } else {
      args->words.push_back(a);
    }
  }
  return true;
}

std::string DefaultDirectory() {
  if (const char* d = std::getenv("KDRV22A_DEVICE_DIR"); d && *d) return d;
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) return std::string(r) + "/kdrv22a";
  return {};
}

std::string Option(const Arguments& args, const std::string& name, const std::string& fallback = {}) {
  auto it = args.options.find(name);
  return it == args.options.end() ? fallback : it->second;
}

// The device directory must be ours and closed to everyone else.
bool PrepareDirectory(const std::string& dir) {
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) {
    if (mkdir(dir.c_str(), 0700) != 0) {
      std::perror(("kdrv22a-sim: mkdir " + dir).c_str());
      return false;
    }
    return true;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 022)) {
    std::cerr << "kdrv22a-sim: " << dir << " is not a directory of ours closed to others\n";
    return false;
  }
  return true;
}

int Serve(const Arguments& args) {
  const std::string boardFile = Option(args, "board");
  const std::string dir = Option(args, "dir", DefaultDirectory());
  const std::string name = Option(args, "name", "kdrv22a0");
  if (boardFile.empty() || dir.empty() || name.find('/') != std::string::npos) return Usage();
  kdrv22a_sim::Board board;
  try {
    board = kdrv22a_sim::LoadBoardFile(boardFile);
  } catch (const kdrv22a_sim::BoardError& e) {
    std::cerr << "kdrv22a-sim: " << e.what() << '\n';
    return 1;
  }
  if (!PrepareDirectory(dir)) return 1;
  const std::string devicePath = dir + "/" + name;
  std::string driverDb = Option(args, "driver-db", devicePath + ".driver.db");
  driverDb = std::filesystem::absolute(driverDb).string();
  if (access(driverDb.c_str(), F_OK) != 0) {
    std::string error = kdrv22a_sim::WriteInstallation(board, {}, driverDb);
    if (!error.empty()) {
      std::cerr << "kdrv22a-sim: " << error << '\n';
      return 1;
    }
  }
  uint32_t seed = static_cast<uint32_t>(std::stoul(Option(args, "seed", "1")));
  kdrv22a_sim::SimulatedDevice device(board, seed);
  kdrv22a_sim::DeviceServer server(device, devicePath, Option(args, "ctl", dir + ".ctl"));
  std::string error = server.Listen();
  if (!error.empty()) {
    std::cerr << "kdrv22a-sim: " << error << '\n';
    return 1;
  }
  {
    std::ofstream info(devicePath + ".info", std::ios::trunc);
    info << "manufacturer=Brivanor Semiconductor Inc.\n" << "driver_key=" << driverDb << '\n';
  }
  chmod((devicePath + ".info").c_str(), 0600);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << "kdrv22a-sim: serving " << devicePath << " (board " << board.name << ")" << std::endl;
  server.Run(g_quit);
  unlink((devicePath + ".info").c_str());
  return 0;
}

int Control(const Arguments& args) {
  std::string path = Option(args, "ctl");
  if (path.empty()) {
    std::string dir = Option(args, "dir", DefaultDirectory());
    if (dir.empty()) return Usage();
    path = dir + ".ctl";
  }
  if (args.words.empty()) return Usage();
  std::string command;
  for (const auto& w : args.words) command += (command.empty() ? "" : " ") + w;
  std::string answer;
  bool ok = kdrv22a_sim::SendControlCommand(path, command, &answer);
  (ok ? std::cout : std::cerr) << answer;
  return ok ? 0 : 1;
}

int Install(const Arguments& args) {
  const std::string boardFile = Option(args, "board");
  const std::string machineDb = Option(args, "machine-db");
  if (boardFile.empty() || machineDb.empty()) return Usage();
  try {
    auto board = kdrv22a_sim::LoadBoardFile(boardFile);
    std::string error = kdrv22a_sim::WriteInstallation(board, machineDb, Option(args, "driver-db"));
    if (!error.empty()) {
      std::cerr << "kdrv22a-sim: " << error << '\n';
      return 1;
    }
  } catch (const kdrv22a_sim::BoardError& e) {
    std::cerr << "kdrv22a-sim: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

int Check(const Arguments& args) {
  try {
    auto board = kdrv22a_sim::LoadBoardFile(Option(args, "board"));
    std::cout << board.name << ": " << board.codecs.size() << " codec(s), " << board.jacks.size() << " jack(s)\n";
    return 0;
  } catch (const kdrv22a_sim::BoardError& e) {
    std::cerr << "kdrv22a-sim: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Arguments args;
  if (!Parse(argc, argv, &args)) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "serve") return Serve(args);
    if (command == "ctl") return Control(args);
    if (command == "install") return Install(args);
    if (command == "check") return Check(args);
  } catch (const std::exception& e) {
    std::cerr << "kdrv22a-sim: " << e.what() << '\n';
    return 1;
  }
  return Usage();
}
