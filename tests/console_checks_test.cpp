// The console's commands for checks and measurements: timing, statics and committed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "headless/console.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// Runs console commands against an Application with two tiny scenes and checks the JSON answers of
// timing, statics and committed. start() builds the application and console on a given preference
// path; it is separate from SetUp because one test first puts a pipe at that path. ok() sends a
// line and expects an answer with "ok" true. Frame counts and pending writes carry over from one
// command to the next, so the order of the commands within a test matters.
class ConsoleChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.write("scenes/a.json", R"({"objects": [{"name": "Thing"}]})");
    content.write("scenes/b.json", R"({"objects": []})");
    // Scene "a" is listed first, and it is the scene the timing test expects after boot.
    content.write("build.json", R"({"scenes": [{"name": "a", "file": "scenes/a.json"},
                                               {"name": "b", "file": "scenes/b.json"}]})");
  }
  void start(const std::filesystem::path& prefs) {
    AppOptions opt;
    opt.content = content.path();
    opt.prefs = prefs;
    opt.logToStderr = false;
    app = std::make_unique<Application>(opt);
    console = std::make_unique<Console>(*app, 1.0 / 60.0);
  }
  nlohmann::json ok(const std::string& line) {
    auto a = console->execute(line);
    EXPECT_TRUE(a.has_value()) << line;
    nlohmann::json j = a ? nlohmann::json::parse(*a) : nlohmann::json();
    // EXPECT and not ASSERT: an answer whose "ok" is false is reported with its command and full
    // text, and the caller still gets the JSON.
    EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
    return j;
  }
  // Members are destroyed in reverse order: the console first, then the application it was built
  // on, then the folders.
  TempDir content, data;
  std::unique_ptr<Application> app;
  std::unique_ptr<Console> console;
};

TEST_F(ConsoleChecksTest, TimingCountsEveryFrameTheConsoleRanAndNamesTheSlowest) {
  start(data.path() / "prefs.sqlite3");
  nlohmann::json t = ok("timing");
  EXPECT_EQ(t["frames"], 0);
  EXPECT_EQ(t["slowest"]["scene"], nullptr) << "no frame yet";
  ok("boot");  // one frame, the load's
  t = ok("timing");
  EXPECT_EQ(t["frames"], 1);
  EXPECT_EQ(t["slowest"]["scene"], "a");
  EXPECT_EQ(t["slowestPlay"]["scene"], nullptr) << "a frame that loads a scene is no frame of play";
  ok("frames 5");  // five
  ok("load b");    // one, the load's: frame 7
  ok("input fire frames=3");
  t = ok("timing");
  // One frame for boot, five for "frames 5", one for the load of b and three for the input make
  // 10.
  EXPECT_EQ(t["frames"], 10);
  const double total = t["seconds"].get<double>();
  const double slowest = t["slowest"]["seconds"].get<double>();
  EXPECT_GT(slowest, 0);
  EXPECT_LE(slowest, total);
  const int64_t frame = t["slowest"]["frame"].get<int64_t>();
  EXPECT_GE(frame, 1);
  EXPECT_LE(frame, 10);
  // Which frame was slowest depends on the machine, so the test accepts either scene and any frame
  // from 1 to 10.
  EXPECT_TRUE(t["slowest"]["scene"] == "a" || t["slowest"]["scene"] == "b") << t.dump();
  const double play = t["slowestPlay"]["seconds"].get<double>();
  EXPECT_GT(play, 0);
  EXPECT_LE(play, slowest);
  // Boot is frame 1 and "frames 5" ends at 6, so loading b is frame 7. Load frames are left out of
  // slowestPlay, even if 7 is the slowest overall.
  EXPECT_NE(t["slowestPlay"]["frame"], 7) << t.dump();
}

TEST_F(ConsoleChecksTest, StaticsListsEveryStaticByTypeAndNameWithItsValue) {
  start(data.path() / "prefs.sqlite3");
  ok("boot");
  nlohmann::json s = ok("statics")["statics"];
  // Keys have the form type.name. ASSERT stops here with the full dump if the key is absent,
  // before the lines below index it.
  ASSERT_TRUE(s.contains("game_manager.level_number")) << s.dump();
  EXPECT_EQ(s["game_manager.level_number"], 0);
  EXPECT_EQ(s["menu_manger.isHome"], false);
  // A companion's statics are listed once, under the framework type they extend.
  EXPECT_TRUE(s.contains("HandWeapon.level_1"));
  EXPECT_FALSE(s.contains("WeaponHookState.level_1"));
  ok("set game_manager.level_number 7");
  EXPECT_EQ(ok("statics")["statics"]["game_manager.level_number"], 7);
  ok("set game_manager.level_number 0");  // statics outlive the test's app
}

TEST_F(ConsoleChecksTest, CommittedAnswersWhatTheStoreFileHoldsNotWhatMemoryHolds) {
  start(data.path() / "prefs.sqlite3");
  ok("boot");
  nlohmann::json c = ok("committed");
  EXPECT_EQ(c["committed"], nlohmann::json::object());
  EXPECT_EQ(c["onDisk"], true);
  EXPECT_EQ(c["pending"], 0);
  // Kept as a baseline, since only the growth by one after the later scene load is checked and not
  // the absolute count.
  const int64_t loads = c["loads"].get<int64_t>();

  ok("set prefs.Dollars 500");
  ok("set prefs.Fire 1");
  c = ok("committed");
  EXPECT_EQ(c["committed"], nlohmann::json::object()) << "a write is pending until a commit";
  EXPECT_EQ(c["pending"], 2);

  ok("flush");
  c = ok("committed");
  EXPECT_EQ(c["committed"], (nlohmann::json{{"Dollars", 500}, {"Fire", 1}}));
  EXPECT_EQ(c["pending"], 0);

  // One overwrite and one delete are both left pending, so the next answer must still show 500 and
  // Fire.
  ok("set prefs.Dollars 700");
  ok("del prefs.Fire");
  EXPECT_EQ(ok("committed")["committed"], (nlohmann::json{{"Dollars", 500}, {"Fire", 1}}));
  ok("load b");  // a scene load is a commit point
  c = ok("committed");
  // Dollars has its new value and Fire is gone, which shows that the load committed the delete
  // along with the write.
  EXPECT_EQ(c["committed"], (nlohmann::json{{"Dollars", 700}}));
  EXPECT_EQ(c["loads"].get<int64_t>(), loads + 1);
}

TEST_F(ConsoleChecksTest, CommittedNeverOpensAStorePathThatIsNotARegularFile) {
  // The store plays from memory over a FIFO; opening one to read it would block the console.
  const auto fifo = data.path() / "prefs.sqlite3";
  // The pipe has to exist before start(), so that the store meets it when the application is
  // built.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  start(fifo);
  ok("set prefs.Dollars 5");
  nlohmann::json c = ok("committed");
  EXPECT_EQ(c["onDisk"], false);
  EXPECT_EQ(c["committed"], nlohmann::json::object());
  // The write was accepted but has no file to go to, so it stays counted as pending.
  EXPECT_EQ(c["pending"], 1);
}

}  // namespace
}  // namespace sl::test
