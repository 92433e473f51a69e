#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "automation/client/connection.h"

namespace vexoctl {

// Exit codes of the command-line client.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a member failed, or the server could not be reached
constexpr int kExitUsage = 2;

// The commands, given the words after the command name. Results go to `out`, the
// client's own complaints to `err`.
class Commands {
 public:
  Commands(automation::client::Connection& connection, std::ostream& out, std::ostream& err)
      : connection_(connection), out_(out), err_(err) {}

  int Get(const std::vector<std::string>& words);      // OBJECT PROPERTY [INDEX...]
  int Put(const std::vector<std::string>& words);      // OBJECT PROPERTY [INDEX...] VALUE
  int Call(const std::vector<std::string>& words);     // OBJECT METHOD [ARGS...]
  int Members(const std::vector<std::string>& words);  // OBJECT | INTERFACE
  int Create(const std::vector<std::string>& words);   // PROGID
  // [--count N] [--timeout SECONDS]; `stop` is polled to end on a signal.
  int Watch(const std::vector<std::string>& words, const volatile int* stop);

 private:
  // The object a path names, walked from the Application; a bus path ("/...") is
  // taken as it is.
  automation::Ref<automation::client::RemoteObject> Resolve(const std::string& text);
  int Invoke(const std::string& objectText, const std::string& wireName,
             const std::vector<std::string>& valueWords);
  int Print(const automation::DispatchMember& member, const automation::client::Reply& reply);
  int Usage(const char* form);
  const automation::TypeLibrary& library() const { return connection_.transport()->library(); }

  automation::client::Connection& connection_;
  automation::Ref<automation::client::RemoteObject> application_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace vexoctl
