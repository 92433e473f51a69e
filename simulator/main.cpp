// kdrv22a-sim: the simulated codec and its driver, served as a device of the
// driver channel's device directory, plus the board's installation data.
//
//   kdrv22a-sim serve --board FILE [--dir DIR] [--name NAME] [--seed N] [--driver-db PATH] [--ctl PATH]
//       Creates DIR (0700; default $KDRV22A_DEVICE_DIR, else $XDG_RUNTIME_DIR/kdrv22a),
//       the device socket DIR/NAME (0600, NAME defaults to kdrv22a0), DIR/NAME.info
//       naming the maker and the driver settings tree, and the control socket
//       DIR.ctl; serves until SIGINT or SIGTERM. A device directory another
//       simulator serves is refused.
//   kdrv22a-sim ctl [--dir DIR | --ctl PATH] COMMAND...
//       plug <jack> <open|mic|headphone|speakers|line|OHMS>, unplug <jack>, jacks,
//       dock on|off, stop, resume, noise <percent> [invalid-share], busy <reads>, level <dB>,
//       dump [regs|dsp], log [N]. A jack is its board name or its index from 0, the
//       engine's jack index.
//   kdrv22a-sim install --board FILE --machine-db PATH [--driver-db PATH]
//       Writes the board's installation data into the settings databases.
//   kdrv22a-sim check --board FILE
//   kdrv22a-sim alsa-config [--dir DIR] [--ctl PATH] [--plugins DIR]
//       Prints the ALSA configuration that makes the served simulator the sound
//       card "brivanor" (and ALSA's default); use it as ALSA_CONFIG_PATH.
//   kdrv22a-sim --help | --version
// Exit status: 0 done, 1 failed, 2 usage error.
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
#include <string>

#include "simulator/board.h"
#include "simulator/card/alsa_config.h"
#include "simulator/card/card_server.h"
#include "simulator/card/simulated_card.h"
#include "simulator/device_server.h"
#include "simulator/installer.h"
#include "simulator/owned_path.h"
#include "simulator/sim_command_line.h"
#include "simulator/socket_probe.h"
#include "simulator/simulated_device.h"

