/*
 * Wraps one SQLite connection with a cache of prepared statements keyed by SQL text, counted
 * transaction nesting, and an error message that outlives a failed open, commit or rollback.
 * Statement binds parameters to a prepared statement and steps it; its destructor resets the
 * statement and clears its bindings so the next use starts fresh. Open always calls Close first,
 * and Close finalizes every cached statement before closing the database.
 */
#include "settings/sqlite_connection.h"

namespace settings {

SqliteConnection::~SqliteConnection() { Close(); }

bool SqliteConnection::Open(const std::filesystem::path& file, Mode mode, int busyTimeoutMs) {
  Close();
  // NOMUTEX drops SQLite's own per-connection locking; the tree using this connection is not
  // thread-safe in any case.
  int flags = SQLITE_OPEN_NOMUTEX;
  std::string name = file.string();
  switch (mode) {
    case Mode::kReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::kCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::kImmutable: {
      // A URI keeps odd characters in the file name from being read as parameters.
      std::string uri = "file:";
      for (unsigned char c : name) {
        // A name containing '?' is written as %3F, for example, so SQLite does not read the rest
        // as URI parameters.
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
          static const char* hex = "0123456789ABCDEF";
          uri += '%';
          uri += hex[c >> 4];
          uri += hex[c & 15];
        } else {
          uri += static_cast<char>(c);
        }
      }
      // immutable=1 tells SQLite the file cannot change, so it takes no locks and needs no
      // shared-memory index.
      name = uri + "?immutable=1";
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      break;
    }
  }
  const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 may return a handle even on failure; its message is kept before the handle
    // is closed, since ErrorMessage falls back to openError_ when there is no connection.
    openError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // Only primary result codes, so callers compare against SQLITE_BUSY, SQLITE_CORRUPT and the like
  // directly.
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  // A settings tree is a few hundred small values, so a small page cache holds what
  // is read. SQLite's default keeps up to 2 MiB per connection, and a long-running
  // engine's memory would grow with every page a burst of writes has touched.
  sqlite3_exec(db_, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
  return true;
}

void SqliteConnection::Close() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  // Closing ends any open transaction along with the connection, so the nesting count restarts.
  depth_ = 0;
  failedInside_ = false;
}

void SqliteConnection::SetBusyTimeout(int busyTimeoutMs) {
  if (db_) sqlite3_busy_timeout(db_, busyTimeoutMs);
}

bool SqliteConnection::IsReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

sqlite3_stmt* SqliteConnection::Prepare(const char* sql) {
  if (!db_) return nullptr;
  // Each SQL text is prepared once and kept until Close; PERSISTENT tells SQLite the statement
  // will be long-lived.
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  statements_.emplace(sql, stmt);
  return stmt;
}

bool SqliteConnection::Exec(const char* sql) {
  return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteConnection::Begin() {
  // Only the outermost level sends BEGIN IMMEDIATE, which takes the write lock at once, waiting up
  // to the busy timeout for it.
  if (depth_ == 0) {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    failedInside_ = false;
  }
  ++depth_;
  return true;
}

bool SqliteConnection::Commit() {
  if (depth_ == 0) return false;
  // An inner commit only lowers the depth; it returns false if a nested level has already rolled
  // back.
  if (--depth_ > 0) return !failedInside_;
  // For Begin, Begin, inner Rollback, Commit, Commit, the last Commit reaches depth 0 with
  // failedInside_ set, so everything rolls back and it returns false.
  if (failedInside_ || !Exec("COMMIT")) {
    // Keep the error text of the failing statement: ROLLBACK would replace it.
    const std::string why = ErrorMessage();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    openError_ = why;
    failedInside_ = false;
    return false;
  }
  return true;
}

void SqliteConnection::Rollback() {
  if (depth_ == 0) return;
  if (--depth_ > 0) {
    failedInside_ = true;  // the outermost level must not commit a partial change
    return;
  }
  const std::string why = ErrorMessage();
  // get_autocommit is true once SQLite has ended the transaction itself after an error, and no
  // second ROLLBACK is sent then.
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  openError_ = why;
  failedInside_ = false;
}

// With no connection, the failure reads as SQLITE_CANTOPEN, which the tree treats as a broken
// file.
int SqliteConnection::ErrorCode() const { return db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN; }

std::string SqliteConnection::ErrorMessage() const {
  if (!db_) return openError_;
  const int code = sqlite3_errcode(db_);
  // After a successful last call, the kept message from a failed open, commit or rollback is
  // returned instead of SQLite's "not an error".
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return openError_;
  return sqlite3_errmsg(db_);
}

Statement::~Statement() {
  if (stmt_) {
    // Resetting releases the statement's read lock and lets it run again; clearing the bindings
    // keeps old values from leaking into the next use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Statement& Statement::Bind(int index, int64_t value) {
  if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) bindFailed_ = true;
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // An empty view with a null pointer binds an empty string rather than NULL, which the NOT NULL
  // name columns require; SQLITE_TRANSIENT copies the text, so the view may end before Step.
  if (stmt_ && sqlite3_bind_text(stmt_, index, text.data() ? text.data() : "",
                                 static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    bindFailed_ = true;
  return *this;
}

Statement& Statement::BindBlob(int index, const std::vector<uint8_t>& bytes) {
  // A null pointer would bind NULL; an empty value is a zero-length blob.
  static const uint8_t kEmpty = 0;
  if (stmt_ && sqlite3_bind_blob(stmt_, index, bytes.empty() ? &kEmpty : bytes.data(),
                                 static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    bindFailed_ = true;
  return *this;
}

int Statement::Step() {
  if (!stmt_) return SQLITE_ERROR;
  // A failed bind stops the step with SQLITE_RANGE instead of running with a wrong parameter.
  if (bindFailed_) return SQLITE_RANGE;
  return sqlite3_step(stmt_);
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The byte count is used, so text containing NUL bytes is kept whole.
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::vector<uint8_t> Statement::Blob(int column) const {
  const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int n = sqlite3_column_bytes(stmt_, column);
  // A zero-length blob comes back as a null pointer and becomes an empty vector.
  return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

}  // namespace settings
