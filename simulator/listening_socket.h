// The simulator's listening sockets: AF_UNIX/SOCK_SEQPACKET, born 0600,
// replacing only a stale socket, serving only peers of the same user.
#pragma once

#include <sys/types.h>
#include <sys/un.h>

#include <filesystem>
#include <string>

#include "simulator/owned_path.h"

namespace kdrv22a_sim {

bool FillAddress(const std::filesystem::path& path, sockaddr_un* address);
// Listens on `path`; an empty string with *fd and *owned set, or the error.
std::string ListenOn(const std::filesystem::path& path, int* fd, OwnedPath* owned);
bool SamePeerUser(int connection, uid_t user);

}  // namespace kdrv22a_sim
