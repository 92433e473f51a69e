// The installation data of a board: what goes into the machine settings tree
// (below "Software\Brivanor") and into the driver settings tree. Jack keys
// are numbered Jack1..JackN in board order; their identity and wiring values
// (PinIndex, ParentCodecIndex, JackColor, JackLocation, GPIOSwitch,
// GPIOInverted, GPIOMux, DaisyChain) come from the hardware description, the
// rest from the board's "install" sections.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "simulator/board.h"

namespace kdrv22a_sim {

struct InstallValue {
  std::string key;   // relative to the tree's root
  std::string name;
  std::variant<int32_t, std::string> value;
};

std::vector<InstallValue> MachineInstallation(const Board& board);
std::vector<InstallValue> DriverInstallation(const Board& board);

// Writes the values into the two SQLite settings trees (either path may be
// empty to skip it). Returns an empty string, or what went wrong.
std::string WriteInstallation(const Board& board, const std::filesystem::path& machineDb,
                              const std::filesystem::path& driverDb);

}  // namespace kdrv22a_sim
