// The service's unit file in the user's unit folder.
#pragma once

#include <filesystem>
#include <string>

#include "brvservice/error_text.h"

namespace brvservice {

inline constexpr const char* kServiceName = "BrvService";
inline constexpr const char* kUnitName = "BrvService.service";
inline constexpr const char* kDisplayName = "Brivanor Service";

// $XDG_CONFIG_HOME/systemd/user, else ~/.config/systemd/user.
std::filesystem::path UserUnitFolder();
// The unit's text for a program at `executable` (quoted and escaped for ExecStart=).
std::string UnitText(const std::string& executable);
// Writes a new unit file (an existing one is not replaced: EEXIST).
bool WriteUnitFile(const std::filesystem::path& folder, const std::string& executable, SystemError* error);
bool RemoveUnitFile(const std::filesystem::path& folder, SystemError* error);
// The running program's full path (at most 1024 characters); empty on failure.
std::string RunningExecutable();

}  // namespace brvservice
