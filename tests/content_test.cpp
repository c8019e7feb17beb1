// requires: sl_game
// Content at scale: every scene of the build list and every prefab under content/prefabs/
// loads in the real application and runs a few frames without a content problem (the records
// the world keeps) or a warning. The same check, run on broken copies of the content, shows
// that it names the kind, file, object and field; small bad scenes show the same of the scene
// builder itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "engine/content_problem.h"
#include "engine/object.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

std::string describe(const ContentProblem& p) {
  return std::string(contentProblemKindName(p.kind)) + " file=" + p.file + " object=" + p.object +
         " field=" + p.field + ": " + p.message;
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

/// What one run left behind: the world's content problems and every warning or error line.
struct RunResult {
  std::vector<ContentProblem> problems;
  std::vector<std::string> warnings;

  /// One line per problem and warning; empty when there is none.
  std::string text() const {
    std::string out;
    for (const ContentProblem& p : problems) out += "  " + describe(p) + "\n";
    for (const std::string& w : warnings) out += "  warning: " + w + "\n";
    return out;
  }
};

/// Runs one item in a headless application over `content`. A scene loads and runs; a prefab is
/// placed into the arena, where its player and soldiers are, so that the parts that look for
/// them find them.
RunResult runItem(const fs::path& content, const ContentItem& item) {
  TempDir data;
  AppOptions opt;
  opt.content = content;
  opt.prefs = data.path() / "prefs.sqlite3";
  opt.logToStderr = false;
  Application app(opt);
  RunResult r;
  app.log().setSink([&r](std::string_view l, LogLevel level) {
    if (level != LogLevel::Info) r.warnings.emplace_back(l);
  });
  World& w = app.world();
  bool loaded = w.loadScene(item.scene.empty() ? "arena" : item.scene);
  if (loaded) w.step(1.0 / 60.0);
  if (loaded && item.scene.empty())
    if (GameObject* t = w.prefab(item.file)) w.instantiate(*t);
  for (int i = 0; i < kFrames; ++i) w.step(1.0 / 60.0);
  const auto& kept = w.contentProblems().records();
  r.problems.assign(kept.begin(), kept.end());
  return r;
}

class ContentTest : public ::testing::TestWithParam<ContentItem> {};

TEST_P(ContentTest, LoadsAndRunsWithoutAContentProblemOrAWarning) {
  EXPECT_EQ(runItem(SL_CONTENT_DIR, GetParam()).text(), "");
}

INSTANTIATE_TEST_SUITE_P(Content, ContentTest, ::testing::ValuesIn(contentItems(SL_CONTENT_DIR)),
                         [](const ::testing::TestParamInfo<ContentItem>& p) {
                           std::string name = p.param.file;
                           name = name.substr(0, name.rfind('.'));
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

/// A copy of the real content with one text of one file replaced, run as `item`: a problem of
/// `kind` naming `problemFile`, `object` and `field` must be among the records.
struct Breakage {
  const char* name;
  ContentItem item;
  const char* file;
  const char* text;
  const char* replacement;
  ContentProblemKind kind;
  const char* problemFile;
  const char* object;
  const char* field;
};

void PrintTo(const Breakage& b, std::ostream* os) {
  *os << b.file << " with " << b.text << " as " << b.replacement;
}

class BrokenContentTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenContentTest, TheProblemIsRecordedWhereItIs) {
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
  const RunResult r = runItem(content.path(), b.item);
  const bool found =
      std::any_of(r.problems.begin(), r.problems.end(), [&](const ContentProblem& p) {
        return p.kind == b.kind && p.file == b.problemFile && p.object == b.object &&
               p.field == b.field;
      });
  EXPECT_TRUE(found) << "no " << contentProblemKindName(b.kind) << " problem of " << b.problemFile
                     << ", object \"" << b.object << "\", field \"" << b.field << "\" among:\n"
                     << r.text();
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
                 ContentProblemKind::UnknownType,
                 "scenes/arena.json",
                 "ObjectPool",
                 "type"},
        Breakage{"UnknownField",
                 {"scenes/main_menu.json", "main_menu"},
                 "scenes/main_menu.json",
                 R"("name": "Canvas",)",
                 R"("name": "Canvas", "colour": 1,)",
                 ContentProblemKind::Structure,
                 "scenes/main_menu.json",
                 "Canvas",
                 "colour"},
        // The scene builds; a component finds itself set up wrong once it runs.
        Breakage{"MissingReference",
                 {"scenes/arena.json", "arena"},
                 "prefabs/player_rig.json",
                 R"(, "playerObj": "Player")",
                 "",
                 ContentProblemKind::Setup,
                 "scenes/arena.json",
                 "Player/CameraRoot/MainCamera",
                 "playerObj"},
        // The ad layer refuses what the scene asks of it.
        Breakage{"EmptyAppId",
                 {"scenes/splash.json", "splash"},
                 "scenes/splash.json",
                 R"("AppID": "strikeline-app-0001")",
                 R"("AppID": "")",
                 ContentProblemKind::Settings,
                 "scenes/splash.json",
                 "",
                 ""},
        // A prefab's own run finds what is wrong with it.
        Breakage{"BrokenPrefab",
                 {"prefabs/explosion.json"},
                 "prefabs/explosion.json",
                 R"("name")",
                 R"("nmae")",
                 ContentProblemKind::Structure,
                 "prefabs/explosion.json",
                 "",
                 "name"}),
    [](const ::testing::TestParamInfo<Breakage>& p) { return std::string(p.param.name); });

