/*
 * Stores a key tree and its typed values in one SQLite file: keys are rows linked by parent id,
 * and values are rows keyed by key id and name. Calls that read or write data first run
 * EnsureOpen, which opens or creates the file lazily according to the Creation mode, installs the
 * schema, and reopens the file after a failure has marked it broken. Changes go through
 * InTransaction, and reads through WalkPath and ValueOf; Fail records each error, counts it and
 * passes it to the sink.
 */
#include "settings/settings_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "settings/key_path.h"

namespace settings {
namespace {

// Names compare without case through the columns' NOCASE collation; the unique
// index on (parent, name) serves every lookup of one level.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,  -- never reused: a stale handle must not reach a new key
  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE);
CREATE UNIQUE INDEX IF NOT EXISTS keys_by_parent ON keys(parent, name);
CREATE TABLE IF NOT EXISTS vals(
  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(key, name)) WITHOUT ROWID;
INSERT OR IGNORE INTO keys(id, parent, name) VALUES(1, NULL, '');
PRAGMA user_version = 1;
)sql";

// The bound name compares under the column's NOCASE collation, so "jack3" finds a key stored as
// "Jack3".
constexpr const char* kFindChild = "SELECT id FROM keys WHERE parent = ?1 AND name = ?2";
constexpr const char* kInsertKey = "INSERT INTO keys(parent, name) VALUES(?1, ?2)";
constexpr const char* kKeyExists = "SELECT 1 FROM keys WHERE id = ?1";
constexpr const char* kGetValue = "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2";
// An upsert: a new name inserts a row, while an existing one (same key, name equal under NOCASE)
// gets the new type and data but keeps its stored spelling.
constexpr const char* kSetValue =
    "INSERT INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data";
constexpr const char* kDeleteValue = "DELETE FROM vals WHERE key = ?1 AND name = ?2";
constexpr const char* kDeleteKey = "DELETE FROM keys WHERE id = ?1";
// Used only for the root, which itself must stay; the cascade on parent removes the deeper levels
// and their values.
constexpr const char* kDeleteChildren = "DELETE FROM keys WHERE parent = ?1";
constexpr const char* kDeleteValuesOf = "DELETE FROM vals WHERE key = ?1";
constexpr const char* kSubKeys = "SELECT id, name FROM keys WHERE parent = ?1 ORDER BY name, id";
constexpr const char* kValues = "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY name";
constexpr const char* kUserVersion = "PRAGMA user_version";
// A plain BEGIN is deferred: it takes no lock until the first read, unlike the IMMEDIATE begin
// used for changes.
constexpr const char* kBeginRead = "BEGIN";
constexpr const char* kEndRead = "COMMIT";

// Creates each missing level of `folder` with `mode`.
bool CreateFolders(const std::filesystem::path& folder, mode_t mode) {
  // An empty parent means the file sits in the current folder, which needs no creating.
  if (folder.empty()) return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  // Parents are created first by recursion; the parent_path() != folder test stops at "/", whose
  // parent is itself.
  if (folder.has_parent_path() && folder.parent_path() != folder && !CreateFolders(folder.parent_path(), mode))
    return false;
  // EEXIST counts as success, since the folder may have appeared between the stat and the mkdir.
  return ::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

// These codes concern the file rather than one statement, so Fail marks the connection for
// reopening. Extended codes are turned off at open, so the primary codes compare here directly.
bool IsBrokenFile(int code) {
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR ||
         code == SQLITE_CANTOPEN || code == SQLITE_FULL;
}

}  // namespace

SettingsTree::SettingsTree(std::filesystem::path file, Creation creation)
    : file_(std::move(file)), creation_(creation) {}

void SettingsTree::SetBusyWait(std::chrono::milliseconds wait) {
  // Negative waits clamp to zero; the new wait applies to an open connection at once, and later
  // opens pass it too.
  busyWait_ = std::max(wait, std::chrono::milliseconds(0));
  db_.SetBusyTimeout(BusyWaitMs());
}

