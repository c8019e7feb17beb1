// Hostile scene and prefab files: prefab cycles, nesting past the limits, huge or deeply nested
// values and files that are not regular files are refused like any bad content.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content_file.h"
#include "engine/json_excerpt.h"
#include "engine/world.h"
#include "store/pref_store.h"
#include "support/fifo_guard.h"
#include "support/probe.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// `levels` objects, each the only child of the one before: L1, L1/L2, ...
std::string nestedObjects(int levels) {
  // The opening and closing halves grow in step, one pair per outer level, and the innermost
  // object closes itself. With levels = 2 the result is {"name": "L1", "children": [{"name":
  // "L2"}]}. A loop builds it, so tens of thousands of levels cost no stack here.
  std::string open, close;
  for (int i = 1; i < levels; ++i) {
    open += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    close += "]}";
  }
  return open + R"({"name": "L)" + std::to_string(levels) + R"("})" + close;
}

// The innermost array is empty, so depth 3 gives [[[]]]: the JSON depth equals the argument, and
// the text is twice that many bytes long.
std::string nestedArrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

std::string scene(const std::string& object) {
  return R"({"objects": [)" + object + "]}";
}

/// Prefab files c0.json ... c<n-1>.json, each holding an instance of the next.
std::vector<std::pair<std::string, std::string>> prefabChain(int n) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < n; ++i) {
    std::string name = R"("name": "C)" + std::to_string(i) + '"';
    // The last file holds no instance, so the chain ends there and n is exactly the number of
    // prefab files nested in one another once a scene places c0.json.
    files.push_back({"prefabs/c" + std::to_string(i) + ".json",
                     i + 1 < n ? "{" + name + R"(, "children": [{"prefab": "prefabs/c)" +
                                     std::to_string(i + 1) + R"(.json"}]})"
                               : "{" + name + "}"});
  }
  return files;
}

// Gives the tests a world with the Probe component registered, whose string field "label" and
// reference field "other" carry the bad values. Tests write their content first, then call make()
// and load scenes by index or name.
class ContentGuard : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override { registerProbes(registry); }
  void writeAll(const std::vector<std::pair<std::string, std::string>>& files) {
    // A path ending in '/' becomes a directory and its text is ignored, which lets a table entry
    // put a folder where a prefab file is expected. Paths must not be empty, because back() reads
    // the last character.
    for (auto& [rel, text] : files) {
      if (rel.back() == '/')
        std::filesystem::create_directories(content.path() / rel);
      else
        content.write(rel, text);
    }
  }
  // The scene that must survive a refused load: tests look up its single object "M" afterwards to
  // see that it is still running.
  static constexpr const char* kGood = R"({"objects": [
      {"name": "M", "components": [{"type": "Probe", "label": "m"}]}]})";
};

