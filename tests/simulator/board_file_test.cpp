// Board files: every shipped board loads and matches its description, and a
// broken description is refused with a reason instead of half-loading.
#include <gtest/gtest.h>

#include "simulator/codec_ids.h"
#include "simulator/installer.h"
#include "tests/simulator/codec_client.h"

namespace kdrv22a_sim::testing {
namespace {

// The expected shape of a shipped board: its file name, the model of the first codec, the counts
// of codecs and jacks, and whether docking is supported.
struct Shipped {
  const char* name;
  uint16_t model;
  size_t codecs;
  size_t jacks;
  bool dock;
};

class ShippedBoard : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedBoard, LoadsAndInstallsEveryJack) {
  const Shipped& s = GetParam();
  Board board = LoadBoardFile(BoardPath(s.name));
  EXPECT_EQ(board.codecs.size(), s.codecs);
  EXPECT_EQ(board.codecs[0].chipId, s.model);
  EXPECT_EQ(board.jacks.size(), s.jacks);
  EXPECT_EQ(board.dockSupported, s.dock);
  // MachineInstallation turns the board into records of key, name and value that the checks below
  // search.
  auto values = MachineInstallation(board);
  // Jack keys are numbered from 1, so a board with 6 jacks needs Jack1 through Jack6, each with a
  // PinIndex.
  for (size_t j = 1; j <= s.jacks; ++j) {
    std::string key = "JackSense2\\Jack" + std::to_string(j);
    bool hasPin = false;
    for (const auto& v : values) hasPin |= v.key == key && v.name == "PinIndex";
    EXPECT_TRUE(hasPin) << key;
  }
  bool dockSupport = false;
  for (const auto& v : values) {
    // std::get throws std::bad_variant_access if DockSupport holds anything other than an int32_t.
    if (v.key == "JackSense2" && v.name == "DockSupport") dockSupport = std::get<int32_t>(v.value) == 1;
  }
  // A board without a dock may leave DockSupport out, since absence counts as false here.
  EXPECT_EQ(dockSupport, s.dock);
}

// The last argument names each test instance after its board file.
INSTANTIATE_TEST_SUITE_P(Boards, ShippedBoard,
                         ::testing::Values(Shipped{"default", kCodecModel09, 1, 6, false},
                                           Shipped{"model07", kCodecModel07, 1, 4, false},
                                           Shipped{"docking", kCodecModel09, 2, 4, true},
                                           Shipped{"daisychain", kCodecModel09, 1, 4, false},
                                           Shipped{"jackmux", kCodecModel09, 1, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each text breaks one rule, such as a pin of 15 or a first codec marked as the dock. ParseBoard
// must throw BoardError instead of returning a partly built board.
TEST(BoardFile, BrokenDescriptionsAreRefused) {
  // A valid codec list, reused so that each case differs only in the part it breaks.
  const std::string codec = R"("codecs": [{ "model": "kCodecModel09" }])";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"not JSON", "{ codecs: "},
      {"no codecs", "{}"},
      {"unknown model", R"({ "codecs": [{ "model": "kCodecModel13" }] })"},
      {"dock codec first", R"({ "codecs": [{ "model": "kCodecModel09", "dock": true }] })"},
      {"jack on a missing codec", "{" + codec + R"(, "jacks": [{ "codec": 1, "pin": 0 }] })"},
      {"pin beyond 14", "{" + codec + R"(, "jacks": [{ "pin": 15 }] })"},
      {"unknown colour", "{" + codec + R"(, "jacks": [{ "pin": 0, "color": "teal" }] })"},
      {"two switches on one line", "{" + codec +
                                       R"(, "jacks": [{ "pin": 0, "switch": { "gpio": "gpio0" } },
                                                      { "pin": 1, "switch": { "gpio": "gpio0" } }] })"},
      {"presence bit for a motherboard jack", "{" + codec +
                                                  R"(, "jacks": [{ "pin": 0, "location": "internal",
                                                                   "switch": { "presence": true } }] })"},
      {"mux without switch line", "{" + codec + R"(, "jacks": [{ "pin": 0, "mux": { "gpio": "gpio3", "state": 0 } }] })"},
      {"unknown device plugged", "{" + codec + R"(, "jacks": [{ "pin": 0, "plugged": "kazoo" }] })"},
      {"revision not a number", R"({ "codecs": [{ "model": "kCodecModel09", "revision": "abc" }] })"},
  };
  for (const auto& c : cases) EXPECT_THROW(ParseBoard(c.text), BoardError) << c.what;
}

