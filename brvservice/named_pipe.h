// The command pipe: a local message socket (AF_UNIX, SOCK_SEQPACKET) named
// $XDG_RUNTIME_DIR/<name>, mode 0600. One client connects, sends one message and
// goes; the server end's listener thread hands each message to a callback.
// Only peers of the same user are served.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include "brvservice/service_log.h"

namespace brvservice {

class cNamedPipe {
 public:
  // Called on the listener thread with the bytes received (terminated with a zero
  // byte just past `length`).
  using Callback = int (*)(void* context, const char* message, size_t length);

  static constexpr int kOk = 0;
  static constexpr int kAlreadyOpen = 1;
  static constexpr int kCannotOpen = 5;
  static constexpr int kReadFailed = 7;
  static constexpr int kWriteFailed = 8;
  static constexpr int kNoListener = 10;
  static constexpr size_t kMaxMessage = 4095;

  explicit cNamedPipe(const ServiceLog& log) : log_(log) {}
  ~cNamedPipe() { Close(); }
  cNamedPipe(const cNamedPipe&) = delete;
  cNamedPipe& operator=(const cNamedPipe&) = delete;

  int Init(const std::string& name, bool server, Callback callback, void* context);
  int Write(const void* bytes, size_t length);
  int Read(void* buffer, size_t capacity, size_t* length);
  // Ends the listener thread and closes the socket; the object stays marked open.
  void Close();

  // $XDG_RUNTIME_DIR/<name>; empty without a runtime directory.
  static std::string PathFor(const std::string& name);
  const std::string& path() const { return path_; }

 private:
  void Listen();
  void Serve(int connection);

  ServiceLog log_;
  std::string name_;
  std::string path_;
  bool open_ = false;
  bool server_ = false;
  Callback callback_ = nullptr;
  void* context_ = nullptr;
  int handle_ = -1;
  int wake_ = -1;  // eventfd that ends the listener's wait
  std::atomic<bool> listening_{false};
  std::thread listener_;
};

}  // namespace brvservice
