#include "store/pref_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <span>
#include <system_error>

#include "store_files.h"
#include "store_lock.h"

namespace fs = std::filesystem;

namespace sl {

namespace {

constexpr std::int64_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

struct StmtDeleter {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
struct DbDeleter {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;
using Db = std::unique_ptr<sqlite3, DbDeleter>;

std::string_view columnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))};
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

bool existsNoFollow(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

/// SQLite URIs need '%', '?' and '#' escaped, or part of the path is taken for a query.
std::string uriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

namespace store_detail {

/// Why a file or location cannot be used. Unusable files get moved aside; an unavailable location
/// is retried at the next commit.
struct Problem {
  enum class Kind { None, Unusable, Unavailable };
  Kind kind = Kind::None;
  std::string reason;

  explicit operator bool() const { return kind != Kind::None; }
  static Problem unusable(std::string why) { return {Kind::Unusable, std::move(why)}; }
  static Problem unavailable(std::string why) { return {Kind::Unavailable, std::move(why)}; }

  static Problem fromSqlite(sqlite3* db, int rc, std::string_view what) {
    std::string why = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    int primary = rc & 0xff;
    // Only these mean the bytes are wrong; everything else (I/O, full, locked) is the location.
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return unusable(std::move(why));
    return unavailable(std::move(why));
  }
};

struct Connection {
  Db db;
  Stmt begin;
  Stmt commit;
  Stmt rollback;
  Stmt readId;
  Stmt stamp;  // rewrites the store id, so that every commit carries it on page 1
  std::uint32_t stampedId = 0;
  Stmt upsert;
  Stmt remove;
};

}  // namespace store_detail

namespace {

using store_detail::Connection;
using store_detail::FileFacts;
using store_detail::Problem;
using store_detail::StoreLock;
using store_detail::WalFacts;
using Rows = std::vector<std::pair<std::string, std::int32_t>>;

/// Runs sql (no parameters) and hands each row to onRow, which may stop the run with a problem.
template <typename OnRow>
Problem queryRows(sqlite3* db, const char* sql, OnRow&& onRow) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return Problem::fromSqlite(db, rc, sql);
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (auto problem = onRow(raw)) return problem;
  }
  if (rc != SQLITE_DONE) return Problem::fromSqlite(db, rc, sql);
  return {};
}

Problem queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
  out = 0;
  return queryRows(db, sql, [&](sqlite3_stmt* s) {
    out = sqlite3_column_int64(s, 0);
    return Problem{};
  });
}

Problem exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Problem::fromSqlite(db, rc, sql);
  return {};
}

/// Runs a journal_mode pragma and says which mode the file is in after it.
Problem journalMode(sqlite3* db, const char* sql, std::string& mode) {
  mode.clear();
  return queryRows(db, sql, [&](sqlite3_stmt* s) {
    mode = columnText(s, 0);
    return Problem{};
  });
}

