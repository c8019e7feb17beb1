// requires: sl_game
// The saved-key table: each key once, and game code naming keys only through it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "progress/saved_keys.h"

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

}  // namespace
}  // namespace sl::test
