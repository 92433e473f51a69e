#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/sqlite_connection.h"
#include "settings/value.h"

namespace settings {

using KeyId = int64_t;

struct SubKey {
  KeyId id;
  std::string name;
};

// One persistent settings tree in one SQLite database, with these rules:
// key and value names compare without case (ASCII), keys nest with '\' paths,
// values keep their type number and exact bytes. Every change runs in a
// transaction begun IMMEDIATE, so other programs writing the same file never
// interleave with a read-modify-write; WAL mode lets readers go on meanwhile.
//
// A tree that cannot be used (unreadable, corrupt, a newer schema, a full disk)
// reports the reason, naming the file, through the error sink; reads then find
// nothing and writes fail. The file is reopened on the next call, so a repaired
// file is picked up without a restart. Not thread-safe.
//
// A change waits for another program's write lock at most busyWait() (then it
// fails, reporting "database is locked"): long for a command-line tool, which
// may as well wait, short for a server thread that others are waiting on.
class SettingsTree {
 public:
  enum class Creation {
    kAtOpen,        // create the file (and its folder, 0700) on first use
    kOnFirstWrite,  // a missing file reads as empty; the first write creates it
    kNever,         // a missing file reads as empty and writes fail
  };
  enum class Outcome { kDone, kMissing, kFailed };
  static constexpr int kSchemaVersion = 1;
  static constexpr std::chrono::milliseconds kDefaultBusyWait{5000};
  static constexpr KeyId kRootKey = 1;

  SettingsTree(std::filesystem::path file, Creation creation);

  const std::filesystem::path& file() const { return file_; }
  std::chrono::milliseconds busyWait() const { return busyWait_; }
  void SetBusyWait(std::chrono::milliseconds wait);
  void SetErrorSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  const std::string& LastError() const { return lastError_; }
  // Grows by one with every failure, so a caller can tell whether a call failed.
  uint64_t ErrorCount() const { return errorCount_; }
  // Whether the file exists (no error is reported when it does not).
  bool FileExists() const;
  // Whether writes can succeed now (the file opens and is not read-only).
  bool CanWrite();

  std::optional<KeyId> FindKey(std::string_view path);
  std::optional<KeyId> CreateKey(std::string_view path);
  bool KeyExists(KeyId key);

  std::optional<Value> GetValue(KeyId key, std::string_view name);
  // Reads a value below `path` in one read transaction. With `leaveKey`, a
  // missing key is created (left empty) when the tree can be written and no other
  // program holds its write lock; the read never waits for that lock.
  std::optional<Value> ReadValue(std::string_view path, std::string_view name, bool leaveKey);
  bool SetValue(KeyId key, std::string_view name, const Value& value);
  // Creates the key path and stores the value in one transaction.
  bool SetValue(std::string_view path, std::string_view name, const Value& value);
  Outcome DeleteValue(KeyId key, std::string_view name);
  // Deletes the key with everything below it; the root itself is only emptied.
  Outcome DeleteTree(std::string_view path);

  std::vector<SubKey> SubKeys(KeyId key);
  std::vector<NamedValue> Values(KeyId key);

  // Runs `body` in one transaction: commits when it returns true, else rolls back.
  bool InTransaction(const std::function<bool()>& body);
  // Runs `body` inside one read transaction (one snapshot, one lock); false, without
  // running it, when the tree cannot be opened.
  bool InReadTransaction(const std::function<void()>& body);

 private:
  bool EnsureOpen(bool forWrite);
  bool OpenExisting();
  bool PrepareSchema();
  bool Fail(std::string_view what);
  // False (and the reason kept) for a value name longer than a tree stores.
  bool ValueNameFits(std::string_view name);
  std::optional<KeyId> FindChild(KeyId parent, std::string_view name);
  std::optional<KeyId> WalkPath(std::string_view path);
  std::optional<Value> ValueOf(KeyId key, std::string_view name);
  std::optional<KeyId> CreateLevels(std::string_view path);
  void LeaveKey(std::string_view path);
  int BusyWaitMs() const { return static_cast<int>(busyWait_.count()); }

  std::filesystem::path file_;
  Creation creation_;
  std::chrono::milliseconds busyWait_ = kDefaultBusyWait;
  SqliteConnection db_;
  bool hasSchema_ = false;
  bool reopen_ = false;  // the file failed; reopen it before the next use
  std::string lastError_;
  uint64_t errorCount_ = 0;
  std::function<void(const std::string&)> sink_;
};

}  // namespace settings