/// Checks that the file is a store of ours and reads every row. fresh: nothing in it yet.
Problem readFile(sqlite3* db, Rows& rows, bool& fresh) {
  using P = Problem;
  fresh = false;
  rows.clear();
  std::int64_t version = 0;
  std::int64_t objects = 0;
  if (auto p = queryInt(db, "PRAGMA user_version", version)) return p;
  if (auto p = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects)) return p;
  // Also catches damage outside the table (a broken free list would fail the first write that
  // grows the file, and then every commit after it), and comes first: a damaged file with no
  // table yet is not a fresh one, or the next start would move aside what this one saved.
  auto p = queryRows(db, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) {
    std::string_view verdict = columnText(s, 0);
    if (verdict == "ok") return P{};
    // The first finding comes after a "*** in database main ***" line.
    if (std::size_t eol = verdict.find('\n'); eol != std::string_view::npos) {
      verdict.remove_prefix(eol + 1);
    }
    verdict = verdict.substr(0, verdict.find('\n'));
    return P::unusable("integrity check: " + printableLine(verdict));
  });
  if (p) return p;
  if (version == 0 && objects == 0) {
    fresh = true;
    return {};
  }
  if (version != kSchemaVersion) {
    return P::unusable("schema version " + std::to_string(version) + ", expected " +
                       std::to_string(kSchemaVersion));
  }

  struct Column {
    std::string_view name, type;
    int notNull, pk;
  };
  static constexpr Column kColumns[] = {{"key", "TEXT", 1, 1}, {"value", "INTEGER", 1, 0}};
  std::size_t seen = 0;
  p = queryRows(
      db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid",
      [&](sqlite3_stmt* s) {
        if (seen >= std::size(kColumns)) return P::unusable("table prefs has extra columns");
        const Column& want = kColumns[seen++];
        if (columnText(s, 0) != want.name || !equalsNoCase(columnText(s, 1), want.type) ||
            sqlite3_column_int(s, 2) != want.notNull || sqlite3_column_int(s, 3) != want.pk) {
          return P::unusable("table prefs has an unexpected column " +
                             printableLine(columnText(s, 0)));
        }
        return P{};
      });
  if (p) return p;
  if (seen != std::size(kColumns)) return P::unusable("no prefs table of the expected shape");

  return queryRows(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
    // The type first: reading the text converts a blob, and the type would then say text.
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return P::unusable("a key that is not text");
    std::string_view key = columnText(s, 0);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
      return P::unusable("key \"" + printableLine(key) + "\" holds a value that is not an integer");
    }
    std::int64_t value = sqlite3_column_int64(s, 1);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      return P::unusable("key \"" + printableLine(key) + "\" holds " + std::to_string(value) +
                         ", outside 32 bits");
    }
    rows.emplace_back(std::string(key), static_cast<std::int32_t>(value));
    return P{};
  });
}

Problem prepare(sqlite3* db, const char* sql, Stmt& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  if (rc != SQLITE_OK) return Problem::fromSqlite(db, rc, sql);
  return {};
}

