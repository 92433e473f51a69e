#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "settings/key_handle_table.h"
#include "settings/override_file.h"
#include "settings/registry_select.h"
#include "settings/settings_paths.h"
#include "settings/settings_tree.h"
#include "settings/value.h"

namespace settings {

// The one gateway to persistent settings: the per-user and machine trees (both
// rooted at "Software\Brivanor"), the driver tree (keys directly at its root; it
// exists only once the driver names it) and the read-only override file, which
// answers number reads first. A selector picks the trees (see registry_select.h).
//
// The value calls answer 0 for success and -1 for failure, the numbers the
// automation interface hands on. A tree that fails (corrupt, unreadable, full,
// locked by another program) keeps its reason as LastError(), written once to
// standard error; its reads then find nothing and its writes fail.
class Store {
 public:
  static constexpr std::string_view kProductKey = "Software\\Brivanor";
  static constexpr int32_t kSuccess = 0;
  static constexpr int32_t kFailure = -1;
  static constexpr int32_t kMaxStringSize = 130;    // a larger text size ...
  static constexpr int32_t kCappedStringSize = 128;  // ... is replaced by this

  struct Locations {
    std::filesystem::path userDatabase;
    std::filesystem::path machineDatabase;
    std::filesystem::path overrideFile;
    std::optional<std::filesystem::path> driverDatabase;
  };

  Store();  // the locations of SettingsPaths::FromEnvironment(), no driver tree
  explicit Store(const Locations& locations);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // One value of a SetValues batch.
  struct Write {
    std::string key;
    std::string name;
    Value value;
  };

  // How long every tree waits for another program's write lock (see
  // SettingsTree); SettingsTree::kDefaultBusyWait until set.
  void SetBusyWait(std::chrono::milliseconds wait);

  // Names the driver tree (or none); handles into the previous one are closed.
  void SetDriverTree(std::optional<std::filesystem::path> file);
  bool HasDriverTree() const { return driver_ != nullptr; }

  // Stores the low `size` bytes (0..4) of `data`, little-endian, with `type`.
  int32_t SetValue(int32_t select, std::string_view key, std::string_view name, int32_t type, int32_t data,
                   int32_t size);
  // Stores every value in one transaction of the tree `select` writes to: all of
  // them or, on failure, none (LastError() says why). Keys are below the product
  // key as for SetValue.
  int32_t SetValues(int32_t select, const std::vector<Write>& writes);
  // One value of a ReadValues batch; `value` is empty when it is not stored.
  struct Read {
    std::string key;
    std::string name;
    std::optional<Value> value;
  };
  // Reads every value, as stored (no override file), from the one tree `select`
  // reads first, in one read transaction; creates no key or file. A tree whose
  // file does not exist yet finds nothing. kFailure when the tree cannot be read
  // (LastError() says why) or the selector names none.
  int32_t ReadValues(int32_t select, std::vector<Read>& reads);

  // Fills the low bytes of a 4-byte buffer starting all ones; `*data` is left
  // alone on failure. Values longer than `size` (at most 4) count as absent.
  int32_t GetValue(int32_t select, std::string_view key, std::string_view name, int32_t type, int32_t* data,
                   int32_t size);
  // The stored text up to its NUL; the override file plays no part here.
  int32_t GetString(int32_t select, std::string_view key, std::string_view name, int32_t type, std::string* text,
                    int32_t size);

  // Key handles: the caller closes them; the store closes the rest when it goes.
  std::optional<int32_t> CreateKey(int32_t select, std::string_view key);
  std::optional<int32_t> OpenKey(std::string_view key, int32_t select, bool readOnly);
  bool CloseKey(int32_t handle);
  // A subkey of an open key, opened for reading in the same tree; the caller closes it.
  std::optional<int32_t> OpenSubKey(int32_t handle, std::string_view name);
  bool IsOpenKey(int32_t handle) const { return handles_.Find(handle).has_value(); }
  size_t OpenKeyCount() const { return handles_.OpenCount(); }
  std::optional<Value> QueryValue(int32_t handle, std::string_view name);
  bool WriteValue(int32_t handle, std::string_view name, const Value& value);

  const std::string& LastError() const { return lastError_; }
  // Grows with every failure a tree reports, so a caller can tell whether a
  // series of calls met one.
  uint64_t ErrorCount() const { return errorCount_; }

  SettingsTree& userTree() { return *user_; }
  SettingsTree& machineTree() { return *machine_; }
  SettingsTree* driverTree() { return driver_.get(); }
  OverrideFile& overrideFile() { return override_; }

 private:
  // A tree taking part in a call, with the path of the key inside it.
  struct Place {
    SettingsTree* tree;
    std::string path;
  };
  std::vector<Place> ReadOrder(int32_t select, std::string_view key);
  std::optional<Place> WriteTarget(int32_t select, std::string_view key);
  std::unique_ptr<SettingsTree> MakeTree(std::filesystem::path file, SettingsTree::Creation creation);
  void ReportError(const std::string& text);

  // Before the trees: MakeTree reads it while they are built.
  std::chrono::milliseconds busyWait_ = SettingsTree::kDefaultBusyWait;
  std::unique_ptr<SettingsTree> user_;
  std::unique_ptr<SettingsTree> machine_;
  std::unique_ptr<SettingsTree> driver_;
  OverrideFile override_;
  KeyHandleTable handles_;
  std::string lastError_;
  uint64_t errorCount_ = 0;
  std::set<std::string> reported_;
};

}  // namespace settings