struct RefusedCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;
  std::string scene;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedCase. It keeps test listings to the case name instead of a dump of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<RefusedCase> refusedCases() {
  // Limits in the expected messages come from ContentLimits, so changing a limit moves both the
  // input and the expectation.
  const std::string objects = std::to_string(ContentLimits::objectDepth);
  const std::string values = std::to_string(ContentLimits::jsonDepth);
  // Starts with a comma because it is appended to "[1": the array gets 100001 elements and the
  // text passes 200000 bytes.
  std::string longList;
  for (int i = 0; i < 100000; ++i) longList += ",1";
  // Each object level costs two JSON levels, the object and its children array, except the
  // innermost, which costs one. With the scene's own two, objects_past_limit is 2 * objectDepth +
  // 3 levels deep and must stay within jsonDepth to get the object message; 20000 levels hit the
  // JSON limit first. In prefab_past_limit, A and B add two levels to a prefab of objectDepth - 1,
  // one too many. Cycles count through children, roots and component fields alike, and paths are
  // compared after normalizing.
  std::vector<RefusedCase> cases = {
      {"self_child",
       {{"prefabs/self.json", R"({"name": "S", "children": [{"prefab": "prefabs/self.json"}]})"}},
       scene(R"({"prefab": "prefabs/self.json"})"),
       "prefab cycle: prefabs/self.json -> prefabs/self.json"},
      {"self_root",
       {{"prefabs/r.json", R"({"name": "R", "prefab": "prefabs/r.json"})"}},
       scene(R"({"prefab": "prefabs/r.json"})"),
       "prefab cycle: prefabs/r.json -> prefabs/r.json"},
      {"self_reference_field",
       {{"prefabs/r.json", R"({"name": "R", "components": [
           {"type": "Probe", "other": {"prefab": "prefabs/r.json"}}]})"}},
       scene(R"({"name": "X", "components": [
           {"type": "Probe", "other": {"prefab": "prefabs/r.json"}}]})"),
       "field \"other\": prefab \"prefabs/r.json\": prefab cycle: "
       "prefabs/r.json -> prefabs/r.json"},
      {"mutual",
       {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b.json"}]})"},
        {"prefabs/b.json", R"({"name": "B", "components": [
           {"type": "Probe", "other": {"prefab": "prefabs/a.json"}}]})"}},
       scene(R"({"prefab": "prefabs/a.json"})"),
       "prefab cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
      {"self_by_another_spelling",
       {{"prefabs/self.json",
         R"({"name": "S", "children": [{"prefab": "prefabs/../prefabs/./self.json"}]})"}},
       scene(R"({"prefab": "prefabs/self.json"})"),
       "prefab cycle: prefabs/self.json -> prefabs/self.json"},
      {"objects_past_limit",
       {},
       scene(nestedObjects(ContentLimits::objectDepth + 1)),
       "objects nest deeper than " + objects + " levels"},
      {"children_20000_deep",
       {},
       scene(nestedObjects(20000)),
       "nested deeper than " + values + " levels"},
      {"prefab_past_limit",
       {{"prefabs/tall.json", nestedObjects(ContentLimits::objectDepth - 1)}},
       scene(R"({"name": "A", "children": [{"name": "B", "children": [
           {"prefab": "prefabs/tall.json"}]}]})"),
       "objects nest deeper than " + objects + " levels"},
      {"prefab_chain_past_limit", prefabChain(ContentLimits::prefabNesting + 1),
       scene(R"({"prefab": "prefabs/c0.json"})"),
       "prefabs nest deeper than " + std::to_string(ContentLimits::prefabNesting) + " files"},
      {"deep_field_value",
       {},
       scene(R"({"name": "X", "components": [{"type": "Probe", "label": )" + nestedArrays(50000) +
             "}]}"),
       "object \"X\": component Probe, field \"label\": nested deeper than " + values + " levels"},
      {"deep_document", {}, nestedArrays(100000), "nested deeper than " + values + " levels"},
      {"huge_field_value",
       {},
       scene(R"({"name": "X", "components": [{"type": "Probe", "label": [1)" + longList + "]}]}"),
       "field \"label\": expected a string, got [1,1,1,"},
      {"directory",
       {{"prefabs/dir.json/", ""}},
       scene(R"({"prefab": "prefabs/dir.json"})"),
       "not a regular file"},
      {"device", {}, scene(R"({"prefab": "/dev/null"})"), "not a regular file"},
  };
  return cases;
}

// ContentGuard already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedContent : public ContentGuard, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedContent, FailsWithOneShortLineAndKeepsTheRunningScene) {
  writeAll(GetParam().files);
  writeScenes({{"good", kGood}, {"bad", GetParam().scene}});
  make();
  // Scene indexes follow the order given to writeScenes: 0 is "good", 1 is "bad".
  ASSERT_TRUE(world->loadScene(0));
  frames(1);
  // Both counts are taken while the good scene runs, so the checks below measure only what the
  // refused load adds.
  std::size_t objects = world->objects().size();
  std::size_t before = log.lines().size();
  EXPECT_FALSE(world->loadScene(1));
  ASSERT_EQ(log.lines().size(), before + 1);
  const std::string& line = log.lines().back();
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // the scene's path.
  EXPECT_EQ(line.rfind("scenes/bad.json", 0), 0u) << line;
  EXPECT_NE(line.find(GetParam().message), std::string::npos) << line;
  EXPECT_LT(line.size(), 2000u) << "outside text is cut, not repeated whole";
  // Further frames run before the checks, so a late effect of the refused load would show as well.
  frames(2);
  EXPECT_EQ(world->activeSceneName(), "good");
  EXPECT_NE(world->findByPath("M"), nullptr);
  EXPECT_EQ(world->objects().size(), objects) << "nothing of the refused file is left behind";
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Engine, RefusedContent, ::testing::ValuesIn(refusedCases()),
                         [](const auto& p) { return p.param.name; });

