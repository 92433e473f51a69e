/*
 * Turns a board description into settings values and writes them into two settings databases.
 * MachineInstallation collects the board's install sections plus one key per jack with its wiring.
 * DriverInstallation collects the driver's sections. WriteInstallation writes the machine values
 * under the product key and the driver values at the root, each database in one transaction.
 */
#include "simulator/installer.h"

#include "settings/settings_tree.h"
#include "settings/value.h"

namespace kdrv22a_sim {
namespace {

// Every machine value's key is placed under this key; driver values get no prefix.
constexpr const char* kProductKey = "Software\\Brivanor";

// A section's key may separate its levels with '/' as well as '\\'; the value
// names are taken as they are ("Center/LFE" is one name).
std::string KeyPath(std::string key) {
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  return key;
}

// Integers are stored as 32-bit numbers, booleans as 1 or 0, and text as text. Any other JSON
// value stops the whole installation with a BoardError.
void AddSection(const std::string& section, const nlohmann::ordered_json& values, std::vector<InstallValue>* out) {
  const std::string key = KeyPath(section);
  for (const auto& [name, v] : values.items()) {
    if (v.is_number_integer()) {
      out->push_back({key, name, static_cast<int32_t>(v.get<int64_t>())});
    } else if (v.is_string()) {
      out->push_back({key, name, v.get<std::string>()});
    } else if (v.is_boolean()) {
      out->push_back({key, name, v.get<bool>() ? 1 : 0});
    } else {
      throw BoardError("install value " + key + "\\" + name + ": a number or a text");
    }
  }
}

// Writes every value inside one InTransaction call. The first SetValue that fails makes the
// callback return false, which becomes Write's result.
bool Write(settings::SettingsTree& tree, const std::string& prefix, const std::vector<InstallValue>& values) {
  return tree.InTransaction([&] {
    for (const auto& v : values) {
      std::string path = prefix.empty() ? v.key : prefix + "\\" + v.key;
      settings::Value value = std::holds_alternative<int32_t>(v.value)
                                  ? settings::Value::Number(std::get<int32_t>(v.value))
                                  : settings::Value::Text(std::get<std::string>(v.value));
      if (!tree.SetValue(path, v.name, value)) return false;
    }
    return true;
  });
}

}  // namespace

std::vector<InstallValue> MachineInstallation(const Board& board) {
  std::vector<InstallValue> out;
  for (const auto& [key, values] : board.install.items()) AddSection(key, values, &out);
  for (size_t i = 0; i < board.jacks.size(); ++i) {
    const JackWiring& j = board.jacks[i];
    // Jack keys count from 1, so the jack at index 0 is written under JackSense2\Jack1.
    const std::string key = "JackSense2\\Jack" + std::to_string(i + 1);
    out.push_back({key, "PinIndex", j.pin});
    out.push_back({key, "ParentCodecIndex", j.codec});
    out.push_back({key, "JackColor", j.color});
    out.push_back({key, "JackLocation", j.location});
    out.push_back({key, "GPIOSwitch", j.switchLine});
    // A jack without a switch line (negative) gets no GPIOInverted value. A jack on the kGpioX
    // line always gets 0.
    if (j.switchLine >= 0) {
      // The engine's line reads 1 while a plug is in: invert a switch that pulls low.
      out.push_back({key, "GPIOInverted", j.switchLine == kGpioX ? 0 : (j.pluggedLevel == 0 ? 1 : 0)});
    }
    out.push_back({key, "GPIOMux", j.muxState});
    out.push_back({key, "DaisyChain", j.daisyChain});
    // The jack's own install section goes under the same key, after the wiring values.
    AddSection(key, j.install, &out);
  }
  return out;
}

std::vector<InstallValue> DriverInstallation(const Board& board) {
  std::vector<InstallValue> out;
  for (const auto& [key, values] : board.driverInstall.items()) AddSection(key, values, &out);
  return out;
}

std::string WriteInstallation(const Board& board, const std::filesystem::path& machineDb,
                              const std::filesystem::path& driverDb) {
  // An empty path skips that database. The machine database is written first, so a failure on the
  // driver database leaves the machine values already written.
  if (!machineDb.empty()) {
    settings::SettingsTree tree(machineDb, settings::SettingsTree::Creation::kAtOpen);
    if (!Write(tree, kProductKey, MachineInstallation(board))) {
      return "cannot write " + machineDb.string() + ": " + tree.LastError();
    }
  }
  if (!driverDb.empty()) {
    settings::SettingsTree tree(driverDb, settings::SettingsTree::Creation::kAtOpen);
    if (!Write(tree, "", DriverInstallation(board))) {
      return "cannot write " + driverDb.string() + ": " + tree.LastError();
    }
  }
  // An empty string means both writes succeeded or were skipped.
  return {};
}

}  // namespace kdrv22a_sim