bool SettingsTree::FileExists() const {
  struct stat st {};
  return ::stat(file_.c_str(), &st) == 0;
}

// With no connection, a missing file counts as writable only if it may be created; an existing
// file that failed to open does not.
bool SettingsTree::CanWrite() {
  EnsureOpen(false);
  if (db_.IsOpen()) return !db_.IsReadOnly();
  return !FileExists() && creation_ != Creation::kNever;
}

bool SettingsTree::Fail(std::string_view what) {
  lastError_ = file_.string() + ": " + std::string(what);
  ++errorCount_;
  // Only file-level errors schedule a reopen; an ordinary statement error leaves the connection in
  // place.
  if (db_.IsOpen() && IsBrokenFile(db_.ErrorCode())) reopen_ = true;
  if (sink_) sink_(lastError_);
  return false;
}

bool SettingsTree::EnsureOpen(bool forWrite) {
  // A reopen waits until no transaction is open, so a failure inside an InTransaction body does
  // not close the connection beneath it.
  if (db_.IsOpen() && reopen_ && db_.TransactionDepth() == 0) db_.Close();
  if (!db_.IsOpen()) {
    reopen_ = false;
    hasSchema_ = false;
    if (!FileExists()) {
      // A missing file under kNever is reported only for writes; reads quietly find nothing.
      // kOnFirstWrite also reads as empty but creates the file on a write, and kAtOpen creates it
      // on any call.
      if (creation_ == Creation::kNever) return forWrite ? Fail("no such settings file") : false;
      if (creation_ == Creation::kOnFirstWrite && !forWrite) return false;
      // A user's folders are private; a shared tree's folder stays readable.
      const auto folder = file_.parent_path();
      if (!CreateFolders(folder, creation_ == Creation::kAtOpen ? 0700 : 0755))
        return Fail("cannot create folder " + folder.string() + ": " + std::strerror(errno));
      if (!db_.Open(file_, SqliteConnection::Mode::kCreate, BusyWaitMs()))
        return Fail(db_.ErrorMessage());
    } else if (!OpenExisting()) {
      return false;
    }
    // A schema failure closes the connection, so the next call tries the whole open again.
    if (!PrepareSchema()) {
      db_.Close();
      return false;
    }
  }
  if (forWrite && db_.IsReadOnly()) return Fail("the settings file is read-only");
  // For a read-only file whose schema was never written, this is false, and callers read it as an
  // empty tree.
  return hasSchema_;
}

bool SettingsTree::OpenExisting() {
  if (!db_.Open(file_, SqliteConnection::Mode::kReadWrite, BusyWaitMs())) return Fail(db_.ErrorMessage());
  // A read-write open can still come back read-only, as SQLite falls back to read-only when the
  // file cannot be written.
  if (!db_.IsReadOnly()) return true;
  // A WAL database in a folder we may not write cannot build its shared index;
  // nobody can change it through us either, so read it as immutable.
  {
    Statement probe(db_, kUserVersion);
    // If one real read succeeds, the read-only connection works and is kept.
    if (probe.Step() == SQLITE_ROW) return true;
  }
  // Open closes the current connection first, so this fallback replaces it.
  if (!db_.Open(file_, SqliteConnection::Mode::kImmutable, BusyWaitMs())) return Fail(db_.ErrorMessage());
  return true;
}