/// Steps a statement once and leaves it ready for the next use.
int runOnce(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

/// Prepares the statement that writes id into the header (a pragma takes no parameters).
Problem prepareStamp(sqlite3* db, std::uint32_t id, Connection& conn) {
  const std::string sql =
      "PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(id));
  conn.stampedId = id;
  return prepare(db, sql.c_str(), conn.stamp);
}

/// Makes a fresh file a store: its id, table and schema version in one transaction of the file
/// itself, before any -wal exists. A kill or a disk error at any point leaves the fresh file as it
/// was or the whole store, never an id that only a -wal carries: the next start would find a
/// fresh file again, give it another id, and then call its own -wal foreign.
Problem makeStore(sqlite3* db, Connection& conn) {
  std::string mode;
  if (Problem p = journalMode(db, "PRAGMA journal_mode", mode)) return p;
  // A first start cut short may have left the file in WAL mode. Leaving it folds in whatever its
  // -wal committed (no table yet, or the file would not be fresh).
  if (mode == "wal") {
    if (Problem p = journalMode(db, "PRAGMA journal_mode=DELETE", mode)) return p;
    if (mode != "delete") {
      return Problem::unavailable("cannot leave write-ahead logging to make the store (" + mode +
                                  ")");
    }
  }
  std::int64_t current = 0;
  if (Problem p = queryInt(db, "PRAGMA application_id", current)) return p;
  // An id already there stays: a -wal of this file's may carry it.
  const std::uint32_t id =
      current != 0 ? static_cast<std::uint32_t>(current) : store_detail::newStoreId();
  const std::string sql =
      "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(id)) +
      ";" + kCreateSchema + "COMMIT;";
  if (Problem p = exec(db, sql.c_str())) {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return p;
  }
  return prepareStamp(db, id, conn);
}

/// Opens path read-write, checks it, makes it a store if it is empty, and prepares the statements.
Problem openConnection(const fs::path& path, const char* vfs, std::unique_ptr<Connection>& out,
                       Rows& rows) {
  auto conn = std::make_unique<Connection>();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &db,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
      vfs);
  conn->db.reset(db);
  if (rc != SQLITE_OK) return Problem::fromSqlite(db, rc, "open");
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file proves to be ours, closing must not fold its -wal into it: a file that gets
  // moved aside stays exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  bool fresh = false;
  if (Problem p = readFile(db, rows, fresh)) return p;
  if (sqlite3_db_readonly(db, "main") == 1) return Problem::unavailable("the file is read-only");

  // EXTRA until the file is in WAL mode: it also syncs the folder once a rollback journal is
  // deleted, or a journal back after a power loss could undo the store's making or its switch to
  // the -wal under commits acknowledged since.
  if (Problem p = exec(db, "PRAGMA synchronous=EXTRA")) return p;
  if (fresh) {
    if (Problem p = makeStore(db, *conn)) return p;
  }
  std::string mode;
  Problem p = journalMode(db, "PRAGMA journal_mode=WAL", mode);
  if (p) return p;
  if (mode != "wal") return Problem::unavailable("cannot use write-ahead logging (" + mode + ")");
  if ((p = exec(db, "PRAGMA synchronous=FULL"))) return p;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  if ((p = prepare(db, "BEGIN IMMEDIATE", conn->begin))) return p;
  if ((p = prepare(db, "COMMIT", conn->commit))) return p;
  if ((p = prepare(db, "ROLLBACK", conn->rollback))) return p;
  if ((p = prepare(db, "PRAGMA application_id", conn->readId))) return p;
  if ((p = prepare(db,
                   "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   conn->upsert))) {
    return p;
  }
  if ((p = prepare(db, "DELETE FROM prefs WHERE key = ?1", conn->remove))) return p;
  out = std::move(conn);
  return {};
}

}  // namespace

fs::path defaultPrefsPath() {
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base-directory rules say a relative value is to be ignored.
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string fromPasswd;
    if (home == nullptr || *home == '\0') {
      long size = sysconf(_SC_GETPW_R_SIZE_MAX);
      std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
      passwd entry{};
      passwd* found = nullptr;
      if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
          found->pw_dir != nullptr) {
        fromPasswd = found->pw_dir;
      }
      home = fromPasswd.c_str();
    }
    base = fs::path(home) / ".local" / "share";
  }
  return base / "strikeline" / "prefs.sqlite3";
}

PrefStore::PrefStore(fs::path path, Log& log) : PrefStore(std::move(path), log, std::string()) {}

PrefStore::PrefStore(fs::path path, Log& log, std::string vfs)
    : path_(std::move(path)), log_(log), vfs_(std::move(vfs)) {
  try {
    if (!connect()) loadReadOnly();
  } catch (const std::exception& e) {
    reportUnavailable(std::string("cannot open: ") + e.what());
  }
}

PrefStore::~PrefStore() {
  flush();
}

