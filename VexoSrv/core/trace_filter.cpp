#include "VexoSrv/core/trace_filter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace vexosrv {
namespace {

// systemd sets JOURNAL_STREAM to "<device>:<inode>" of the stream it connected to
// standard error; the line-level prefix is only meaningful on that stream.
bool StandardErrorIsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (stream == nullptr) return false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
  struct stat info {};
  return fstat(STDERR_FILENO, &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

}  // namespace

void TraceFilter::Trace(int32_t levelMask, const char* format, int32_t arg1, int32_t arg2, int32_t arg3) const {
  if (format == nullptr || !Passes(levelMask)) return;
  char text[kMaxTextLength + 1];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int length = std::snprintf(text, sizeof text, format, arg1, arg2, arg3);
#pragma GCC diagnostic pop
  if (length < 0) return;
  const size_t kept = static_cast<size_t>(length) < sizeof text ? static_cast<size_t>(length) : kMaxTextLength;
  const std::string_view formatted(text, kept);
  if (sink_) {
    sink_(formatted);
  } else {
    WriteToStandardError(formatted);
  }
}

void TraceFilter::WriteToStandardError(std::string_view text) {
  static const bool journal = StandardErrorIsJournal();
  constexpr std::string_view kPrefix = "VexoSrv: ";
  char line[4 + kPrefix.size() + kMaxTextLength + 1];
  size_t length = 0;
  if (journal) {
    std::memcpy(line, "<7>", 3);  // LOG_DEBUG
    length = 3;
  }
  std::memcpy(line + length, kPrefix.data(), kPrefix.size());
  length += kPrefix.size();
  // One text is one line: trailing line ends are dropped, inner control characters
  // become spaces.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
  for (const char c : text) line[length++] = (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
  line[length++] = '\n';
  // A single write keeps lines from concurrent writers apart.
  while (write(STDERR_FILENO, line, length) < 0 && errno == EINTR) {
  }
}

}  // namespace vexosrv