bool SettingsTree::PrepareSchema() {
  int64_t version = 0;
  {
    Statement probe(db_, kUserVersion);
    if (probe.Step() != SQLITE_ROW) return Fail(db_.ErrorMessage());
    version = probe.Int(0);
  }
  if (version > kSchemaVersion)
    return Fail("settings schema version " + std::to_string(version) + " is newer than this program reads (" +
                std::to_string(kSchemaVersion) + ")");
  if (db_.IsReadOnly()) {
    hasSchema_ = version == kSchemaVersion;  // an empty read-only file is an empty tree
    return true;
  }
  db_.Exec("PRAGMA journal_mode = WAL");
  // In WAL mode this still never corrupts the file; a power cut may only lose
  // the last commits, which settings can afford for far fewer disk flushes.
  db_.Exec("PRAGMA synchronous = NORMAL");
  // Foreign keys are per connection in SQLite and off by default; without this, the ON DELETE
  // CASCADE clauses would leave a deleted key's children and values behind.
  if (!db_.Exec("PRAGMA foreign_keys = ON")) return Fail(db_.ErrorMessage());
  // Version 0 means a new or empty file. The schema script sets user_version to 1 inside the same
  // transaction, so a half-built schema is never marked as done.
  if (version == 0) {
    if (!db_.Begin()) return Fail(db_.ErrorMessage());
    if (!db_.Exec(kSchema)) {
      Fail(db_.ErrorMessage());
      db_.Rollback();
      return false;
    }
    if (!db_.Commit()) return Fail(db_.ErrorMessage());
  }
  hasSchema_ = true;
  return true;
}

// Nests through db_'s depth count: a body that calls SetValue or CreateKey joins the outer
// transaction, and a failed inner level makes the outer commit roll back and return false.
bool SettingsTree::InTransaction(const std::function<bool()>& body) {
  if (!EnsureOpen(true)) return false;
  if (!db_.Begin()) return Fail(db_.ErrorMessage());
  if (!body()) {
    db_.Rollback();
    return false;
  }
  if (!db_.Commit()) return Fail(db_.ErrorMessage());
  return true;
}

bool SettingsTree::InReadTransaction(const std::function<void()>& body) {
  if (!EnsureOpen(false)) return false;
  // Joins an already open transaction instead of beginning one; own records whether this call must
  // end it. If BEGIN fails, the body still runs, with each statement in its own autocommit read.
  const bool own = db_.TransactionDepth() == 0 && Statement(db_, kBeginRead).Run();
  body();
  // A failed COMMIT is followed by ROLLBACK so the connection leaves the transaction; the result
  // is still true, since the body has already run.
  if (own && !Statement(db_, kEndRead).Run()) db_.Exec("ROLLBACK");
  return true;
}

std::optional<KeyId> SettingsTree::FindChild(KeyId parent, std::string_view name) {
  // A name over the limit cannot have been stored, so it is reported absent without a query.
  if (NameLength(name) > kMaxKeyNameLength) return std::nullopt;
  Statement q(db_, kFindChild);
  q.Bind(1, parent).Bind(2, name);
  const int rc = q.Step();
  if (rc == SQLITE_ROW) return q.Int(0);
  // SQLITE_DONE is a plain miss; any other code is reported as an error and still returned as a
  // miss.
  if (rc != SQLITE_DONE) Fail(db_.ErrorMessage());
  return std::nullopt;
}

// Starts at the root row (id 1, inserted by the schema), so an empty path or one of separators
// only gives the root.
std::optional<KeyId> SettingsTree::WalkPath(std::string_view path) {
  KeyId id = kRootKey;
  for (auto part : SplitKeyPath(path)) {
    auto child = FindChild(id, part);
    if (!child) return std::nullopt;
    id = *child;
  }
  return id;
}

std::optional<KeyId> SettingsTree::FindKey(std::string_view path) {
  if (!EnsureOpen(false)) return std::nullopt;
  return WalkPath(path);
}

std::optional<KeyId> SettingsTree::CreateLevels(std::string_view path) {
  const auto parts = SplitKeyPath(path);
  // The depth is checked before any insert, so a path that is too deep adds no levels.
  if (parts.size() > kMaxKeyDepth) {
    Fail("key path is deeper than " + std::to_string(kMaxKeyDepth) + " levels");
    return std::nullopt;
  }
  KeyId id = kRootKey;
  for (auto part : parts) {
    // Existing levels are reused even when the caller's spelling differs in case.
    if (auto child = FindChild(id, part)) {
      id = *child;
      continue;
    }
    // Only levels that must be inserted are checked here; FindChild already misses over-long
    // names.
    if (NameLength(part) > kMaxKeyNameLength) {
      Fail("key name longer than " + std::to_string(kMaxKeyNameLength) + " characters");
      return std::nullopt;
    }
    Statement insert(db_, kInsertKey);
    insert.Bind(1, id).Bind(2, part);
    if (!insert.Run()) {
      Fail(db_.ErrorMessage());
      return std::nullopt;
    }
    // The id of the row just inserted becomes the parent of the next level.
    id = db_.LastInsertId();
  }
  return id;
}