TEST_F(ContentGuard, NestingUpToTheLimitsLoads) {
  // Two levels short of the limit, because the scene places it under A and B: 2 + (objectDepth -
  // 2) is exactly objectDepth.
  writeAll({{"prefabs/tall.json", nestedObjects(ContentLimits::objectDepth - 2)}});
  writeAll(prefabChain(ContentLimits::prefabNesting));
  // In "deep_value" the label sits inside five levels: the root object, the objects array, X, its
  // components array and the Probe object. Hence jsonDepth - 5 arrays bring the document to
  // exactly jsonDepth.
  writeScenes({{"deep", scene(nestedObjects(ContentLimits::objectDepth))},
               {"through_prefab", scene(R"({"name": "A", "children": [{"name": "B", "children": [
           {"prefab": "prefabs/tall.json"}]}]})")},
               {"chain", scene(R"({"prefab": "prefabs/c0.json"})")},
               {"deep_value", scene(R"({"name": "X", "components": [{"type": "Probe", "label": )" +
                                    nestedArrays(ContentLimits::jsonDepth - 5) + "}]}")}});
  make();
  std::string deepest;
  // Builds "L1/L2/..." down to the last level; only the first name goes without a slash.
  for (int i = 1; i <= ContentLimits::objectDepth; ++i)
    deepest += (i > 1 ? "/L" : "L") + std::to_string(i);
  ASSERT_TRUE(world->loadScene("deep"));
  frames(1);
  EXPECT_NE(world->findByPath(deepest), nullptr);
  ASSERT_TRUE(world->loadScene("through_prefab"));
  frames(1);
  GameObject* leaf = world->findByPath("A/B/L1");
  // Starts at 2 because leaf is already L1. Each step goes down one level and a missing child ends
  // the walk with null, so a non-null leaf proves the whole prefab was built.
  for (int i = 2; leaf && i <= ContentLimits::objectDepth - 2; ++i) leaf = leaf->child(0);
  EXPECT_NE(leaf, nullptr);
  ASSERT_TRUE(world->loadScene("chain"));
  frames(1);
  EXPECT_NE(world->findByPath("C0/C1/C2"), nullptr);
  // The value is in range for the JSON depth but the wrong type: refused by its field, which
  // repeats it whole because it is short.
  EXPECT_FALSE(world->loadScene("deep_value"));
  EXPECT_TRUE(logged("expected a string, got [[[[")) << log.lines().back();
}

TEST_F(ContentGuard, FifoSceneFileIsRefusedWithoutWaitingForAWriter) {
  // "fifo" is first written as an ordinary scene so that it can be loaded by name; its file is
  // swapped before make().
  writeScenes({{"good", kGood}, {"fifo", kGood}});
  std::filesystem::path fifo = content.path() / "scenes/fifo.json";
  // mkfifo fails when the path exists, so the regular file has to go first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  make();
  ASSERT_TRUE(world->loadScene(0));
  frames(1);
  // Opening a FIFO for reading can block until a writer comes, so the load runs on its own thread
  // and this one keeps the time. The world must not be touched here until the future is ready.
  auto load = std::async(std::launch::async, [&] { return world->loadScene("fifo"); });
  if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Blocked in open(): a writer that goes away at once lets the load see the end of the file.
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    // FAIL returns from the test, and a future from std::async waits for its thread when
    // destroyed, so the blocked reader has to be released before leaving.
    load.wait();
    FAIL() << "the load waited for a writer to open the FIFO";
  }
  EXPECT_FALSE(load.get());
  EXPECT_TRUE(logged("scenes/fifo.json: not a regular file")) << log.lines().back();
  frames(1);
  EXPECT_NE(world->findByPath("M"), nullptr);
}

