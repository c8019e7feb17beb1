// Console commands for checks and measurements: timing (the wall-clock time of the frames run),
// statics (every static the game's types declare) and committed (what the store file holds, as
// the next start would read it).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/application.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "headless/console.h"
#include "store/committed_rows.h"
#include "store/pref_store.h"

namespace sl {

// The handlers hold `con` by reference and are stored in its own command map. They only report:
// none of the three runs a frame, so asking does not change the timings or the game's clock.
void addCheckCommands(Console& con) {
  con.addCommand("timing", "timing",
                 [&con](const std::vector<Token>& args, Console::Answer& out, std::string&) {
                   if (!args.empty()) return false;
                   const FrameTimer& t = con.frameTimer();
                   const auto& list = con.world().buildList();
                   auto frame = [&list](double seconds, std::int64_t n, int scene) {
                     Console::Answer a = {{"seconds", seconds}, {"frame", n}, {"scene", nullptr}};
                     // An index outside the build list, such as -1, leaves "scene" null instead of
                     // reading past the list.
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
                     // A static belongs to no object, so its getter is given null; the isStatic
                     // test has to come first, as the other fields need an instance.
                     for (const FieldInfo& f : type->fields)
                       if (f.isStatic) all[type->name + "." + f.name] = f.get(nullptr);
                   }
                   // The sorted map is copied into an ordered object, which keeps insertion order,
                   // so the names come out alphabetically.
                   Console::Answer statics = Console::Answer::object();
                   for (auto& [name, value] : all) statics[name] = value;
                   out["statics"] = statics;
                   return true;
                 });

  con.addCommand("committed", "committed",
                 [&con](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
                   if (!args.empty()) return false;
                   PrefStore& store = con.app().prefs();
                   std::vector<std::pair<std::string, std::int32_t>> committed;
                   bool onDisk = false;
                   // Reads the rows through the store's path rather than asking the store for its
                   // values, so a change still waiting in memory is not mistaken for a saved one.
                   // On failure the reader's error text becomes the answer.
                   if (!readCommittedRows(store.path(), committed, onDisk, e)) return false;
                   Console::Answer rows = Console::Answer::object();
                   for (auto& [key, value] : committed) rows[key] = value;
                   out["committed"] = rows;
                   out["onDisk"] = onDisk;
                   // From here on the figures come from the running store and world, not from the
                   // rows just read. A pending count above zero therefore goes with rows that may
                   // lag behind the values in memory.
                   out["pending"] = store.pendingCount();
                   out["loads"] = con.world().loadsCompleted();
                   out["heldElsewhere"] = store.heldElsewhere();
                   return true;
                 });
}

}  // namespace sl
