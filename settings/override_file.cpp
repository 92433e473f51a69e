/*
 * Reads integer entries from an INI-style override file and keeps the parsed lines in memory,
 * reading the file again only when its device, inode, size or modification time changes. GetInt
 * calls Refresh first, then scans the entries in file order for the first case-insensitive match
 * of section and entry; ParseInt turns the text into a 32-bit integer held at the limits. A
 * missing file empties the entries, so every lookup then returns the caller's default.
 */
#include "settings/override_file.h"

#include <sys/stat.h>

#include <fstream>
#include <limits>

namespace settings {
namespace {

std::string_view Trim(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters fold; any other byte must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

OverrideFile::OverrideFile(std::filesystem::path file) : file_(std::move(file)) {}

int32_t OverrideFile::ParseInt(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Stopping once past 2^32 keeps the int64 from overflowing on long digit runs; any such value
    // is already out of int32 range and is clamped below, so "99999999999" gives INT32_MAX and
    // "-99999999999" gives INT32_MIN.
    if (value > int64_t{1} << 32) break;  // saturates below
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void OverrideFile::Refresh() {
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) {
    entries_.clear();
    loaded_ = false;
    return;
  }
  // When identity, size and nanosecond mtime are unchanged, the cached entries are taken to match
  // the file.
  if (loaded_ && st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == size_ &&
      st.st_mtim.tv_sec == mtime_.tv_sec && st.st_mtim.tv_nsec == mtime_.tv_nsec)
    return;
  entries_.clear();
  loaded_ = true;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = st.st_size;
  mtime_ = st.st_mtim;

  std::ifstream in(file_, std::ios::binary);
  std::string line;
  std::string section;
  bool first = true;
  while (std::getline(in, line)) {
    std::string_view view(line);
    // Only the first line may start with a UTF-8 byte-order mark, which would otherwise become
    // part of a section or entry name.
    if (first && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    first = false;
    view = Trim(view);
    if (view.empty() || view.front() == ';' || view.front() == '#') continue;
    if (view.front() == '[') {
      const auto close = view.find(']');
      // A section line without ']' takes the rest of the line as its name.
      section = std::string(Trim(view.substr(1, close == std::string_view::npos ? view.size() - 1 : close - 1)));
      continue;
    }
    const auto eq = view.find('=');
    if (eq == std::string_view::npos) continue;
    entries_.push_back({section, std::string(Trim(view.substr(0, eq))), std::string(Trim(view.substr(eq + 1)))});
  }
}

int32_t OverrideFile::GetInt(std::string_view section, std::string_view entry, int32_t absent) {
  Refresh();
  for (const Entry& e : entries_) {
    if (SameName(e.section, section) && SameName(e.name, entry)) {
      std::string_view text = e.text;
      // Matching quotes around the text are dropped, so a quoted empty string counts as missing.
      if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
      return text.empty() ? absent : ParseInt(text);
    }
  }
  return absent;
}

}  // namespace settings