TEST_F(ContentGuard, AFifoInPlaceOfTheBuildListIsRefusedWithoutWaiting) {
  // The world is made while build.json is still a regular file; only the explicit loadBuildList
  // below meets the FIFO.
  make();
  const std::filesystem::path list = content.path() / "build.json";
  std::filesystem::remove(list);
  ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return world->loadBuildList(); });
  if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // O_NONBLOCK makes this open fail at once when nobody is reading, so the release cannot hang
    // in its turn.
    int fd = open(list.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    read.wait();
    FAIL() << "reading the build list waited for a writer to open the FIFO";
  }
  EXPECT_FALSE(read.get());
  EXPECT_TRUE(logged("not a regular file")) << log.lines().back();
}

TEST_F(ContentGuard, RefusedCyclicLoadKeepsTheSceneAndProgressNobodyFlushed) {
  TempDir data;
  auto prefs = std::make_unique<PrefStore>(data.path() / "prefs.sqlite3", log);
  content.write("prefabs/self.json",
                R"({"name": "S", "children": [{"prefab": "prefabs/self.json"}]})");
  writeScenes({{"good", kGood}, {"arena", scene(R"({"prefab": "prefabs/self.json"})")}});
  make();
  world->setService<PrefStore>(prefs.get());
  ASSERT_TRUE(world->loadScene("good"));
  frames(1);
  // Set but not committed before the refused load, so the value has to outlive the refusal in
  // memory for the later commit to write it.
  prefs->set("Dollars", 500);
  EXPECT_FALSE(world->loadScene("arena"));
  frames(3);
  EXPECT_EQ(world->activeSceneName(), "good");
  EXPECT_NE(world->findByPath("M"), nullptr);
  EXPECT_TRUE(prefs->commit());
  // The first store is destroyed before the second opens the same file, so the 500 read back comes
  // from disk.
  prefs.reset();
  PrefStore reopened(data.path() / "prefs.sqlite3", log);
  EXPECT_EQ(reopened.get("Dollars"), 500);
}

TEST(JsonExcerpt, IsTheExcerptOfTheDumpWithoutRecursing) {
  std::vector<nlohmann::json> values = {
      5,
      "a\"b\n\\",
      nlohmann::json::parse(R"([1, 2.5, null, true, {"b": [{}], "a": "x"}])"),
      nlohmann::json::array(),
      nlohmann::json(std::vector<int>(1000, 7)),
      nlohmann::json::parse(R"({"k": ")" + std::string(500, 'y') + R"("})"),
  };
  for (const auto& v : values) {
    EXPECT_EQ(jsonExcerpt(v), excerpt(v.dump())) << v.dump();
    // A limit of 3 cuts inside tokens: the dump of the second value starts with a quote, an a and
    // a backslash, so the cut splits an escape. The limit therefore counts bytes of the escaped
    // text.
    EXPECT_EQ(jsonExcerpt(v, 3), excerpt(v.dump(), 3)) << v.dump();
  }
  // Dumping this value would recurse once per level.
  nlohmann::json deep = nlohmann::json::parse(nestedArrays(100000));
  // The dump would be 100000 opening and 100000 closing brackets; 4 of the 200000 bytes are shown,
  // leaving 199996.
  EXPECT_EQ(jsonExcerpt(deep, 4), "[[[[...(199996 more bytes)");
}

// Settings files go through the same reader as scenes: these are its rules, file by file.
TEST(ContentJson, ParsesWithinTheLimitsAndRefusesTheRestNamingWhere) {
  struct Case {
    std::string text;
    bool ok;
    std::string errorPart;
  };
  const std::string limit = std::to_string(ContentLimits::jsonDepth);
  // The limit is inclusive: jsonDepth arrays parse and one more is refused. 1e400 is beyond the
  // range of a double, and the error names the keys leading to it, but no index for an array
  // element ("c"). The byte 0xff never occurs in UTF-8.
  const Case cases[] = {
      {R"({"a": [1, 2.5, "x"], "b": {"c": null}})", true, ""},
      {nestedArrays(ContentLimits::jsonDepth), true, ""},
      {nestedArrays(ContentLimits::jsonDepth + 1), false, "nested deeper than " + limit},
      // Deep enough to overflow the stack of anything that walks it recursively.
      {nestedArrays(100000), false, "nested deeper than " + limit},
      {R"({"pad": {"deadZone": 1e400}})", false,
       "number overflow parsing '1e400' (in \"pad.deadZone\")"},
      {R"({"a": {"b": 1}, "c": [1, -1e400]})", false, "(in \"c\")"},
      {R"({"a": )", false, "not valid JSON"},
      {"", false, "not valid JSON"},
      {"{\"a\": \"\xff\"}", false, "not valid JSON"},
  };
  for (const Case& c : cases) {
    nlohmann::json out;
    std::string error;
    // Only the first 60 bytes go into the failure message, since one of the texts is 200000 bytes
    // long.
    EXPECT_EQ(parseContentJson(c.text, out, error), c.ok) << c.text.substr(0, 60);
    if (c.ok) continue;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_TRUE(out.is_null()) << "nothing half-read is handed on";
  }
}