namespace {

std::atomic<bool> g_quit{false};

void OnSignal(int) { g_quit = true; }

constexpr const char* kHelp =
    "Usage: kdrv22a-sim serve --board FILE [--dir DIR] [--name NAME] [--seed N] [--driver-db PATH] [--ctl PATH]\n"
    "  or:  kdrv22a-sim ctl [--dir DIR | --ctl PATH] COMMAND...\n"
    "  or:  kdrv22a-sim install --board FILE --machine-db PATH [--driver-db PATH]\n"
    "  or:  kdrv22a-sim check --board FILE\n"
    "  or:  kdrv22a-sim alsa-config [--dir DIR] [--ctl PATH] [--plugins DIR]\n"
    "  or:  kdrv22a-sim --help | -h | --version\n"
    "The simulated codec and its driver, for machines without the hardware.\n"
    "\n"
    "Commands:\n"
    "  serve     simulate the codec of a board file and serve it as the device DIR/NAME,\n"
    "            with the control socket DIR.ctl; runs until SIGINT or SIGTERM\n"
    "  ctl       change a running simulator (the control commands below)\n"
    "  install   write the board's installation data into a machine settings tree\n"
    "  check     read a board file and say what it holds\n"
    "  alsa-config  print the ALSA configuration that makes the served codec the sound\n"
    "            card \"brivanor\" and ALSA's default (ALSA_CONFIG_PATH=FILE); its stream\n"
    "            socket is DIR.pcm\n"
    "\n"
    "Options:\n"
    "  --board FILE        the board file (boards/*.json)\n"
    "  --dir DIR           the device directory (default $KDRV22A_DEVICE_DIR, else\n"
    "                      $XDG_RUNTIME_DIR/kdrv22a); made 0700 when missing\n"
    "  --name NAME         the device's file name in DIR (default kdrv22a0)\n"
    "  --seed N            the seed of the simulated noise (default 1)\n"
    "  --driver-db PATH    the driver settings tree (default DIR/NAME.driver.db)\n"
    "  --ctl PATH          the control socket (default DIR.ctl)\n"
    "  --machine-db PATH   the machine settings tree install writes\n"
    "  --plugins DIR       where the card's ALSA plug-ins are (default: alsa-lib/ beside\n"
    "                      this program)\n"
    "  --help, -h          print this help and exit\n"
    "  --version           print the version and exit\n"
    "Options take their value as --name VALUE or --name=VALUE.\n"
    "\n"
    "Control commands:\n"
    "  plug JACK DEVICE    DEVICE is open, mic, headphone, speakers, line or OHMS (470ohm)\n"
    "  unplug JACK         JACK is a board name (front-green) or an index from 0, as the\n"
    "                      engine counts\n"
    "  jacks               list the jacks and what is plugged in\n"
    "  dock on|off         dock or undock (boards with a docking station)\n"
    "  stop, resume        the driver stops answering, and answers again\n"
    "  noise PERCENT [SHARE]   noise of the impedance readings, and the share of invalid ones\n"
    "  busy READS          sense cycles stay busy for READS reads\n"
    "  level DB            the input signal level\n"
    "  dump [regs|dsp]     print the registers, the signal processing state, or both and\n"
    "                      the jacks\n"
    "  log [N]             print the last N driver requests (default 20)\n"
    "  card                what was last played on the card, channel by channel, and what\n"
    "                      capture records\n"
    "  card capture file PATH | tone HZ [DB] | silence\n"
    "                      what capture records: a file's bytes, a tone, or silence\n"
    "  mixer [list]        the card's mixer controls\n"
    "  mixer get|set CONTROL [VALUE...]   read or set a control (name or index)\n"
    "  mixer range CONTROL MIN MAX        give a control another range\n"
    "\n"
    "Exit status:\n"
    "  0   done\n"
    "  1   failed (the message says what to do)\n"
    "  2   usage error\n";

// The card's stream socket, beside the device directory like the control socket.
std::string StreamSocket(const std::string& dir) { return dir + ".pcm"; }

int UsageError(const std::string& why) {
  std::cerr << "kdrv22a-sim: " << why << "\nTry 'kdrv22a-sim --help' for more information.\n";
  return 2;
}

int Failure(const std::string& why) {
  std::cerr << "kdrv22a-sim: " << why << '\n';
  return 1;
}

std::string DefaultDirectory() {
  if (const char* d = std::getenv("KDRV22A_DEVICE_DIR"); d && *d) return d;
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) return std::string(r) + "/kdrv22a";
  return {};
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
    std::cerr << "kdrv22a-sim: " << dir
              << " is not a directory of ours closed to others: give another --dir, or chmod go-w it\n";
    return false;
  }
  return true;
}

int Serve(const kdrv22a_sim::SimCommandLine& args) {
  const std::string dir = args.Option("dir", DefaultDirectory());
  const std::string name = args.Option("name", "kdrv22a0");
  if (dir.empty()) return UsageError("no device directory: give --dir, or set KDRV22A_DEVICE_DIR or XDG_RUNTIME_DIR");
  kdrv22a_sim::Board board;
  try {
    board = kdrv22a_sim::LoadBoardFile(args.Option("board"));
  } catch (const kdrv22a_sim::BoardError& e) {
    return Failure(e.what());
  }
  const std::string devicePath = dir + "/" + name;
  const std::string controlPath = args.Option("ctl", dir + ".ctl");
  // Before anything is made: a device another simulator serves stays untouched.
  for (const std::string& path : {devicePath, controlPath}) {
    const std::string refusal = kdrv22a_sim::SocketRefusal(path, kdrv22a_sim::ProbeSocket(path));
    if (!refusal.empty()) return Failure(refusal);
  }
  if (!PrepareDirectory(dir)) return 1;
  std::string driverDb = args.Option("driver-db", devicePath + ".driver.db");
  driverDb = std::filesystem::absolute(driverDb).string();
  if (access(driverDb.c_str(), F_OK) != 0) {
    std::string error = kdrv22a_sim::WriteInstallation(board, {}, driverDb);
    if (!error.empty()) return Failure(error);
  }
  kdrv22a_sim::SimulatedDevice device(board, args.seed);
  kdrv22a_sim::SimulatedCard card;
  kdrv22a_sim::DeviceServer server(device, devicePath, controlPath, &card);
  std::string error = server.Listen();
  if (!error.empty()) return Failure(error);
  kdrv22a_sim::CardServer cardServer(card, device, StreamSocket(dir));
  error = cardServer.Start();
  if (!error.empty()) return Failure(error);
  const std::string infoPath = devicePath + ".info";
  {
    std::ofstream info(infoPath, std::ios::trunc);
    info << "manufacturer=Brivanor Semiconductor Inc.\n" << "driver_key=" << driverDb << '\n';
  }
  chmod(infoPath.c_str(), 0600);
  kdrv22a_sim::OwnedPath ownedInfo(infoPath);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Standard output carries results only; this is news for the person who started it.
  std::cerr << "kdrv22a-sim: serving " << devicePath << " (board " << board.name << ")" << std::endl;
  server.Run(g_quit);
  ownedInfo.Remove();
  return 0;
}