std::int32_t PrefStore::get(std::string_view key) const noexcept {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

bool PrefStore::contains(std::string_view key) const noexcept {
  return values_.find(key) != values_.end();
}

void PrefStore::set(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool PrefStore::flush() {
  // Another store owns the file: nothing of this one's is saved.
  if (heldElsewhere_) return false;
  try {
    if (!conn_ && !connect()) return dirty_.empty();
    if (dirty_.empty()) return true;
    if (Problem p = writePending()) {
      // A fresh connection at the next commit re-reads the file instead of trusting this one.
      conn_.reset();
      reportUnavailable("cannot save to " + path_.string() + " (" + p.reason + "); keeping " +
                        std::to_string(dirty_.size()) +
                        " pending changes in memory and retrying at the next commit");
      return false;
    }
    dirty_.clear();
    noteSuccess();
#ifdef __EMSCRIPTEN__
    // In a page the file is in memory until the page writes its folder to IndexedDB; the page
    // (app/web/storage_pre.js) starts that write now and tells the player if it is refused.
    EM_ASM({
      if (Module.slStoreCommitted) Module.slStoreCommitted();
    });
#endif
    return true;
  } catch (const std::exception& e) {
    conn_.reset();
    reportUnavailable("cannot save to " + path_.string() + " (" + e.what() + ")");
    return false;
  }
}

std::vector<std::pair<std::string, std::int32_t>> PrefStore::entries() const {
  std::vector<std::pair<std::string, std::int32_t>> out(values_.begin(), values_.end());
  std::sort(out.begin(), out.end());
  return out;
}

bool PrefStore::connect() {
  if (heldElsewhere_) return false;
  if (path_.empty()) return reportUnavailable("no store file given; keeping progress in memory");
  std::error_code ec;
  fs::path folder = path_.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) {
      return reportUnavailable("cannot create folder " + folder.string() + " for " +
                               path_.string() + " (" + ec.message() +
                               "); keeping progress in memory and retrying at the next commit");
    }
  }
  if (!lockStore()) return false;
  // Up to three rounds: a foreign -wal is moved aside, then a file found unusable, then a new
  // file is made in its place.
  for (int round = 0; round < 3; ++round) {
    const std::string base = path_.string();
    const std::string wal = base + "-wal";
    const FileFacts file = store_detail::inspectStoreFile(base);
    if (std::string odd = oddStoreFile(file); !odd.empty()) {
      return reportUnavailable(odd +
                               "; keeping progress in memory and retrying at the next commit");
    }
    if (!file.exists && existsNoFollow(wal)) {
      // A new database would replay these frames as if they were its own.
      if (!moveAside("a -wal file without its database", false)) return false;
      continue;
    }
    // Checked before SQLite sees the pair: opening would replay the -wal and the first commit
    // would fold it into the file for good.
    const WalFacts walFacts = store_detail::inspectWal(wal, file);
    if (!walFacts.foreign.empty()) {
      if (!moveAside(walFacts.foreign, true)) return false;
      continue;
    }
    std::string cut = store_detail::truncation(file, walFacts.committed || hasJournal(),
                                               store_detail::hotJournal(base + "-journal"));
    if (!cut.empty()) {
      if (!moveAside(cut, false)) return false;
      continue;
    }
    std::unique_ptr<Connection> conn;
    Rows rows;
    Problem p = openConnection(path_, vfs_.empty() ? nullptr : vfs_.c_str(), conn, rows);
    if (!p) {
      conn_ = std::move(conn);
      adoptFileRows(std::move(rows));
      noteSuccess();
      return true;
    }
    conn.reset();
    if (p.kind == Problem::Kind::Unavailable) {
      return reportUnavailable("cannot use " + path_.string() + " (" + p.reason +
                               "); keeping progress in memory and retrying at the next commit");
    }
    if (!moveAside(p.reason, false)) return false;
  }
  return reportUnavailable("cannot make a usable store at " + path_.string());
}

bool PrefStore::lockStore() {
  if (lock_ && lock_->held()) return true;
  const std::string base = path_.string();
  // Only their kinds before the lock: an odd file is refused before anything is made beside it.
  for (const char* suffix : {"", "-wal", "-shm", "-journal", "-lock"}) {
    if (std::string odd = store_detail::oddSideFile(base + suffix); !odd.empty()) {
      return reportUnavailable("store file " + base + suffix + " " + odd +
                               "; keeping progress in memory and retrying at the next commit");
    }
  }
  // Taken before anything is inspected, moved aside or opened: what another run is writing may
  // look unfinished or foreign at any moment.
  if (!lock_) lock_ = std::make_unique<StoreLock>();
  std::string why;
  switch (lock_->acquire(base + "-lock", why)) {
    case StoreLock::Outcome::Held:
      return true;
    case StoreLock::Outcome::HeldElsewhere:
      heldElsewhere_ = true;
      lock_.reset();
      log_.warn("prefs: another process holds the store " + base +
                "; showing its saved progress read-only and keeping this run's changes in "
                "memory, unsaved");
      reported_ = true;
      return false;
    case StoreLock::Outcome::Failed:
      break;
  }
  return reportUnavailable(why + "; keeping progress in memory and retrying at the next commit");
}

