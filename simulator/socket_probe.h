// What sits at a socket path before a server binds it: a live socket belongs to a
// running server and must be left alone; only a stale one (nobody accepts on it)
// may be replaced.
#pragma once

#include <filesystem>
#include <string>

namespace kdrv22a_sim {

enum class SocketState {
  kAbsent,   // nothing there
  kStale,    // our socket, but nobody serves it
  kLive,     // a server accepts connections on it
  kForeign,  // not a socket, or someone else's
};

SocketState ProbeSocket(const std::filesystem::path& path);

// Why a path in that state cannot be served ("" for kAbsent and kStale).
std::string SocketRefusal(const std::filesystem::path& path, SocketState state);

}  // namespace kdrv22a_sim
