#pragma once

#include <string>
#include <string_view>

namespace automation {

// The client a member call came from, for objects that keep something for each
// client (a key handle, say) and give it up when that client goes. Empty for calls
// made in the object's own process.
std::string_view CurrentCaller();

// Names the caller for the calls made while it lives, on this thread.
class CallerScope {
 public:
  explicit CallerScope(std::string caller);
  ~CallerScope();
  CallerScope(const CallerScope&) = delete;
  CallerScope& operator=(const CallerScope&) = delete;

 private:
  std::string previous_;
};

}  // namespace automation
