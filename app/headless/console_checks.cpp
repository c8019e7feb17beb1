// Console commands for checks and measurements: timing (the wall-clock time of the frames run),
// statics (every static the game's types declare) and committed (what the store file holds, as
// the next start would read it).

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "common/application.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "headless/console.h"
#include "store/pref_store.h"

namespace sl {

namespace {

/// The rows of the store file at `path` through a read-only connection of its own, so that the
/// answer is the committed state on disk and not the store's memory. False with `error` when the
/// file cannot be read; an absent file holds nothing.
bool readCommitted(const std::string& path, Console::Answer& rows, bool& onDisk,
                   std::string& error) {
  rows = Console::Answer::object();
  struct stat st {};
  onDisk = ::lstat(path.c_str(), &st) == 0;
  if (!onDisk) return true;
  if (!S_ISREG(st.st_mode)) {
    // The store plays from memory then; it never opens such a file, and neither do we.
    onDisk = false;
    return true;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  sqlite3_stmt* q = nullptr;
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &q, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(q);
    if (rc != SQLITE_ROW) break;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    rows[key ? key : ""] = sqlite3_column_int(q, 1);
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) error = std::string("cannot read the store file: ") + (db ? sqlite3_errmsg(db) : "?");
  sqlite3_finalize(q);
  sqlite3_close(db);
  return ok;
}

}  // namespace

void addCheckCommands(Console& con) {
  con.addCommand("timing", "timing",
                 [&con](const std::vector<Token>& args, Console::Answer& out, std::string&) {
                   if (!args.empty()) return false;
                   const FrameTimer& t = con.frameTimer();
                   const auto& list = con.world().buildList();
                   auto frame = [&list](double seconds, std::int64_t n, int scene) {
                     Console::Answer a = {{"seconds", seconds}, {"frame", n}, {"scene", nullptr}};
                     if (scene >= 0 && static_cast<std::size_t>(scene) < list.size())
                       a["scene"] = list[static_cast<std::size_t>(scene)].name;
                     return a;
                   };
                   out["frames"] = t.frames();
                   out["seconds"] = t.seconds();
                   out["slowest"] = frame(t.slowestSeconds(), t.slowestFrame(), t.slowestScene());
                   out["slowestPlay"] =
                       frame(t.slowestPlaySeconds(), t.slowestPlayFrame(), t.slowestPlayScene());
                   return true;
                 });

  con.addCommand("statics", "statics",
                 [&con](const std::vector<Token>& args, Console::Answer& out, std::string&) {
                   if (!args.empty()) return false;
                   // By name, so that the answer does not depend on registration order.
                   std::map<std::string, nlohmann::json> all;
                   for (const auto& type : con.world().registry().types()) {
                     // A companion's statics are listed under its host's name.
                     if (type->companionOf) continue;
                     for (const FieldInfo& f : type->fields)
                       if (f.isStatic) all[type->name + "." + f.name] = f.get(nullptr);
                   }
                   Console::Answer statics = Console::Answer::object();
                   for (auto& [name, value] : all) statics[name] = value;
                   out["statics"] = statics;
                   return true;
                 });

  con.addCommand("committed", "committed",
                 [&con](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
                   if (!args.empty()) return false;
                   PrefStore& store = con.app().prefs();
                   Console::Answer rows;
                   bool onDisk = false;
                   if (!readCommitted(store.path().string(), rows, onDisk, e)) return false;
                   out["committed"] = rows;
                   out["onDisk"] = onDisk;
                   out["pending"] = store.pendingCount();
                   out["loads"] = con.world().loadsCompleted();
                   return true;
                 });
}

}  // namespace sl
