#include "simulator/board.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "simulator/codec_ids.h"

namespace kdrv22a_sim {
namespace {

using Json = nlohmann::ordered_json;

// Numbers may be written as JSON numbers or as "0x..." text.
int64_t Number(const Json& j, const std::string& what) {
  if (j.is_number_integer()) return j.get<int64_t>();
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    try {
      size_t used = 0;
      int64_t v = std::stoll(s, &used, 0);
      if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
  }
  throw BoardError(what + ": expected a number, got " + j.dump());
}

int64_t NumberOr(const Json& obj, const char* key, int64_t fallback, const std::string& where) {
  if (!obj.contains(key)) return fallback;
  return Number(obj.at(key), where + "." + key);
}

uint16_t Word(const Json& obj, const char* key, uint16_t fallback, const std::string& where) {
  int64_t v = NumberOr(obj, key, fallback, where);
  if (v < 0 || v > 0xFFFF) throw BoardError(where + "." + key + ": not a 16-bit value");
  return static_cast<uint16_t>(v);
}

int NamedValue(const Json& j, const std::map<std::string, int>& names, const std::string& what) {
  if (j.is_string()) {
    auto it = names.find(j.get<std::string>());
    if (it != names.end()) return it->second;
  }
  if (j.is_number_integer()) return j.get<int>();
  throw BoardError(what + ": unknown value " + j.dump());
}

const std::map<std::string, int> kColors = {
    {"black", 0}, {"brown", 1}, {"red", 2},    {"orange", 3}, {"yellow", 4}, {"green", 5},
    {"blue", 6},  {"violet", 7}, {"gray", 8}, {"grey", 8},    {"white", 9},  {"pink", 10}};
const std::map<std::string, int> kLocations = {
    {"rear", 0}, {"front", 1}, {"motherboard", 2}, {"internal", 2}, {"dock", 3}};
const std::map<std::string, int> kLines = {{"gpio0", 0}, {"gpio1", 1}, {"gpio2", 2},
                                           {"gpio3", 3}, {"gpioE", 4}, {"gpioV", 5}};

CodecDescription ParseCodec(const Json& j, size_t position) {
  const std::string where = "codecs[" + std::to_string(position) + "]";
  CodecDescription c;
  c.index = static_cast<int>(NumberOr(j, "index", static_cast<int64_t>(position), where));
  if (c.index != static_cast<int>(position)) throw BoardError(where + ": codecs must be listed by index");
  if (!j.contains("model")) throw BoardError(where + ": model missing");
  const Json& model = j.at("model");
  if (model.is_string()) {
    auto id = CodecModelFromName(model.get<std::string>());
    if (!id) throw BoardError(where + ".model: unknown model " + model.dump());
    c.chipId = *id;
  } else {
    c.chipId = static_cast<uint16_t>(Number(model, where + ".model"));
  }
  c.revisionCode = Word(j, "revision", 0x0100, where);
  c.svid = Word(j, "svid", 0, where);
  c.ssid = Word(j, "ssid", 0, where);
  c.classCode = Word(j, "classCode", 1, where);
  c.classRevision = Word(j, "classRevision", 0, where);
  c.ac97Level = Word(j, "ac97Level", 2, where);
  if (c.classCode > 0x1F || c.classRevision > 0xFF || c.ac97Level > 3) {
    throw BoardError(where + ": class code, class revision or AC'97 level out of range");
  }
  c.dock = j.value("dock", false);
  return c;
}

JackWiring ParseJack(const Json& j, size_t position, const Board& board) {
  const std::string where = "jacks[" + std::to_string(position) + "]";
  JackWiring w;
  w.name = j.value("name", "jack" + std::to_string(position + 1));
  w.codec = static_cast<int>(NumberOr(j, "codec", 0, where));
  if (w.codec < 0 || w.codec >= static_cast<int>(board.codecs.size())) {
    throw BoardError(where + ".codec: no such codec");
  }
  if (!j.contains("pin")) throw BoardError(where + ": pin missing");
  w.pin = static_cast<int>(Number(j.at("pin"), where + ".pin"));
  if (w.pin < 0 || w.pin > 14) throw BoardError(where + ".pin: function code 0..14");
  w.color = NamedValue(j.value("color", Json("black")), kColors, where + ".color");
  w.location = NamedValue(j.value("location", Json("rear")), kLocations, where + ".location");
  w.dock = j.value("dock", board.codecs[w.codec].dock);
  if (j.contains("switch")) {
    const Json& s = j.at("switch");
    if (s.contains("presence")) {
      const Json& p = s.at("presence");
      w.presenceBit = p.is_boolean() ? PresenceBitFor(w.color, w.location)
                                     : static_cast<int>(Number(p, where + ".switch.presence"));
      if (w.presenceBit < 0 || w.presenceBit > 9) {
        throw BoardError(where + ".switch.presence: no presence bit for this colour and location");
      }
      w.switchLine = kGpioX;
    } else {
      w.switchLine = NamedValue(s.at("gpio"), kLines, where + ".switch.gpio");
      if (w.switchLine < 0 || w.switchLine > kGpioV) throw BoardError(where + ".switch.gpio: no such line");
      const std::string level = s.value("plugged", "low");
      if (level != "low" && level != "high") throw BoardError(where + ".switch.plugged: low or high");
      w.pluggedLevel = level == "high" ? 1 : 0;
      if (s.contains("invertedByBias")) {
        w.biasLine = NamedValue(s.at("invertedByBias"), kLines, where + ".switch.invertedByBias");
        if (w.biasLine == w.switchLine) throw BoardError(where + ".switch.invertedByBias: another line");
      }
    }
  }
  if (j.contains("mux")) {
    const Json& m = j.at("mux");
    w.muxLine = NamedValue(m.at("gpio"), kLines, where + ".mux.gpio");
    w.muxState = static_cast<int>(Number(m.at("state"), where + ".mux.state"));
    if (w.muxState < 0 || w.muxState > 1 || w.switchLine < 0 || w.switchLine == kGpioX) {
      throw BoardError(where + ".mux: needs a GPIO switch line and state 0 or 1");
    }
  }
  w.daisyChain = static_cast<int>(NumberOr(j, "daisyChain", -1, where));
  if (w.daisyChain < -1 || w.daisyChain > 4) throw BoardError(where + ".daisyChain: -1..4");
  if (j.contains("plugged")) {
    auto d = ParsePluggedDevice(j.at("plugged").get<std::string>());
    if (!d) throw BoardError(where + ".plugged: unknown device");
    w.initial = *d;
  }
  if (j.contains("install")) w.install = j.at("install");
  return w;
}

void CheckWiring(const Board& board) {
  // Two switches on one line need a multiplexer telling them apart.
  std::set<std::tuple<int, int, int>> seen;
  for (const auto& jack : board.jacks) {
    if (jack.switchLine < 0) continue;
    int selector = jack.switchLine == kGpioX ? 100 + jack.presenceBit : jack.muxState;
    if (!seen.insert({jack.codec, jack.switchLine, selector}).second) {
      throw BoardError("jack " + jack.name + ": its switch line is already used by another jack");
    }
  }
  if (board.jacks.size() > 10) throw BoardError("a board has at most ten jacks");
}

}  // namespace

int PresenceBitFor(int color, int location) {
  static constexpr int kColorMasks[] = {0x42, 0x84, 0x84,  0x84, 0x108, 0x21,
                                        0x42, 0x210, 0x42, 0x21, 0x84};
  int locationMask = location == 0 ? 0x3E0 : location == 1 ? 0x1F : 0;
  if (color < 0 || color > 10) return -1;
  int both = kColorMasks[color] & locationMask;
  for (int bit = 0; bit < 10; ++bit) {
    if (both & (1 << bit)) return bit;
  }
  return -1;
}

int Board::FindJack(const std::string& nameOrNumber) const {
  for (size_t i = 0; i < jacks.size(); ++i) {
    if (jacks[i].name == nameOrNumber) return static_cast<int>(i);
  }
  try {
    size_t used = 0;
    int n = std::stoi(nameOrNumber, &used);
    if (used == nameOrNumber.size() && n >= 1 && n <= static_cast<int>(jacks.size())) return n - 1;
  } catch (const std::exception&) {
  }
  return -1;
}

Board ParseBoard(const std::string& text) {
  Json root;
  try {
    root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    throw BoardError(std::string("board file is not valid JSON: ") + e.what());
  }
  try {
    Board board;
    board.name = root.value("name", "board");
    board.description = root.value("description", "");
    if (!root.contains("codecs") || root.at("codecs").empty()) throw BoardError("no codecs");
    for (size_t i = 0; i < root.at("codecs").size(); ++i) {
      board.codecs.push_back(ParseCodec(root.at("codecs").at(i), i));
    }
    if (board.codecs.size() > 3) throw BoardError("at most three codecs");
    if (board.codecs[0].dock) throw BoardError("codec 0 cannot sit in the dock");
    for (size_t i = 1; i < board.codecs.size(); ++i) {
      if (board.codecs[i - 1].dock && !board.codecs[i].dock) {
        throw BoardError("dock codecs come after the codecs on the board");
      }
    }
    if (root.contains("driver")) {
      const Json& d = root.at("driver");
      board.driver.version = static_cast<uint32_t>(NumberOr(d, "version", 4012, "driver"));
      board.driver.eqBands = static_cast<uint32_t>(NumberOr(d, "eqBands", 10, "driver"));
      board.driver.privateEqBands = static_cast<uint32_t>(NumberOr(d, "privateEqBands", 10, "driver"));
      board.driver.spdif = d.value("spdif", true);
      if (board.driver.eqBands > 64 || board.driver.privateEqBands > 64) {
        throw BoardError("driver: at most 64 equalizer bands");
      }
    }
    if (root.contains("dock")) {
      board.dockSupported = root.at("dock").value("supported", false);
      board.startDocked = root.at("dock").value("docked", false);
    }
    board.busyReads = static_cast<int>(NumberOr(root.value("sense", Json::object()), "busyReads", 3, "sense"));
    if (board.busyReads < 0 || board.busyReads > 1000) throw BoardError("sense.busyReads: 0..1000");
    if (root.contains("jacks")) {
      for (size_t i = 0; i < root.at("jacks").size(); ++i) {
        board.jacks.push_back(ParseJack(root.at("jacks").at(i), i, board));
      }
    }
    CheckWiring(board);
    if (root.contains("install")) board.install = root.at("install");
    if (root.contains("driverInstall")) board.driverInstall = root.at("driverInstall");
    return board;
  } catch (const nlohmann::json::exception& e) {
    throw BoardError(std::string("board file: ") + e.what());
  }
}

Board LoadBoardFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw BoardError("cannot read board file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ParseBoard(text.str());
}

}  // namespace kdrv22a_sim
