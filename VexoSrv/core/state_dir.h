#pragma once

#include <filesystem>

namespace vexosrv {

// The suite's per-user state folder: $XDG_STATE_HOME/brivanor, else
// ~/.local/state/brivanor. Empty when neither variable nor the password database
// gives an absolute home.
std::filesystem::path StateDirPath();

// Creates `dir` and any missing parents with mode 0700. True when `dir` exists as a
// directory afterwards.
bool EnsureStateDir(const std::filesystem::path& dir);

}  // namespace vexosrv