int AlsaConfig(const kdrv22a_sim::SimCommandLine& args) {
  const std::string dir = args.Option("dir", DefaultDirectory());
  if (dir.empty()) return UsageError("no device directory: give --dir, or set KDRV22A_DEVICE_DIR");
  const auto absolute = [](const std::string& p) { return std::filesystem::absolute(p).string(); };
  kdrv22a_sim::CardPaths paths;
  paths.pluginDir = absolute(args.Option("plugins", kdrv22a_sim::PluginDirBesideProgram()));
  paths.controlSocket = absolute(args.Option("ctl", dir + ".ctl"));
  paths.streamSocket = absolute(StreamSocket(dir));
  std::cout << kdrv22a_sim::CardAlsaConfiguration(paths);
  return 0;
}

int Control(const kdrv22a_sim::SimCommandLine& args) {
  std::string path = args.Option("ctl");
  if (path.empty()) {
    const std::string dir = args.Option("dir", DefaultDirectory());
    if (dir.empty()) return UsageError("no device directory: give --dir or --ctl, or set KDRV22A_DEVICE_DIR");
    path = dir + ".ctl";
  }
  std::string command;
  for (const auto& w : args.words) command += (command.empty() ? "" : " ") + w;
  std::string answer;
  const bool ok = kdrv22a_sim::SendControlCommand(path, command, &answer);
  // Some answers come without a final newline; every line printed ends with one.
  if (!answer.empty() && answer.back() != '\n') answer += '\n';
  if (ok) {
    std::cout << answer;
    return 0;
  }
  std::cerr << "kdrv22a-sim: " << answer;
  return 1;
}

int Install(const kdrv22a_sim::SimCommandLine& args) {
  try {
    auto board = kdrv22a_sim::LoadBoardFile(args.Option("board"));
    std::string error = kdrv22a_sim::WriteInstallation(board, args.Option("machine-db"), args.Option("driver-db"));
    if (!error.empty()) return Failure(error);
  } catch (const kdrv22a_sim::BoardError& e) {
    return Failure(e.what());
  }
  return 0;
}

int Check(const kdrv22a_sim::SimCommandLine& args) {
  try {
    auto board = kdrv22a_sim::LoadBoardFile(args.Option("board"));
    std::cout << board.name << ": " << board.codecs.size() << " codec(s), " << board.jacks.size() << " jack(s)\n";
    return 0;
  } catch (const kdrv22a_sim::BoardError& e) {
    return Failure(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  const auto args = kdrv22a_sim::ParseSimCommandLine({argv + 1, argv + argc}, &why);
  if (!args) return UsageError(why);
  using Action = kdrv22a_sim::SimCommandLine::Action;
  try {
    switch (args->action) {
      case Action::kHelp: std::cout << kHelp; return 0;
      case Action::kVersion: std::cout << "kdrv22a-sim " VEXO_VERSION "\n"; return 0;
      case Action::kServe: return Serve(*args);
      case Action::kControl: return Control(*args);
      case Action::kInstall: return Install(*args);
      case Action::kCheck: return Check(*args);
      case Action::kAlsaConfig: return AlsaConfig(*args);
    }
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
  return 1;
}
