#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace settings {

// One SQLite connection with a cache of prepared statements (keyed by the SQL
// literal's address) and nestable IMMEDIATE transactions. Not thread-safe.
class SqliteConnection {
 public:
  enum class Mode {
    kReadWrite,   // falls back to read-only when the file is write-protected
    kCreate,      // read-write, creating the file
    kImmutable,   // read-only, no locks and no WAL index: for trees nobody may write
  };

  SqliteConnection() = default;
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  bool Open(const std::filesystem::path& file, Mode mode, int busyTimeoutMs);
  void Close();
  // How long a statement waits for another connection's lock before it fails
  // with SQLITE_BUSY; 0 does not wait at all.
  void SetBusyTimeout(int busyTimeoutMs);
  bool IsOpen() const { return db_ != nullptr; }
  bool IsReadOnly() const;

  // The cached statement for `sql` (a string literal), reset and unbound; nullptr on error.
  sqlite3_stmt* Prepare(const char* sql);
  bool Exec(const char* sql);

  // BEGIN IMMEDIATE on the outermost call; inner calls only count.
  bool Begin();
  bool Commit();
  void Rollback();
  int TransactionDepth() const { return depth_; }

  int64_t LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
  int Changes() const { return db_ ? sqlite3_changes(db_) : 0; }
  int ErrorCode() const;
  std::string ErrorMessage() const;

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
  int depth_ = 0;
  bool failedInside_ = false;
  std::string openError_;
};

// Binds and steps one cached statement; resets it when it goes out of scope.
class Statement {
 public:
  Statement(SqliteConnection& connection, const char* sql) : stmt_(connection.Prepare(sql)) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, const std::vector<uint8_t>& bytes);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  bool Run() { return Step() == SQLITE_DONE; }

  int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<uint8_t> Blob(int column) const;

 private:
  sqlite3_stmt* stmt_;
  bool bindFailed_ = false;
};

}  // namespace settings