/// A bad scene (and the prefab it may place) and the one record its refused load must leave.
struct BadScene {
  const char* name;
  const char* scene;
  const char* prefab;  ///< prefabs/p.json, or null
  ContentProblemKind kind;
  const char* file;
  const char* object;
  const char* field;
};

void PrintTo(const BadScene& b, std::ostream* os) {
  *os << b.scene;
}

class BadSceneTest : public ::testing::TestWithParam<BadScene>, public WorldFixture {};

TEST_P(BadSceneTest, TheRefusedLoadRecordsKindFileObjectAndField) {
  const BadScene& b = GetParam();
  writeScenes({{"bad", b.scene}});
  if (b.prefab) content.write("prefabs/p.json", b.prefab);
  make();
  const std::size_t linesBefore = log.total();
  EXPECT_FALSE(world->loadScene("bad"));
  EXPECT_EQ(log.total(), linesBefore + 1) << "one line for one refused file";
  const auto& kept = world->contentProblems().records();
  ASSERT_EQ(kept.size(), 1u);
  const ContentProblem& p = kept.front();
  EXPECT_EQ(p.kind, b.kind) << describe(p);
  EXPECT_EQ(p.file, b.file) << describe(p);
  EXPECT_EQ(p.object, b.object) << describe(p);
  EXPECT_EQ(p.field, b.field) << describe(p);
  EXPECT_FALSE(p.message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, BadSceneTest,
    ::testing::Values(
        BadScene{"NotJson", R"({"objects": [)", nullptr, ContentProblemKind::Syntax,
                 "scenes/bad.json", "", ""},
        BadScene{"UnknownTypeInAChild",
                 R"({"objects": [{"name": "A", "children": [
                     {"name": "B", "components": [{"type": "Nope"}]}]}]})",
                 nullptr, ContentProblemKind::UnknownType, "scenes/bad.json", "A/B", "type"},
        BadScene{"FieldTheTypeLacks",
                 R"({"objects": [{"name": "A", "components": [{"type": "Camera", "colour": 1}]}]})",
                 nullptr, ContentProblemKind::Field, "scenes/bad.json", "A", "colour"},
        BadScene{"FieldOfTheWrongType",
                 R"({"objects": [{"name": "A", "components": [
                     {"type": "Camera", "fieldOfView": "wide"}]}]})",
                 nullptr, ContentProblemKind::Value, "scenes/bad.json", "A", "fieldOfView"},
        BadScene{"LayerOutOfRange", R"({"objects": [{"name": "A", "layer": 40}]})", nullptr,
                 ContentProblemKind::Structure, "scenes/bad.json", "A", "layer"},
        // The fix belongs in the prefab: the record names it and its object.
        BadScene{
            "ProblemInsideAPlacedPrefab",
            R"({"objects": [{"name": "A", "prefab": "prefabs/p.json"}]})",
            R"({"name": "P", "children": [{"name": "Kid", "components": [{"type": "Nope"}]}]})",
            ContentProblemKind::UnknownType, "prefabs/p.json", "P/Kid", "type"},
        // The fix belongs in the scene: it names a prefab that is not there.
        BadScene{"MissingPrefab", R"({"objects": [{"name": "A", "prefab": "prefabs/none.json"}]})",
                 nullptr, ContentProblemKind::Prefab, "scenes/bad.json", "A", "prefab"}),
    [](const ::testing::TestParamInfo<BadScene>& p) { return std::string(p.param.name); });

TEST(ContentProblems, ABadBuildListIsRecordedAndTheWorldKeepsOnlyTheNewestRecords) {
  WorldFixture f;
  f.content.write("build.json", R"({"levels": []})");
  World& w = f.make();
  ASSERT_EQ(w.contentProblems().records().size(), 1u);
  EXPECT_EQ(w.contentProblems().records().front().kind, ContentProblemKind::BuildList);
  EXPECT_EQ(w.contentProblems().records().front().file, "build.json");

  f.writeScenes({{"bad", R"({"objects": 1})"}});
  for (int i = 0; i < 150; ++i) EXPECT_FALSE(w.loadScene("bad"));
  EXPECT_EQ(w.contentProblems().total(), 151u);
  EXPECT_EQ(w.contentProblems().records().size(), 100u)
      << "bounded: a looping script cannot grow it";
  EXPECT_EQ(w.contentProblems().records().back().file, "scenes/bad.json");
}

}  // namespace
}  // namespace sl::test