std::string PrefStore::oddStoreFile(const FileFacts& file) const {
  const std::string base = path_.string();
  if (!file.odd.empty()) return "store file " + base + " " + file.odd;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string odd = store_detail::oddSideFile(base + suffix);
    if (!odd.empty()) return "store file " + base + suffix + " " + odd;
  }
  return {};
}

bool PrefStore::hasJournal() const {
  std::error_code ec;
  const fs::path journal = path_.string() + "-journal";
  return fs::is_regular_file(fs::symlink_status(journal, ec)) && fs::file_size(journal, ec) > 0;
}

Problem PrefStore::stampStoreId() {
  // Read inside the write transaction: another process that gave a store from before ids its
  // id first is followed, so that every commit in the -wal carries the same one.
  sqlite3* db = conn_->db.get();
  sqlite3_stmt* read = conn_->readId.get();
  int rc = sqlite3_step(read);
  const std::int64_t current = rc == SQLITE_ROW ? sqlite3_column_int64(read, 0) : 0;
  sqlite3_reset(read);
  if (rc != SQLITE_ROW) return Problem::fromSqlite(db, rc, "PRAGMA application_id");
  const std::uint32_t id =
      current != 0 ? static_cast<std::uint32_t>(current) : store_detail::newStoreId();
  if (!conn_->stamp || conn_->stampedId != id) {
    if (Problem p = prepareStamp(db, id, *conn_)) return p;
  }
  rc = runOnce(conn_->stamp.get());
  if (rc != SQLITE_DONE) return Problem::fromSqlite(db, rc, "write");
  return {};
}

Problem PrefStore::writePending() {
  sqlite3* db = conn_->db.get();
  int rc = runOnce(conn_->begin.get());
  if (rc != SQLITE_DONE) return Problem::fromSqlite(db, rc, "begin");
  if (Problem p = stampStoreId()) {
    if (!sqlite3_get_autocommit(db)) runOnce(conn_->rollback.get());
    return p;
  }
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it != values_.end() ? conn_->upsert.get() : conn_->remove.get();
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) sqlite3_bind_int(stmt, 2, it->second);
    rc = runOnce(stmt);
    if (rc != SQLITE_DONE) {
      Problem p = Problem::fromSqlite(db, rc, "write");
      if (!sqlite3_get_autocommit(db)) runOnce(conn_->rollback.get());
      return p;
    }
  }
  rc = runOnce(conn_->commit.get());
  if (rc != SQLITE_DONE) {
    Problem p = Problem::fromSqlite(db, rc, "commit");
    if (!sqlite3_get_autocommit(db)) runOnce(conn_->rollback.get());
    return p;
  }
  return {};
}

