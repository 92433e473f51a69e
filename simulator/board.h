// A board description: the codecs, how each jack is wired to them, the
// driver's capabilities, and the installation data that goes with the board
// into the machine settings tree. Loaded from a commented JSON file (boards/).
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/plugged_device.h"

namespace kdrv22a_sim {

class BoardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GPIO line numbers as the codec names them.
enum GpioLine : int {
  kGpio0 = 0, kGpio1 = 1, kGpio2 = 2, kGpio3 = 3,
  kGpioE = 4,  // the EAPD pin (register 0x74)
  kGpioV = 5,  // the VREFOUT pin (register 0x6E, read through the sense logic)
  kGpioX = 6,  // not a pin: the BIOS jack-presence word
};

struct CodecDescription {
  int index = 0;
  uint16_t chipId = 0;        // register 0x7E
  uint16_t revisionCode = 0;  // register 0x6C
  uint16_t svid = 0;          // register 0x162
  uint16_t ssid = 0;          // register 0x164
  uint16_t classCode = 1;     // bits 8..12 of register 0x160
  uint16_t classRevision = 0; // bits 0..7 of register 0x160
  uint16_t ac97Level = 2;     // bits 10..11 of register 0x28
  bool dock = false;          // sits in the docking station: present only while docked
};

struct JackWiring {
  std::string name;
  int codec = 0;
  int pin = 0;       // function code of the pin group the jack is wired to
  int color = 0;     // JackColor number
  int location = 0;  // AC97JackLocationCode number
  // Plug switch: a GPIO line of the jack's codec with the electrical level it
  // takes while a plug is in, or a bit of the BIOS presence word.
  int switchLine = -1;
  int pluggedLevel = 0;
  int presenceBit = -1;
  // Jack-detect multiplexer: the switch is visible on switchLine only while
  // the multiplexer's select line is at muxState.
  int muxLine = -1;
  int muxState = -1;
  // A microphone bias fed through the switch: while this output line of the
  // codec is high, the switch line reads inverted.
  int biasLine = -1;
  int daisyChain = -1;  // 0..2 serial positions, 3..4 parallel, -1 alone on its pin
  bool dock = false;    // on the docking station: cut off while undocked
  PluggedDevice initial;
  nlohmann::ordered_json install = nlohmann::ordered_json::object();
};

struct DriverDescription {
  uint32_t version = 4012;
  uint32_t eqBands = 10;
  uint32_t privateEqBands = 10;
  bool spdif = true;
};

struct Board {
  std::string name;
  std::string description;
  std::vector<CodecDescription> codecs;
  std::vector<JackWiring> jacks;
  DriverDescription driver;
  bool dockSupported = false;
  bool startDocked = false;
  int busyReads = 3;  // reads of 0x24 during which a sense cycle stays busy
  // Installation data: key path (relative to the tree root) -> values.
  nlohmann::ordered_json install = nlohmann::ordered_json::object();
  nlohmann::ordered_json driverInstall = nlohmann::ordered_json::object();

  // Index of the jack called `nameOrNumber`: its name, or its index from 0 (the
  // engine's jack index; the settings key of index N is Jack<N+1>).
  int FindJack(const std::string& nameOrNumber) const;
};

Board ParseBoard(const std::string& text);
Board LoadBoardFile(const std::filesystem::path& path);

// Bit of the BIOS presence word that a jack of this colour and location
// drives (the lowest bit of colour mask AND location mask), or -1.
int PresenceBitFor(int color, int location);

}  // namespace kdrv22a_sim
