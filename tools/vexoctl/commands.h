#pragma once

#include <string>
#include <vector>

#include "tools/vexoctl/bus_session.h"
#include "tools/vexoctl/exit_codes.h"
#include "tools/vexoctl/reply_output.h"

namespace vexoctl {

// The commands that read and change the engine's objects, given the words after the
// command name. Each returns the exit code.
class Commands {
 public:
  Commands(BusSession& session, const Output& output) : session_(session), output_(output) {}

  int Get(const std::vector<std::string>& words);      // OBJECT PROPERTY [INDEX...]
  int Put(const std::vector<std::string>& words);      // OBJECT PROPERTY [INDEX...] VALUE
  int Call(const std::vector<std::string>& words);     // OBJECT METHOD [ARGS...]
  int Members(const std::vector<std::string>& words);  // OBJECT | INTERFACE
  int Create(const std::vector<std::string>& words);   // PROGID

 private:
  int Invoke(automation::MemberKind kind, const std::string& objectText, const std::string& name,
             const std::vector<std::string>& valueWords);
  const automation::TypeLibrary& library() const { return session_.library(); }

  BusSession& session_;
  Output output_;
};

}  // namespace vexoctl