void PrefStore::loadReadOnly() {
  // Without write access the saved progress should still show; the next commit retries writing.
  if (path_.empty()) return;
  if (heldElsewhere_) {
    // The owner checked the files when it opened them and may be writing them now: only SQLite's
    // own locking gives a whole commit to read, so there is no immutable fallback here.
    std::string uri = "file:" + uriPath(fs::absolute(path_).string()) + "?mode=ro";
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE,
                             vfs_.empty() ? nullptr : vfs_.c_str());
    Db db(raw);
    if (rc != SQLITE_OK) return;
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Rows rows;
    bool fresh = false;
    if (!readFile(raw, rows, fresh)) adoptFileRows(std::move(rows));
    return;
  }
  const FileFacts file = store_detail::inspectStoreFile(path_.string());
  if (!file.exists || !oddStoreFile(file).empty()) return;
  const WalFacts walFacts = store_detail::inspectWal(path_.string() + "-wal", file);
  // Damage is moved aside once the location can be written; until then nothing is read.
  // Read-only, a journal cannot be rolled back: a torn page stays damage until it can be.
  if (!store_detail::truncation(file, walFacts.committed || hasJournal(), false).empty()) return;
  const bool hasWal = existsNoFollow(path_.string() + "-wal");
  const bool foreignWal = !walFacts.foreign.empty();
  for (const char* query : {"?mode=ro", "?immutable=1"}) {
    // immutable skips the -wal, which may hold the newest commits, unless it is not ours.
    const bool immutable = std::string_view(query) == "?immutable=1";
    if (hasWal && immutable && !foreignWal) return;
    if (foreignWal && !immutable) continue;
    std::string uri = "file:" + uriPath(fs::absolute(path_).string()) + query;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE,
                             vfs_.empty() ? nullptr : vfs_.c_str());
    Db db(raw);
    if (rc != SQLITE_OK) continue;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Rows rows;
    bool fresh = false;
    Problem p = readFile(raw, rows, fresh);
    if (!p) {
      adoptFileRows(std::move(rows));
      return;
    }
    if (p.kind == Problem::Kind::Unusable) return;  // moved aside once it can be written
  }
}

bool PrefStore::moveAside(const std::string& reason, bool walOnly) {
  const std::string base = path_.string();
  const std::string stamp = timeStamp();
  const std::string prefix = base + (walOnly ? ".foreign-" : ".corrupt-") + stamp;
  std::string target = prefix;
  auto taken = [](const std::string& t) {
    return existsNoFollow(t) || existsNoFollow(t + "-wal") || existsNoFollow(t + "-shm") ||
           existsNoFollow(t + "-journal");
  };
  for (int n = 2; taken(target); ++n) target = prefix + "-" + std::to_string(n);

  // The side files follow the file: left behind, a new database would replay them. A foreign
  // -wal goes alone (with its index), and the player's file stays.
  constexpr const char* kWhole[] = {"", "-wal", "-shm", "-journal"};
  constexpr const char* kWal[] = {"-wal", "-shm"};
  const auto moved = walOnly ? std::span<const char* const>(kWal) : std::span(kWhole);
  const std::string what =
      walOnly ? base + "-wal does not belong to " + base : "store file " + base + " is unusable";
  for (const char* suffix : moved) {
    const std::string from = base + suffix;
    if (!existsNoFollow(from)) continue;
    std::error_code ec;
    fs::rename(from, target + suffix, ec);
    if (ec) {
      reportUnavailable(what + " (" + reason + ") and could not be moved aside to " + target +
                        suffix + " (" + ec.message() +
                        "); keeping progress in memory and retrying at the next commit");
      return false;
    }
  }
  if (walOnly) {
    log_.warn("prefs: " + what + " (" + reason + "); moved it aside to " + target +
              "-wal and kept the store file");
    return true;
  }
  log_.warn("prefs: " + what + " (" + reason + "); moved it aside to " + target +
            " and started a new store file");
  // Whatever memory holds is now the best copy; the new file must receive all of it.
  for (const auto& entry : values_) dirty_.insert(entry.first);
  return true;
}

void PrefStore::adoptFileRows(Rows rows) {
  // Memory becomes the file's contents with the pending changes laid over them.
  ValueMap merged;
  merged.reserve(rows.size() + dirty_.size());
  for (auto& [key, value] : rows) merged.emplace(std::move(key), value);
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    if (it != values_.end()) {
      merged[key] = it->second;
    } else {
      merged.erase(key);
    }
  }
  values_ = std::move(merged);
}

bool PrefStore::reportUnavailable(const std::string& what) {
  if (!reported_) log_.warn("prefs: " + what);
  reported_ = true;
  return false;
}

}  // namespace sl
