// requires: sl_game
// The saved-key table: each key once, game code naming keys only through it, and additions to
// a key that stop at the 32-bit limits.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "engine/log.h"
#include "progress/saved_keys.h"
#include "store/pref_store.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

TEST(SavedKeys, EachKeyIsDeclaredOnceWithItsMeaningAndWriter) {
  std::set<std::string_view> names;
  for (const SavedKey* k : allSavedKeys()) {
    EXPECT_TRUE(names.insert(k->name).second) << "declared twice: " << k->name;
    EXPECT_FALSE(k->meaning.empty() || k->writtenBy.empty()) << k->name;
  }
  for (const SavedKey* k : keys::gunOwned) EXPECT_TRUE(names.count(k->name)) << k->name;
  for (const SavedKey* k : keys::tutorials) EXPECT_TRUE(names.count(k->name)) << k->name;
}

// A key spelt out in game code bypasses the table; one typo there loses a player's progress.
TEST(SavedKeys, GameCodeNamesNoKeyOutsideTheTable) {
  const auto game = std::filesystem::path(SL_CONTENT_DIR).parent_path() / "game";
  ASSERT_TRUE(std::filesystem::is_directory(game)) << game;
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(game)) {
    if (!e.is_regular_file() || e.path().parent_path().filename() == "progress") continue;
    const auto ext = e.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string& src = text.str();
    for (const SavedKey* k : allSavedKeys()) {
      std::string quoted(1, '"');
      quoted.append(k->name).push_back('"');
      // Some operations share a key's name ("level_clear"): naming the operation is fine, in
      // a registration, a call by name or beside the member it runs (`{"level_clear", &...}`).
      auto namesOperation = [&src, &quoted](std::size_t at) {
        const std::string before = src.substr(at < 8 ? 0 : at - 8, at < 8 ? at : 8);
        const bool besideMember = src.compare(at + quoted.size(), 3, ", &") == 0;
        return before.ends_with(".op(") || before.ends_with("invoke(") || besideMember;
      };
      for (std::size_t at = src.find(quoted); at != std::string::npos;
           at = src.find(quoted, at + 1))
        EXPECT_TRUE(namesOperation(at))
            << e.path() << " spells out the key " << k->name << "; use keys::" << k->name;
    }
  }
  EXPECT_GT(files, 0);
}

constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kBottom = std::numeric_limits<std::int32_t>::min();

struct AddCase {
  std::int32_t before;
  std::int64_t delta;
  std::int32_t after;
};

TEST(SavedKeys, AddIsExactInRangeAndStopsAtTheLimits) {
  TempDir dir;
  Log log;
  PrefStore store(dir.path() / "p.sqlite3", log);
  const AddCase cases[] = {
      {100, 500, 600},
      {kTop - 500, 500, kTop},
      {kTop, 500, kTop},
      {2147483000, 1000, kTop},
      {kTop, -1000, kTop - 1000},
      {1000, -1000, 0},
      {kBottom + 10, -20, kBottom},
      {kBottom, kTop, -1},
      {0, std::int64_t{1} << 62, kTop},
      {0, std::numeric_limits<std::int64_t>::min(), kBottom},
  };
  for (const AddCase& c : cases) {
    progress::set(&store, keys::Dollars, c.before);
    EXPECT_EQ(progress::add(&store, keys::Dollars, c.delta), c.after)
        << c.before << " + " << c.delta;
    EXPECT_EQ(progress::get(&store, keys::Dollars), c.after);
  }
  EXPECT_EQ(progress::add(nullptr, keys::Dollars, 500), 500) << "no store: as if the key read 0";
}

// Reading a key and writing it back plus something wraps at the limit; additions go through
// progress::add.
TEST(SavedKeys, GameCodeAddsToKeysOnlyThroughAdd) {
  const auto game = std::filesystem::path(SL_CONTENT_DIR).parent_path() / "game";
  ASSERT_TRUE(std::filesystem::is_directory(game)) << game;
  for (const auto& e : std::filesystem::recursive_directory_iterator(game)) {
    if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string& src = text.str();
    for (std::size_t at = src.find("progress::set("); at != std::string::npos;
         at = src.find("progress::set(", at + 1)) {
      const std::string statement = src.substr(at, src.find(';', at) - at);
      EXPECT_EQ(statement.find("progress::get("), std::string::npos)
          << e.path() << ": " << statement << "; use progress::add";
    }
  }
}

}  // namespace
}  // namespace sl::test
