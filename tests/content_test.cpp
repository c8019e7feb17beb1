// requires: sl_game
// Content at scale: every scene of the build list and every prefab under content/prefabs/
// loads in the real application and runs a few frames without a content complaint in the log.
// The same check, run on broken copies of the content, shows that it finds the complaints.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "engine/object.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

/// True for a log line that reports bad content. The engine names the scene or prefab file
/// (with object and field) it cannot build, and the services their settings file; a component
/// set up wrong says "<Type> on <path>: ..."; the other complaints use one of these words. The
/// game's own lines ("HandleAdLoaded event received", "beacon: 3") use none of them.
bool isContentFault(const std::string& line) {
  static const std::regex componentComplaint(R"(^\w+ on [^:]+: )");
  static const std::regex complaint(
      R"(\b(cannot|unknown|unusable|has no|names no|does not|must be|not found|not started|)"
      R"(refused|failed|ignored|error)\b)",
      std::regex::icase);
  return line.find(".json") != std::string::npos || std::regex_search(line, componentComplaint) ||
         std::regex_search(line, complaint);
}

/// One scene of the build list (by its name) or one prefab file, relative to the content.
struct ContentItem {
  std::string file;
  std::string scene{};  ///< empty for a prefab
};

void PrintTo(const ContentItem& item, std::ostream* os) {
  *os << item.file;
}

std::vector<ContentItem> contentItems(const fs::path& content) {
  std::vector<ContentItem> items;
  nlohmann::json build = nlohmann::json::parse(std::ifstream(content / "build.json"));
  for (auto& e : build["scenes"])
    items.push_back({e["file"].get<std::string>(), e["name"].get<std::string>()});
  std::vector<std::string> prefabs;
  for (auto& e : fs::recursive_directory_iterator(content / "prefabs"))
    if (e.is_regular_file() && e.path().extension() == ".json")
      prefabs.push_back(fs::relative(e.path(), content).generic_string());
  std::sort(prefabs.begin(), prefabs.end());
  for (auto& p : prefabs) items.push_back({p});
  return items;
}

constexpr int kFrames = 90;

/// Runs one item in a headless application over `content` and returns every log line of the
/// run. A scene loads and runs; a prefab is placed into the arena, where its player and
/// soldiers are, so that the parts that look for them find them.
std::vector<std::string> runItem(const fs::path& content, const ContentItem& item) {
  TempDir data;
  AppOptions opt;
  opt.content = content;
  opt.prefs = data.path() / "prefs.sqlite3";
  opt.logToStderr = false;
  Application app(opt);
  std::vector<std::string> lines(app.log().lines().begin(), app.log().lines().end());
  app.log().setSink([&lines](std::string_view l, LogLevel) { lines.emplace_back(l); });
  World& w = app.world();
  bool loaded = w.loadScene(item.scene.empty() ? "arena" : item.scene);
  if (loaded) w.step(1.0 / 60.0);
  if (loaded && item.scene.empty()) {
    if (GameObject* t = w.prefab(item.file))
      w.instantiate(*t);
    else
      lines.push_back("cannot place the prefab " + item.file);
  }
  for (int i = 0; i < kFrames; ++i) w.step(1.0 / 60.0);
  return lines;
}

std::string faultsOf(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines)
    if (isContentFault(l)) out += "  " + l + "\n";
  return out;
}

class ContentTest : public ::testing::TestWithParam<ContentItem> {};

TEST_P(ContentTest, LoadsAndRunsWithoutAContentComplaint) {
  EXPECT_EQ(faultsOf(runItem(SL_CONTENT_DIR, GetParam())), "");
}

INSTANTIATE_TEST_SUITE_P(Content, ContentTest, ::testing::ValuesIn(contentItems(SL_CONTENT_DIR)),
                         [](const ::testing::TestParamInfo<ContentItem>& p) {
                           std::string name = p.param.file;
                           name = name.substr(0, name.rfind('.'));
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

/// A copy of the real content with one text of one file replaced, run as `item`: a complaint
/// holding `expected` must be found.
struct Breakage {
  const char* name;
  ContentItem item;
  const char* file;
  const char* text;
  const char* replacement;
  const char* expected;
};

void PrintTo(const Breakage& b, std::ostream* os) {
  *os << b.file << " with " << b.text << " as " << b.replacement;
}

class BrokenContentTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenContentTest, TheComplaintIsFound) {
  const Breakage& b = GetParam();
  TempDir content;
  fs::copy(SL_CONTENT_DIR, content.path(), fs::copy_options::recursive);
  fs::path file = content.path() / b.file;
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  std::string s = text.str();
  std::size_t at = s.find(b.text);
  ASSERT_NE(at, std::string::npos) << b.text << " is no longer in " << b.file;
  s.replace(at, std::string(b.text).size(), b.replacement);
  std::ofstream(file) << s;
  std::string faults = faultsOf(runItem(content.path(), b.item));
  EXPECT_NE(faults.find(b.expected), std::string::npos) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    Content, BrokenContentTest,
    ::testing::Values(
        // The scene builder refuses the file.
        Breakage{"UnknownComponentType",
                 {"scenes/arena.json", "arena"},
                 "scenes/arena.json",
                 R"("type": "PoolRoot")",
                 R"("type": "PoolRooot")",
                 "PoolRooot"},
        Breakage{"UnknownField",
                 {"scenes/main_menu.json", "main_menu"},
                 "scenes/main_menu.json",
                 R"("name": "Canvas",)",
                 R"("name": "Canvas", "colour": 1,)",
                 "colour"},
        // The scene builds; a component finds itself set up wrong once it runs.
        Breakage{"MissingReference",
                 {"scenes/arena.json", "arena"},
                 "prefabs/player_rig.json",
                 R"(, "playerObj": "Player")",
                 "",
                 "playerObj is empty"},
        // The ad layer refuses what the scene asks of it.
        Breakage{"EmptyAppId",
                 {"scenes/splash.json", "splash"},
                 "scenes/splash.json",
                 R"("AppID": "strikeline-app-0001")",
                 R"("AppID": "")",
                 "initialise refused"},
        // A prefab's own run finds what is wrong with it.
        Breakage{"BrokenPrefab",
                 {"prefabs/explosion.json"},
                 "prefabs/explosion.json",
                 R"("name")",
                 R"("nmae")",
                 "explosion.json"}),
    [](const ::testing::TestParamInfo<Breakage>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sl::test