std::optional<KeyId> SettingsTree::CreateKey(std::string_view path) {
  std::optional<KeyId> id;
  // The assignment inside the lambda keeps the id for the caller; a failure rolls back every level
  // this call inserted.
  if (!InTransaction([&] { return (id = CreateLevels(path)).has_value(); })) return std::nullopt;
  return id;
}

bool SettingsTree::KeyExists(KeyId key) {
  if (!EnsureOpen(false)) return false;
  Statement q(db_, kKeyExists);
  q.Bind(1, key);
  const int rc = q.Step();
  // A missing key is no error; only codes other than ROW and DONE are reported.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(db_.ErrorMessage());
  return rc == SQLITE_ROW;
}

std::optional<Value> SettingsTree::ValueOf(KeyId key, std::string_view name) {
  Statement q(db_, kGetValue);
  q.Bind(1, key).Bind(2, name);
  const int rc = q.Step();
  // The type column is narrowed back to the int32 that SetValue stored.
  if (rc == SQLITE_ROW) return Value{static_cast<int32_t>(q.Int(0)), q.Blob(1)};
  if (rc != SQLITE_DONE) Fail(db_.ErrorMessage());
  return std::nullopt;
}

std::optional<Value> SettingsTree::GetValue(KeyId key, std::string_view name) {
  if (!EnsureOpen(false)) return std::nullopt;
  return ValueOf(key, name);
}

std::optional<Value> SettingsTree::ReadValue(std::string_view path, std::string_view name, bool leaveKey) {
  if (!EnsureOpen(false)) {
    if (leaveKey && creation_ == Creation::kAtOpen) CreateKey(path);  // reports why it cannot
    return std::nullopt;
  }
  // One read transaction for the whole walk: a single snapshot, a single lock.
  const bool own = db_.TransactionDepth() == 0 && Statement(db_, kBeginRead).Run();
  const auto key = WalkPath(path);
  std::optional<Value> value;
  if (key) value = ValueOf(*key, name);
  if (own && !Statement(db_, kEndRead).Run()) db_.Exec("ROLLBACK");
  // The key is left only after this call's read transaction has ended, and never in a read-only
  // tree, so leaving it cannot report a write failure there.
  if (!key && leaveKey && !db_.IsReadOnly()) LeaveKey(path);
  return value;
}

// The empty key is a courtesy of the read, not what the caller asked for: it
// does not wait for another program's lock, and a locked tree is no failure (a
// later read leaves the key).
void SettingsTree::LeaveKey(std::string_view path) {
  // A zero busy timeout makes the IMMEDIATE begin fail at once with SQLITE_BUSY while another
  // connection holds the write lock; the normal wait is restored before anything else runs.
  db_.SetBusyTimeout(0);
  const bool began = db_.Begin();
  db_.SetBusyTimeout(BusyWaitMs());
  if (!began) {
    // BUSY is expected and stays silent; any other error goes through Fail.
    if (db_.ErrorCode() != SQLITE_BUSY) Fail(db_.ErrorMessage());
    return;
  }
  // CreateLevels has already reported its error, so only the rollback remains.
  if (!CreateLevels(path)) {
    db_.Rollback();
    return;
  }
  if (!db_.Commit()) Fail(db_.ErrorMessage());
}

bool SettingsTree::ValueNameFits(std::string_view name) {
  // Fail returns false, so the || both gives false and records the reason.
  return NameLength(name) <= kMaxValueNameLength ||
         Fail("value name longer than " + std::to_string(kMaxValueNameLength) + " characters");
}

