/*
 * Turns a commented JSON board file into a checked Board. ParseBoard reads the top-level fields,
 * then the codecs in list order, then the jacks, which need the codecs already in place to check
 * codec numbers and inherit the dock flag, then checks wiring across jacks and validates the two
 * installation sections. Each small helper checks one JSON type and returns a fallback when the
 * field is absent or throws BoardError with a path such as "jacks[2].switch.gpio". JSON library
 * exceptions that get past the helpers are rewrapped, so callers catch only BoardError.
 */
#include "simulator/board.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "simulator/codec_ids.h"

namespace kdrv22a_sim {
namespace {

using Json = nlohmann::ordered_json;

// Keeps error messages to one line: dumped JSON longer than 40 characters is cut to 37 plus "...".
std::string Describe(const Json& j) {
  const std::string text = j.dump();
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Numbers may be written as JSON numbers or as "0x..." text.
int64_t Number(const Json& j, const std::string& what) {
  if (j.is_number_integer()) return j.get<int64_t>();
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    try {
      size_t used = 0;
      // Base 0 lets stoll take "0x1F" as hex, "017" as octal and plain decimal; the used == size
      // check rejects trailing text such as "12ab", and a stoll exception falls through to the
      // error. JSON non-integers such as 1.5 are rejected.
      int64_t v = std::stoll(s, &used, 0);
      if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
  }
  throw BoardError(what + ": expected a number, got " + Describe(j));
}

// Each reader names the field it reads, so a wrong type says where it is.
const Json& Object(const Json& j, const std::string& where) {
  if (!j.is_object()) throw BoardError(where + ": expected an object {...}, got " + Describe(j));
  return j;
}

const Json& Array(const Json& j, const std::string& where) {
  if (!j.is_array()) throw BoardError(where + ": expected a list [...], got " + Describe(j));
  return j;
}

const Json& Field(const Json& obj, const char* key, const std::string& where) {
  if (!obj.contains(key)) throw BoardError(where + "." + key + " missing");
  return obj.at(key);
}

std::string TextOr(const Json& obj, const char* key, const std::string& fallback, const std::string& where) {
  if (!obj.contains(key)) return fallback;
  const Json& j = obj.at(key);
  if (!j.is_string()) throw BoardError(where + "." + key + ": expected text \"...\", got " + Describe(j));
  return j.get<std::string>();
}

bool FlagOr(const Json& obj, const char* key, bool fallback, const std::string& where) {
  if (!obj.contains(key)) return fallback;
  const Json& j = obj.at(key);
  if (!j.is_boolean()) throw BoardError(where + "." + key + ": expected true or false, got " + Describe(j));
  return j.get<bool>();
}

const Json& SectionOr(const Json& obj, const char* key, const std::string& where) {
  // A static empty object keeps the returned reference valid, and a missing section reads as {} so
  // every lookup in it gives its fallback.
  static const Json kEmpty = Json::object();
  if (!obj.contains(key)) return kEmpty;
  return Object(obj.at(key), where + key);
}

int64_t NumberOr(const Json& obj, const char* key, int64_t fallback, const std::string& where) {
  if (!obj.contains(key)) return fallback;
  return Number(obj.at(key), where + "." + key);
}

uint16_t Word(const Json& obj, const char* key, uint16_t fallback, const std::string& where) {
  int64_t v = NumberOr(obj, key, fallback, where);
  // The range is checked on the 64-bit value before narrowing, so 0x10000 is an error rather than
  // wrapping to 0.
  if (v < 0 || v > 0xFFFF) throw BoardError(where + "." + key + ": not a 16-bit value");
  return static_cast<uint16_t>(v);
}

// A known name wins; an unknown name is an error, and a plain integer is returned unchecked,
// leaving range checks to the caller. Example: "grey" gives 8, 8 gives 8, "teal" throws.
int NamedValue(const Json& j, const std::map<std::string, int>& names, const std::string& what) {
  if (j.is_string()) {
    auto it = names.find(j.get<std::string>());
    if (it != names.end()) return it->second;
  }
  if (j.is_number_integer()) return j.get<int>();
  throw BoardError(what + ": unknown value " + Describe(j));
}

// Several names map to one number ("gray" and "grey", "motherboard" and "internal").
const std::map<std::string, int> kColors = {
    {"black", 0}, {"brown", 1}, {"red", 2},    {"orange", 3}, {"yellow", 4}, {"green", 5},
    {"blue", 6},  {"violet", 7}, {"gray", 8}, {"grey", 8},    {"white", 9},  {"pink", 10}};
const std::map<std::string, int> kLocations = {
    {"rear", 0}, {"front", 1}, {"motherboard", 2}, {"internal", 2}, {"dock", 3}};
const std::map<std::string, int> kLines = {{"gpio0", 0}, {"gpio1", 1}, {"gpio2", 2},
                                           {"gpio3", 3}, {"gpioE", 4}, {"gpioV", 5}};

CodecDescription ParseCodec(const Json& j, size_t position) {
  const std::string where = "codecs[" + std::to_string(position) + "]";
  Object(j, where);
  CodecDescription c;
  // index is optional but must equal the list position, so codecs[1] with "index": 2 is rejected.
  c.index = static_cast<int>(NumberOr(j, "index", static_cast<int64_t>(position), where));
  if (c.index != static_cast<int>(position)) throw BoardError(where + ": codecs must be listed by index");
  const Json& model = Field(j, "model", where);
  // The model is either a name resolved by CodecModelFromName or a number.
  if (model.is_string()) {
    auto id = CodecModelFromName(model.get<std::string>());
    if (!id) throw BoardError(where + ".model: unknown model " + Describe(model));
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
  // The limits match field widths: five bits for the class code, eight for its revision, two for
  // the AC'97 level.
  if (c.classCode > 0x1F || c.classRevision > 0xFF || c.ac97Level > 3) {
    throw BoardError(where + ": class code, class revision or AC'97 level out of range");
  }
  c.dock = FlagOr(j, "dock", false, where);
  return c;
}

JackWiring ParseJack(const Json& j, size_t position, const Board& board) {
  const std::string where = "jacks[" + std::to_string(position) + "]";
  Object(j, where);
  JackWiring w;
  // Unnamed jacks are called "jack" plus their position, e.g. "jack3".
  w.name = TextOr(j, "name", "jack" + std::to_string(position), where);
  w.codec = static_cast<int>(NumberOr(j, "codec", 0, where));
  if (w.codec < 0 || w.codec >= static_cast<int>(board.codecs.size())) {
    throw BoardError(where + ".codec: no such codec");
  }
  w.pin = static_cast<int>(Number(Field(j, "pin", where), where + ".pin"));
  if (w.pin < 0 || w.pin > 14) throw BoardError(where + ".pin: function code 0..14");
  w.color = NamedValue(j.value("color", Json("black")), kColors, where + ".color");
  w.location = NamedValue(j.value("location", Json("rear")), kLocations, where + ".location");
  // A jack's dock flag defaults to that of its codec, which must already be parsed.
  w.dock = FlagOr(j, "dock", board.codecs[static_cast<size_t>(w.codec)].dock, where);
  if (j.contains("switch")) {
    const Json& s = Object(j.at("switch"), where + ".switch");
    if (s.contains("presence")) {
      const Json& p = s.at("presence");
      // A true/false value asks PresenceBitFor for the bit from colour and location; a number
      // names the bit directly. Either way only 0..9 passes, so a colour and location with no bit
      // (-1) is rejected.
      w.presenceBit = p.is_boolean() ? PresenceBitFor(w.color, w.location)
                                     : static_cast<int>(Number(p, where + ".switch.presence"));
      if (w.presenceBit < 0 || w.presenceBit > 9) {
        throw BoardError(where + ".switch.presence: no presence bit for this colour and location");
      }
      // kGpioX marks a switch read from the presence word rather than from a pin.
      w.switchLine = kGpioX;
    } else {
      // Without "presence" a gpio line is required; numbers are range-checked here because
      // NamedValue passes any integer.
      w.switchLine = NamedValue(Field(s, "gpio", where + ".switch"), kLines, where + ".switch.gpio");
      if (w.switchLine < 0 || w.switchLine > kGpioV) throw BoardError(where + ".switch.gpio: no such line");
      const std::string level = TextOr(s, "plugged", "low", where + ".switch");
      if (level != "low" && level != "high") throw BoardError(where + ".switch.plugged: low or high");
      // "high" gives 1, while "low" and the default give 0.
      w.pluggedLevel = level == "high" ? 1 : 0;
      if (s.contains("invertedByBias")) {
        w.biasLine = NamedValue(s.at("invertedByBias"), kLines, where + ".switch.invertedByBias");
        if (w.biasLine == w.switchLine) throw BoardError(where + ".switch.invertedByBias: another line");
      }
    }
  }
  if (j.contains("mux")) {
    const Json& m = Object(j.at("mux"), where + ".mux");
    w.muxLine = NamedValue(Field(m, "gpio", where + ".mux"), kLines, where + ".mux.gpio");
    w.muxState = static_cast<int>(Number(Field(m, "state", where + ".mux"), where + ".mux.state"));
    // The switch is parsed before the mux, so this sees the final switch line whatever the key
    // order in the file; jacks with no switch (-1) or a presence-word switch cannot have a mux.
    if (w.muxState < 0 || w.muxState > 1 || w.switchLine < 0 || w.switchLine == kGpioX) {
      throw BoardError(where + ".mux: needs a GPIO switch line and state 0 or 1");
    }
  }
  w.daisyChain = static_cast<int>(NumberOr(j, "daisyChain", -1, where));
  if (w.daisyChain < -1 || w.daisyChain > 4) throw BoardError(where + ".daisyChain: -1..4");
  if (j.contains("plugged")) {
    // TextOr throws first if "plugged" is not text; then the text must name a device
    // ParsePluggedDevice knows.
    auto d = ParsePluggedDevice(TextOr(j, "plugged", "", where));
    if (!d) throw BoardError(where + ".plugged: unknown device " + Describe(j.at("plugged")));
    w.initial = *d;
  }
  // Only the outer shape is checked; the contents are kept as written.
  if (j.contains("install")) w.install = Object(j.at("install"), where + ".install");
  return w;
}

// Installation data: key -> {name: number, text or true/false}, checked here so
// that a bad value is found before anything is written.
const Json& InstallSection(const Json& obj, const char* key) {
  // Each entry maps a key path to an object of name to integer, text or boolean. {"Jack1":
  // {"Gain": 3}} passes; {"Jack1": {"Gain": 1.5}}, null, lists and nested objects throw.
  const Json& section = SectionOr(obj, key, "");
  for (const auto& [path, values] : section.items()) {
    const std::string where = std::string(key) + "[\"" + path + "\"]";
    Object(values, where);
    for (const auto& [name, v] : values.items()) {
      if (!v.is_number_integer() && !v.is_string() && !v.is_boolean()) {
        throw BoardError(where + "." + name + ": expected a number, a text or true/false, got " + Describe(v));
      }
    }
  }
  return section;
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
  // The count is checked after the wiring, so a file with too many jacks may first report a wiring
  // clash.
  if (board.jacks.size() > 10) throw BoardError("a board has at most ten jacks");
}

}  // namespace

// ANDs the colour's mask with the location's (rear bits 5..9, front bits 0..4, any other location
// none) and returns the lowest set bit. A colour mask with bits 2 and 7 gives 7 at the rear and 2
// at the front. The colour range check comes before the table index.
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

// Names are tried before numbers, so a jack named "2" is found by name ahead of index 2. A number
// must use the whole text and be in range; otherwise the result is -1.
int Board::FindJack(const std::string& nameOrNumber) const {
  for (size_t i = 0; i < jacks.size(); ++i) {
    if (jacks[i].name == nameOrNumber) return static_cast<int>(i);
  }
  try {
    size_t used = 0;
    int n = std::stoi(nameOrNumber, &used);
    if (used == nameOrNumber.size() && n >= 0 && n < static_cast<int>(jacks.size())) return n;
  } catch (const std::exception&) {
  }
  return -1;
}

Board ParseBoard(const std::string& text) {
  Json root;
  try {
    // Comments are allowed in the file; any parse error becomes a BoardError.
    root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    throw BoardError(std::string("board file is not valid JSON: ") + e.what());
  }
  try {
    Object(root, "the board file");
    Board board;
    board.name = TextOr(root, "name", "board", "board");
    board.description = TextOr(root, "description", "", "board");
    const Json& codecs = Array(Field(root, "codecs", "board"), "codecs");
    // Rejecting an empty list guarantees that codecs[0] exists for the dock check.
    if (codecs.empty()) throw BoardError("codecs: the list is empty");
    for (size_t i = 0; i < codecs.size(); ++i) board.codecs.push_back(ParseCodec(codecs.at(i), i));
    // The limit is checked after all codecs parse, so a bad field in a codec is reported first.
    if (board.codecs.size() > 3) throw BoardError("at most three codecs");
    if (board.codecs[0].dock) throw BoardError("codec 0 cannot sit in the dock");
    // Dock codecs must form a tail: board, dock, dock passes; board, dock, board throws.
    for (size_t i = 1; i < board.codecs.size(); ++i) {
      if (board.codecs[i - 1].dock && !board.codecs[i].dock) {
        throw BoardError("dock codecs come after the codecs on the board");
      }
    }
    // Without a driver section the DriverDescription defaults stay; inside it each missing field
    // takes the same default.
    if (root.contains("driver")) {
      const Json& d = Object(root.at("driver"), "driver");
      board.driver.version = static_cast<uint32_t>(NumberOr(d, "version", 4012, "driver"));
      board.driver.eqBands = static_cast<uint32_t>(NumberOr(d, "eqBands", 10, "driver"));
      board.driver.privateEqBands = static_cast<uint32_t>(NumberOr(d, "privateEqBands", 10, "driver"));
      board.driver.spdif = FlagOr(d, "spdif", true, "driver");
      if (board.driver.eqBands > 64 || board.driver.privateEqBands > 64) {
        throw BoardError("driver: at most 64 equalizer bands");
      }
    }
    const Json& dock = SectionOr(root, "dock", "");
    // The dock and sense sections may be absent; SectionOr gives {} so the fallbacks apply.
    board.dockSupported = FlagOr(dock, "supported", false, "dock");
    board.startDocked = FlagOr(dock, "docked", false, "dock");
    board.busyReads = static_cast<int>(NumberOr(SectionOr(root, "sense", ""), "busyReads", 3, "sense"));
    if (board.busyReads < 0 || board.busyReads > 1000) throw BoardError("sense.busyReads: 0..1000");
    if (root.contains("jacks")) {
      const Json& jacks = Array(root.at("jacks"), "jacks");
      // Jacks come after the codecs are stored because ParseJack checks codec numbers against
      // board.codecs.
      for (size_t i = 0; i < jacks.size(); ++i) board.jacks.push_back(ParseJack(jacks.at(i), i, board));
    }
    CheckWiring(board);
    board.install = InstallSection(root, "install");
    board.driverInstall = InstallSection(root, "driverInstall");
    return board;
  } catch (const nlohmann::json::exception& e) {
    throw BoardError(std::string("board file: ") + e.what());
  }
}

Board LoadBoardFile(const std::filesystem::path& path) {
  // The whole file is read into memory and parsed as one string.
  std::ifstream in(path);
  if (!in) throw BoardError("cannot read board file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ParseBoard(text.str());
}

}  // namespace kdrv22a_sim
