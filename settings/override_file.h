#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// The read-only override file: INI sections named like keys ("[JackSense2\Jack3]"),
// entries named like values, integer data. Section and entry names compare
// without case; the first matching section and entry win. An integer reads like
// the usual profile read: optional sign and decimal digits up to the first other
// character; text without digits reads 0.
// The file is parsed again only when it changes on disk.
class OverrideFile {
 public:
  explicit OverrideFile(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }
  // The entry's integer, or `absent` when the file, section or entry is missing
  // (an entry with no text counts as missing).
  int32_t GetInt(std::string_view section, std::string_view entry, int32_t absent);

  static int32_t ParseInt(std::string_view text);

 private:
  struct Entry {
    std::string section;
    std::string name;
    std::string text;
  };
  void Refresh();

  std::filesystem::path file_;
  std::vector<Entry> entries_;
  bool loaded_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;
  timespec mtime_{};
};

}  // namespace settings
