/*
 * Splits control lines into words and runs them against a SimulatedDevice. The first word and the
 * word count pick the command, and each ControlResult pairs success with the reply text. A command
 * whose word count fits none of its forms gets the unknown-command reply.
 */
#include "simulator/control_commands.h"

#include <ctime>
#include <iomanip>
#include <sstream>


namespace kdrv22a_sim {
namespace {

bool ParseDouble(const std::string& text, double* value) {
  try {
    size_t used = 0;
    *value = std::stod(text, &used);
    // Anything left after the number makes it invalid: "12" passes and "12dB" fails.
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

std::string FormatLog(const std::vector<RequestLogEntry>& entries) {
  std::ostringstream s;
  for (const auto& e : entries) {
    auto t = std::chrono::system_clock::to_time_t(e.time);
    // time_t holds whole seconds, so the milliseconds come from the time point itself, while
    // localtime_r supplies the local clock time.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(e.time.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    s << std::put_time(&tm, "%H:%M:%S") << '.' << std::setw(3) << std::setfill('0') << ms << std::setfill(' ')
      << ' ' << e.summary;
    if (e.status != 0) s << " [error " << e.status << ']';
    s << '\n';
  }
  return s.str();
}

std::string JackTitle(const SimulatedDevice& device, int jack) {
  // Callers pass only indexes that passed their jack < 0 check.
  return "jack " + std::to_string(jack) + " " + device.board().jacks[static_cast<size_t>(jack)].name;
}

std::string NoJack(const SimulatedDevice& device, const std::string& word) {
  const size_t count = device.board().jacks.size();
  if (count == 0) return "no jack " + word + " (this board has no jacks)";
  std::string text = "no jack " + word + " (give a name or an index 0.." + std::to_string(count - 1) + ":";
  for (const auto& jack : device.board().jacks) text += " " + jack.name;
  return text + ")";
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

ControlResult RunControlCommand(SimulatedDevice& device, const std::vector<std::string>& words) {
  if (words.empty()) return {false, "no command"};
  const std::string& cmd = words[0];
  const size_t n = words.size();
  auto jackIndex = [&](const std::string& name) { return device.board().FindJack(name); };

  if (cmd == "plug" && (n == 3 || n == 2)) {
    int jack = jackIndex(words[1]);
    if (jack < 0) return {false, NoJack(device, words[1])};
    // Without a device word the jack gets a headphone.
    auto d = ParsePluggedDevice(n == 3 ? words[2] : "headphone");
    if (!d) return {false, "unknown device " + words[2] + " (open, mic, headphone, speakers, line, loose or ohms)"};
    device.Plug(jack, *d);
    return {true, JackTitle(device, jack) + ": " + PluggedDeviceName(*d)};
  }
  if (cmd == "unplug" && n == 2) {
    int jack = jackIndex(words[1]);
    if (jack < 0) return {false, NoJack(device, words[1])};
    // A default-constructed device empties the jack, and the reply calls it open.
    device.Plug(jack, {});
    return {true, JackTitle(device, jack) + ": open"};
  }
  if (cmd == "jacks" && n == 1) return {true, device.DescribeJacks()};
  if (cmd == "dock" && n == 2 && (words[1] == "on" || words[1] == "off")) {
    // SetDocked returning false is reported as a board without a docking station.
    if (!device.SetDocked(words[1] == "on")) return {false, "this board has no docking station"};
    return {true, "dock " + words[1]};
  }
  if (cmd == "stop" && n == 1) {
    device.Stop();
    return {true, "not answering"};
  }
  if (cmd == "resume" && n == 1) {
    device.Resume();
    return {true, "answering"};
  }
  if (cmd == "noise" && (n == 2 || n == 3)) {
    // Share stays 0 when only the percent is given.
    double percent = 0, share = 0;
    if (!ParseDouble(words[1], &percent) || percent < 0 || percent > 100) return {false, "noise: percent 0..100"};
    if (n == 3 && (!ParseDouble(words[2], &share) || share < 0 || share > 1)) {
      return {false, "noise: invalid share 0..1"};
    }
    device.SetNoise(percent, share);
    // The reply echoes the words as typed, with "0" when no share was given.
    return {true, "noise " + words[1] + "% invalid share " + (n == 3 ? words[2] : "0")};
  }
  if (cmd == "busy" && n == 2) {
    int reads = -1;
    try {
      // A non-number leaves reads at -1, which fails the range check; stoi stops at the first
      // non-digit, so "12x" counts as 12.
      reads = std::stoi(words[1]);
    } catch (const std::exception&) {
    }
    if (reads < 0 || reads > 1000) return {false, "busy: reads 0..1000"};
    device.SetBusyReads(reads);
    return {true, "sense cycles busy for " + words[1] + " reads"};
  }
  if (cmd == "level" && n == 2) {
    double db = 0;
    // The level is checked as a double, then narrowed to float.
    if (!ParseDouble(words[1], &db) || db < -200 || db > 20) return {false, "level: dB -200..20"};
    device.SetInputLevel(static_cast<float>(db));
    return {true, "input level " + words[1] + " dB"};
  }
  if (cmd == "dump" && n <= 2) {
    // With no argument, dump shows the registers, the DSP state and the jacks together.
    std::string what = n == 2 ? words[1] : "all";
    if (what == "regs") return {true, device.DumpRegisters()};
    if (what == "dsp") return {true, device.DumpDsp()};
    if (what == "all") return {true, device.DumpRegisters() + device.DumpDsp() + device.DescribeJacks()};
    return {false, "dump: regs or dsp"};
  }
  if (cmd == "log" && n <= 2) {
    // Twenty entries unless a count is given; stoul takes a leading number, so "5x" asks for five.
    size_t count = 20;
    if (n == 2) {
      try {
        count = std::stoul(words[1]);
      } catch (const std::exception&) {
        return {false, "log: a count"};
      }
    }
    return {true, FormatLog(device.RecentRequests(count))};
  }
  // Known commands given the wrong number of words also end up here.
  return {false, "unknown command: " + cmd +
                     " (plug, unplug, jacks, dock, stop, resume, noise, busy, level, dump, log)"};
}

}  // namespace kdrv22a_sim