// Writes into an existing key id; foreign keys are on for every writable connection, so a key row
// that is gone makes the insert fail.
bool SettingsTree::SetValue(KeyId key, std::string_view name, const Value& value) {
  if (!ValueNameFits(name)) return false;
  return InTransaction([&] {
    Statement q(db_, kSetValue);
    q.Bind(1, key).Bind(2, name).Bind(3, value.type).BindBlob(4, value.data);
    return q.Run() || Fail(db_.ErrorMessage());
  });
}

bool SettingsTree::SetValue(std::string_view path, std::string_view name, const Value& value) {
  if (!ValueNameFits(name)) return false;
  return InTransaction([&] {
    auto key = CreateLevels(path);
    if (!key) return false;
    Statement q(db_, kSetValue);
    q.Bind(1, *key).Bind(2, name).Bind(3, value.type).BindBlob(4, value.data);
    return q.Run() || Fail(db_.ErrorMessage());
  });
}

SettingsTree::Outcome SettingsTree::DeleteValue(KeyId key, std::string_view name) {
  bool removed = false;
  const bool ok = InTransaction([&] {
    Statement q(db_, kDeleteValue);
    q.Bind(1, key).Bind(2, name);
    if (!q.Run()) return Fail(db_.ErrorMessage());
    // Changes counts the rows the DELETE removed, which tells kMissing apart from kDone.
    removed = db_.Changes() > 0;
    return true;
  });
  if (!ok) return Outcome::kFailed;
  return removed ? Outcome::kDone : Outcome::kMissing;
}

SettingsTree::Outcome SettingsTree::DeleteTree(std::string_view path) {
  bool found = false;
  const bool ok = InTransaction([&] {
    KeyId id = kRootKey;
    for (auto part : SplitKeyPath(path)) {
      auto child = FindChild(id, part);
      // A missing level ends the body with true: nothing to delete is kMissing, not a failure, and
      // the empty transaction commits.
      if (!child) return true;
      id = *child;
    }
    found = true;
    // Any key but the root goes in one DELETE, and the cascades take its subkeys and values.
    if (id != kRootKey) {
      Statement q(db_, kDeleteKey);
      q.Bind(1, id);
      return q.Run() || Fail(db_.ErrorMessage());
    }
    // The root row must stay as the parent of every path, so only its children and values are
    // removed.
    Statement children(db_, kDeleteChildren);
    children.Bind(1, id);
    if (!children.Run()) return Fail(db_.ErrorMessage());
    Statement values(db_, kDeleteValuesOf);
    values.Bind(1, id);
    return values.Run() || Fail(db_.ErrorMessage());
  });
  if (!ok) return Outcome::kFailed;
  return found ? Outcome::kDone : Outcome::kMissing;
}

std::vector<SubKey> SettingsTree::SubKeys(KeyId key) {
  std::vector<SubKey> names;
  // An empty list also comes back when the tree cannot be opened or a missing file reads as empty.
  if (!EnsureOpen(false)) return names;
  Statement q(db_, kSubKeys);
  q.Bind(1, key);
  int rc;
  while ((rc = q.Step()) == SQLITE_ROW) names.push_back({q.Int(0), q.Text(1)});
  // Rows already collected are kept even when a later step fails.
  if (rc != SQLITE_DONE) Fail(db_.ErrorMessage());
  return names;
}

std::vector<NamedValue> SettingsTree::Values(KeyId key) {
  std::vector<NamedValue> values;
  if (!EnsureOpen(false)) return values;
  Statement q(db_, kValues);
  q.Bind(1, key);
  int rc;
  while ((rc = q.Step()) == SQLITE_ROW)
    values.push_back({q.Text(0), Value{static_cast<int32_t>(q.Int(1)), q.Blob(2)}});
  if (rc != SQLITE_DONE) Fail(db_.ErrorMessage());
  return values;
}

}  // namespace settings