TEST(ContentJson, OnlyARegularFileIsReadAndNothingWaitsOnAFifo) {
  TempDir dir;
  const auto good = dir.write("good.json", R"({"a": 1})");
  const auto fifo = dir.path() / "fifo.json";
  ASSERT_TRUE(FifoGuard::make(fifo));
  std::filesystem::create_directories(dir.path() / "folder.json");
  // Links are judged by what they point to: the one to the FIFO is refused with the FIFO's own
  // message, the one to good.json is read.
  std::filesystem::create_symlink(fifo, dir.path() / "to_fifo.json");
  std::filesystem::create_symlink(good, dir.path() / "to_good.json");
  struct Case {
    const char* name;
    ContentRead read;
    const char* errorPart;
  };
  const Case cases[] = {
      {"good.json", ContentRead::Ok, ""},
      {"to_good.json", ContentRead::Ok, ""},
      {"none.json", ContentRead::Missing, "No such file"},
      {"fifo.json", ContentRead::Refused, "not a regular file (a FIFO)"},
      {"to_fifo.json", ContentRead::Refused, "not a regular file (a FIFO)"},
      {"folder.json", ContentRead::Refused, "not a regular file (a directory)"},
  };
  FifoGuard guard({fifo});
  for (const Case& c : cases) {
    nlohmann::json out;
    std::string error;
    EXPECT_EQ(readContentJson(dir.path() / c.name, out, error), c.read) << c.name;
    // An empty errorPart is found in any string, so this line checks nothing for the files that
    // are read.
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    if (c.read == ContentRead::Ok) {
      EXPECT_EQ(out["a"], 1);
    }
  }
  // Stopped only after the whole loop, so the verdict covers every read above.
  EXPECT_FALSE(guard.stop()) << "a read waited for a writer to open the FIFO";
}

TEST(ContentJson, NumbersAreCheckedAgainstTheirRangeWithoutConversion) {
  struct Case {
    const char* text;
    bool number01;   // contentNumberIn(v, 0, 1)
    bool int0to8k;   // contentIntegerIn(v, 0, 8192)
    bool int1toMax;  // contentIntegerIn(v, 1, INT32_MAX)
  };
  // 4294967680 is 2^32 + 384, so a cut to 32 bits would give 384 and pass the range 0 to 8192.
  // 18446744073709551615 is 2^64 - 1, which turns into -1 as a signed 64-bit value. 3e9 is above
  // INT32_MAX (2147483647), and 1e39 is above the largest float. Strings and booleans are not
  // numbers, even when they look like 1.
  const Case cases[] = {
      {"0", true, true, false},
      {"1", true, true, true},
      {"0.5", true, false, false},
      {"384", false, true, true},
      {"-1", false, false, false},
      {"1e39", false, false, false},
      {"3e9", false, false, false},
      {"4294967680", false, false, false},  // 384 once cut to 32 bits
      {"18446744073709551615", false, false, false},
      {"-9223372036854775808", false, false, false},
      {"\"1\"", false, false, false},
      {"true", false, false, false},
  };
  for (const Case& c : cases) {
    // The parser picks the stored type from the text: unsigned for 384, signed for -1, floating
    // point for 3e9. The checks thus meet all three number kinds.
    const nlohmann::json v = nlohmann::json::parse(c.text);
    EXPECT_EQ(contentNumberIn(v, 0, 1), c.number01) << c.text;
    EXPECT_EQ(contentIntegerIn(v, 0, 8192), c.int0to8k) << c.text;
    EXPECT_EQ(contentIntegerIn(v, 1, INT32_MAX), c.int1toMax) << c.text;
  }
}

}  // namespace
}  // namespace sl::test
