#pragma once
/// The saved-progress store: named 32-bit integers, read from memory, committed to one SQLite file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace sl {

namespace store_detail {
struct Connection;
struct FileFacts;
struct Problem;
class StoreLock;
}  // namespace store_detail

/// $XDG_DATA_HOME/strikeline/prefs.sqlite3, else ~/.local/share/strikeline/prefs.sqlite3.
/// Computes only: the store creates the folder when it opens, so any other path works the same.
std::filesystem::path defaultPrefsPath();

/// The game's whole progress as named integers.
///
/// Reads and writes touch memory only; a write is pending until the next commit puts it on disk.
/// Commit rule: the owner calls commit() at every scene load, at normal exit, and when SIGINT or
/// SIGTERM arrives. commit() is not async-signal-safe (SQLite allocates), so the runner's handler
/// only raises a flag and the main loop commits before it exits. Between two commit points the
/// changes live in memory only; a commit that returned true survives a kill -9.
///
/// Nothing here throws or crashes on a bad disk: a file that is not ours (wrong bytes, shorter
/// than its pages) is moved aside under a dated name and the store starts empty; a -wal that is
/// not the file's own is moved aside alone before SQLite replays it; a location that cannot be
/// written, or a store path that is not a regular file (a link is never followed), keeps the game
/// playing from memory, logs once, and the next commit tries again. Used from one thread.
///
/// One store object owns a store file at a time: it holds a lock on the file beside it
/// (prefs.sqlite3-lock) for its whole life. A second one, in this process or another, logs one
/// line, shows the saved progress read-only and plays from memory; it never writes, never moves
/// a file aside, and its commits return false.
class PrefStore {
 public:
  /// Opens (or creates) the store file at path; problems go to log as single lines.
  PrefStore(std::filesystem::path path, Log& log);
  /// The same through the SQLite VFS registered under vfs (fault-injection tests); empty: default.
  PrefStore(std::filesystem::path path, Log& log, std::string vfs);
  /// Commits what is still pending, so an exit that forgot commit() loses nothing.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  /// The value under key, 0 when absent. A hash lookup: no allocation.
  std::int32_t get(std::string_view key) const noexcept;
  /// Whether key holds a value (a stored 0 counts).
  bool contains(std::string_view key) const noexcept;
  /// Sets key in memory; it reaches disk at the next commit.
  void set(std::string_view key, std::int32_t value);
  /// Removes key in memory; the removal reaches disk at the next commit.
  void erase(std::string_view key);

  /// Puts every pending write and removal on disk in one transaction; true once nothing is pending.
  bool flush();
  /// flush() under the name used at the commit points.
  bool commit() { return flush(); }

  /// Every key and value, sorted by key bytes (for the automation console).
  std::vector<std::pair<std::string, std::int32_t>> entries() const;
  /// How many keys changed since the last successful commit.
  std::size_t pendingCount() const noexcept { return dirty_.size(); }
  /// The store file.
  const std::filesystem::path& path() const noexcept { return path_; }
  /// Whether another store (another copy of the game) held the file when this one opened: this
  /// one then only shows what was saved, and nothing it changes is saved.
  bool heldElsewhere() const noexcept { return heldElsewhere_; }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using ValueMap = std::unordered_map<std::string, std::int32_t, KeyHash, std::equal_to<>>;
  using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;
  using Rows = std::vector<std::pair<std::string, std::int32_t>>;

  bool connect();
  bool lockStore();
  store_detail::Problem writePending();
  store_detail::Problem stampStoreId();
  void loadReadOnly();
  std::string oddStoreFile(const store_detail::FileFacts& file) const;
  bool hasJournal() const;
  bool moveAside(const std::string& reason, bool walOnly);
  void adoptFileRows(Rows rows);
  bool reportUnavailable(const std::string& what);
  void noteSuccess() noexcept { reported_ = false; }

  std::filesystem::path path_;
  Log& log_;
  std::string vfs_;
  ValueMap values_;
  KeySet dirty_;  // changed keys; the value (or its absence) is read from values_ at commit
  // Declared before the connection, so that the connection closes while the lock is still held.
  std::unique_ptr<store_detail::StoreLock> lock_;
  bool heldElsewhere_ = false;
  std::unique_ptr<store_detail::Connection> conn_;
  bool reported_ = false;  // a failure is logged once, and again only after a success
};

}  // namespace sl
