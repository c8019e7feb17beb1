/*
 * Reads the saved rows through a short-lived read-only connection and yields either the complete
 * list in key order or, on failure, none.
 */
#include "store/committed_rows.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace sl {

bool readCommittedRows(const std::filesystem::path& path,
                       std::vector<std::pair<std::string, std::int32_t>>& rows, bool& onDisk,
                       std::string& error) {
  rows.clear();
  struct stat st {};
  // lstat does not follow links, so a symbolic link, like a missing file, gives onDisk false, no
  // rows and success.
  onDisk = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!onDisk) return true;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  sqlite3_stmt* q = nullptr;
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &q, nullptr);
  // A failed open or prepare skips the loop and keeps its code for the check below.
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(q);
    if (rc != SQLITE_ROW) break;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    const int bytes = sqlite3_column_bytes(q, 0);
    rows.emplace_back(key ? std::string(key, static_cast<std::size_t>(bytes)) : std::string(),
                      static_cast<std::int32_t>(sqlite3_column_int64(q, 1)));
  }
  const bool ok = rc == SQLITE_DONE;
  // The message must be copied before the close frees db.
  if (!ok) error = std::string("cannot read the store file: ") + (db ? sqlite3_errmsg(db) : "?");
  sqlite3_finalize(q);
  sqlite3_close(db);
  if (!ok) rows.clear();
  return ok;
}

}  // namespace sl