// A value of the wrong JSON type is reported with the field it sits in, in the
// board's own words rather than the JSON library's.
TEST(BoardFile, WrongTypesNameTheirField) {
  const std::string codec = R"("codecs": [{ "model": "kCodecModel09" }])";
  struct Case {
    std::string text;
    std::string field;
  } cases[] = {
      {R"({ "name": 5, )" + codec + "}", "name"},
      {R"({ "codecs": { "model": "kCodecModel09" } })", "codecs"},
      {R"({ "codecs": [ "kCodecModel09" ] })", "codecs[0]"},
      {R"({ "codecs": [{ "model": "kCodecModel09", "dock": "yes" }] })", "codecs[0].dock"},
      {"{" + codec + R"(, "jacks": [{ "pin": 0, "name": 7 }] })", "jacks[0].name"},
      {"{" + codec + R"(, "jacks": [{ "pin": 0 }, { "pin": 1, "dock": 1 }] })", "jacks[1].dock"},
      {"{" + codec + R"(, "jacks": [{ "pin": 0, "switch": "gpio0" }] })", "jacks[0].switch"},
      {"{" + codec + R"(, "jacks": [{ "pin": 0, "switch": { "plugged": "low" } }] })", "jacks[0].switch.gpio"},
      {"{" + codec + R"(, "jacks": [{ "pin": 0, "switch": { "gpio": "gpio0", "plugged": 0 } }] })",
       "jacks[0].switch.plugged"},
      {"{" + codec + R"(, "jacks": [{ "pin": 0, "mux": { "gpio": "gpio3" } }] })", "jacks[0].mux.state"},
      {"{" + codec + R"(, "jacks": [{ "pin": 0, "plugged": 3 }] })", "jacks[0].plugged"},
      {"{" + codec + R"(, "jacks": [{ "pin": 0, "install": 3 }] })", "jacks[0].install"},
      {"{" + codec + R"(, "driver": { "spdif": "no" } })", "driver.spdif"},
      {"{" + codec + R"(, "dock": { "supported": 1 } })", "dock.supported"},
      {"{" + codec + R"(, "sense": [] })", "sense"},
      {"{" + codec + R"(, "install": { "JackSense2": { "Mode": [1] } } })", "install[\"JackSense2\"].Mode"},
      {"{" + codec + R"(, "driverInstall": { "Settings": 4 } })", "driverInstall[\"Settings\"]"},
  };
  // ADD_FAILURE catches a text that was wrongly accepted. A refused text must name its field by
  // path, e.g. jacks[1].dock, and must not carry the JSON library's exception text.
  for (const auto& c : cases) {
    try {
      (void)ParseBoard(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const BoardError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
      EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
    }
  }
}

// Install key paths may use '/' or '\\' and both come out with backslashes, while a '/' inside a
// value name such as Center/LFE stays as it is.
TEST(BoardFile, InstallKeysTakeSlashOrBackslashValueNamesStayWhole) {
  const Board board = ParseBoard(R"({ "codecs": [{ "model": "kCodecModel09" }],
      "install": { "JackSense2/PanelLabels": { "Panel0": "Rear" }, "JackSense2\\Speakers": { "Center/LFE": 1 } } })");
  std::vector<std::pair<std::string, std::string>> keyAndName;
  for (const InstallValue& v : MachineInstallation(board)) {
    // Records on Jack1 keys are dropped, so only the two install entries are left to compare.
    if (v.key.find("Jack1") == std::string::npos) keyAndName.emplace_back(v.key, v.name);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"JackSense2\\PanelLabels", "Panel0"}, {"JackSense2\\Speakers", "Center/LFE"}};
  EXPECT_EQ(keyAndName, expected);
}

TEST(BoardFile, CommentsAndHexNumbersAreAccepted) {
  // A // comment before the JSON and after a value is accepted, and the revision is given as a hex
  // string.
  Board board = ParseBoard(R"(// a board
    { "codecs": [ { "model": "kCodecModel06", "revision": "0x0204" } ], // one codec
      "jacks": [ { "pin": 1, "color": "green", "location": "front", "switch": { "presence": true } } ] })");
  EXPECT_EQ(board.codecs[0].revisionCode, 0x0204);
  // A front green jack with a presence switch gets bit 0.
  EXPECT_EQ(board.jacks[0].presenceBit, 0);
}

// Rows are colour code, location code and expected bit, where -1 means no presence bit. Colour 5
// gives bit 0 at location 1 and bit 5 at location 0, and no bit at locations 2 and 3.
TEST(BoardFile, PresenceBitsFollowColourAndLocation) {
  struct Case {
    int color, location, bit;
  } cases[] = {{5, 1, 0}, {5, 0, 5}, {10, 1, 2}, {10, 0, 7}, {4, 0, 8}, {7, 0, 9}, {0, 1, 1}, {5, 2, -1}, {5, 3, -1}};
  for (const auto& c : cases) EXPECT_EQ(PresenceBitFor(c.color, c.location), c.bit) << c.color << "/" << c.location;
}

}  // namespace
}  // namespace kdrv22a_sim::testing
