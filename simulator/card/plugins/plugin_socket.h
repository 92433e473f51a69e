// How the card's ALSA plug-ins reach the running simulator: seqpacket
// connections to its stream socket and text commands on its control socket.
// Plain POSIX; the plug-ins link nothing else of the simulator.
#pragma once

#include <chrono>
#include <string>

namespace brivanor_card {

// A connected socket, or -1 with errno set.
int ConnectSeqpacket(const std::string& path);
// Sends one command and reads the whole answer; true when the simulator
// answered "ok". *answer holds the text after the status line.
bool ControlCommand(const std::string& controlPath, const std::string& command, std::string* answer);
// Waits at most `timeout` for a message and receives it: its size, or -1.
long ReceiveWithin(int fd, void* buffer, unsigned long size, std::chrono::milliseconds timeout);
// Sends one message, waiting at most `timeout` for room: a simulator that stops
// reading (or is frozen) fails the stream instead of holding it. The message's
// size, or -1.
long SendWithin(int fd, const void* data, unsigned long size, std::chrono::milliseconds timeout);
// True while the simulator's end of the connection is open.
bool PeerOpen(int fd);

}  // namespace brivanor_card
