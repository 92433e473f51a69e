/*
 * Turns a SystemError into one line: the message (or strerror's text when it is empty) with
 * trailing line breaks removed, then the code in hex. The 14 spare characters cover " (0x", eight
 * hex digits, ")" and the terminating zero.
 */
#include "brvservice/error_text.h"

#include <cstdio>
#include <cstring>

namespace brvservice {

std::string ErrorText(const SystemError& error) {
  constexpr size_t kBuffer = 256;
  std::string text = error.message.empty() ? std::string(std::strerror(error.code)) : error.message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty() || text.size() + 14 > kBuffer) return "";
  char buffer[kBuffer];
  std::snprintf(buffer, sizeof buffer, "%s (0x%x)", text.c_str(), static_cast<unsigned>(error.code));
  return buffer;
}

}  // namespace brvservice
