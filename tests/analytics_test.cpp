// requires: sl_game
// Mission events and the analytics service: the mode-to-episode pairing, the completion and fail
// screens, the per-mission objects, the NDJSON file and its failures.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analytics/mission_events.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game_types.h"
#include "progress/shared_statics.h"
#include "services/analytics_service.h"
#include "store/pref_store.h"
#include "support/game_world.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// Drives mission events through a small test world and checks them where they arrive: the
// in-memory record list, the log and the NDJSON file. Tests mostly call start() to wire a
// PrefStore and an AnalyticsService into the world, set preferences or MissionStatics, trigger an
// event, then look at sent(), countLines() or the file. The tests that read lines back from the
// file call drain() first.
std::vector<std::string> fileLines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class Analytics : public ::testing::Test, public WorldFixture {
 protected:
  // Declared before the store and the service, so it is destroyed after both of them and outlives
  // the objects that were given paths inside it.
  TempDir data;
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<AnalyticsService> analytics;

  // Runs before each test body, so the registry is filled before a scene that names component
  // types is loaded.
  void SetUp() override { registerGameStack(registry); }

  /// Makes the world with a store and the analytics service writing to `file`.
  void start(const std::filesystem::path& file) {
    // make() has to come first: the lines below register services on the world, and the analytics
    // service is constructed with world->time().
    make();
    prefs = std::make_unique<PrefStore>(data.path() / "prefs.sqlite3", log);
    world->setService<PrefStore>(prefs.get());
    analytics = std::make_unique<AnalyticsService>(log, world->time(), file, "session-1");
    world->setService<AnalyticsService>(analytics.get());
    // The same object is given to the world twice, as a service and as a system. Both times it is
    // a raw pointer; the fixture's unique_ptr stays the owner.
    world->addSystem(analytics.get());
  }
  void start() { start(data.path() / "analytics.ndjson"); }

  /// Events sent since the start, as "name lvl".
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const AnalyticsRecord& r : analytics->sent().records()) {
      // A record without "lvl" is rendered as "name -". A "lvl" that holds something other than an
      // int makes std::get throw, so a wrong parameter type cannot pass unnoticed.
      auto it = r.params.find("lvl");
      std::string line = r.name;
      line += ' ';
      line += it == r.params.end() ? std::string("-") : std::to_string(std::get<int>(it->second));
      out.push_back(std::move(line));
    }
    return out;
  }
  int countLines(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start of the line, so this is a starts-with test
    // and a prefix in mid-line is not counted.
    for (auto& l : log.lines())
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

// ---------------------------------------------------------------------------------------------
// The pairing of mode, event and mission key.

struct PairCase {
  int mode;  // 0: never picked
  MissionMoment moment;
  const char* event;  // empty: nothing sent
  int lvl;
};

class Pairing : public Analytics, public ::testing::WithParamInterface<PairCase> {};

// Mode 1 pairs with nextlevel_load_epi_2, mode 2 with nextlevel_load_epi_3 and mode 3 with plain
// nextlevel_load. The "episode" preference stays 1 in every case, so a sender that followed it
// could not give three different answers.
TEST_P(Pairing, FollowsTheModeNotTheEpisode) {
  const PairCase& c = GetParam();
  start();
  // Mode 0 leaves the key unset instead of storing a zero, which is how a player who never picked
  // a mode is represented.
  if (c.mode != 0) prefs->set("SelectedMode", c.mode);
  prefs->set("episode", 1);
  // The three keys hold different numbers, so the lvl that comes out tells which key was read: 7
  // for mode 1, 3 for mode 2, 5 for mode 3.
  prefs->set("nextlevel_load", 5);
  prefs->set("nextlevel_load_epi_2", 7);
  prefs->set("nextlevel_load_epi_3", 3);
  sendMissionEvent(*world, c.moment);
  if (!*c.event) {
    EXPECT_TRUE(sent().empty());
    // The event names start with M1_, M2_ or M3_, so the prefix "M" catches a line from any of the
    // modes.
    EXPECT_EQ(countLines("M"), 0) << "no log line either";
    return;
  }
  EXPECT_EQ(sent(), std::vector<std::string>{std::string(c.event) + " " + std::to_string(c.lvl)});
  EXPECT_TRUE(logged(std::string(c.event) + " : " + std::to_string(c.lvl)));
  EXPECT_EQ(analytics->sent().records().front().params.size(), 1u) << "\"lvl\" only";
}

// Nine rows cross modes 1 to 3 with the three moments. The last three cover an unset mode, one
// above the range and a negative one, each with a different moment, and expect silence.
INSTANTIATE_TEST_SUITE_P(
    Modes, Pairing,
    ::testing::Values(PairCase{1, MissionMoment::Start, "M1_Level_Start", 7},
                      PairCase{2, MissionMoment::Start, "M2_Level_Start", 3},
                      PairCase{3, MissionMoment::Start, "M3_Level_Start", 5},
                      PairCase{1, MissionMoment::Complete, "M1_Level_Complete", 7},
                      PairCase{2, MissionMoment::Complete, "M2_Level_Complete", 3},
                      PairCase{3, MissionMoment::Complete, "M3_Level_Complete", 5},
                      PairCase{1, MissionMoment::Fail, "M1_Level_Fail", 7},
                      PairCase{2, MissionMoment::Fail, "M2_Level_Fail", 3},
                      PairCase{3, MissionMoment::Fail, "M3_Level_Fail", 5},
                      PairCase{0, MissionMoment::Start, "", 0},
                      PairCase{4, MissionMoment::Complete, "", 0},
                      PairCase{-1, MissionMoment::Fail, "", 0}));

TEST_F(Analytics, WithoutAServiceTheLineIsStillLoggedAndNothingBreaks) {
  // Calls make() and not start(), so the world gets a store but no analytics service. The log line
  // must therefore not depend on the service being there.
  make();
  PrefStore store(data.path() / "prefs.sqlite3", log);
  world->setService<PrefStore>(&store);
  store.set("SelectedMode", 3);
  store.set("nextlevel_load", 2);
  sendLevelStartEvent(*world);
  EXPECT_TRUE(logged("M3_Level_Start : 2"));
}

// ---------------------------------------------------------------------------------------------
// The clear and fail screens.

TEST_F(Analytics, CompleteAndFailScreensSendOnEveryActivationOnly) {
  // Both screens begin inactive, so loading the scene must send nothing and each event below can
  // be traced to a setActive call.
  writeScenes({{"mission", R"({"objects": [
      {"name": "Clear", "active": false, "components": [{"type": "CompleteAnalytics"}]},
      {"name": "Failed", "active": false, "components": [{"type": "FailAnalytics"}]}]})"}});
  start();
  prefs->set("SelectedMode", 3);
  prefs->set("nextlevel_load", 5);
  world->loadScene(0);
  frames(1);
  EXPECT_TRUE(sent().empty()) << "inactive screens send nothing";
  GameObject* clear = world->findByPath("Clear");
  GameObject* failed = world->findByPath("Failed");
  // No frame is run between these calls and the check: the event has to be sent within
  // setActive(true) itself. Switching the screen off again adds no record.
  clear->setActive(true);
  clear->setActive(false);
  EXPECT_EQ(sent(), std::vector<std::string>{"M3_Level_Complete 5"});
  clear->setActive(true);
  failed->setActive(true);
  EXPECT_EQ(sent(), (std::vector<std::string>{"M3_Level_Complete 5", "M3_Level_Complete 5",
                                              "M3_Level_Fail 5"}));

  // Takes the mode away while the scene is running. The fail screen is then switched off and on
  // again, which would have added a fourth record had a mode still been set.
  prefs->erase("SelectedMode");
  failed->setActive(false);
  failed->setActive(true);
  frames(1);
  EXPECT_EQ(sent().size(), 3u) << "no mode picked: nothing more is sent, and play goes on";
}

// ---------------------------------------------------------------------------------------------
// Per-mission objects on the completion screens.

const char* kPerMissionScene = R"({"objects": [
    {"name": "Screen", "active": false, "components": [
      {"type": "LevelCompleteAnalytics", "Levelnumber": ["L0", "L1", "L2"]},
      {"type": "M1_LevelComplete_Analytics", "levels": ["M0", "M1"]}]},
    {"name": "L0", "active": false}, {"name": "L1", "active": false},
    {"name": "L2", "active": false}, {"name": "M0", "active": false},
    {"name": "M1", "active": false}]})";

// level_number indexes the "Levelnumber" list and level_number_2 the "levels" list, both from
// zero. With both at 1 the entries L1 and M1 are switched on and their neighbours stay off.
TEST_F(Analytics, PerMissionObjectsActivateTheEntryOfTheCurrentMission) {
  MissionStatics::level_number = 1;
  MissionStatics::level_number_2 = 1;
  writeScenes({{"mission", kPerMissionScene}});
  start();
  world->loadScene(0);
  frames(1);
  auto active = [&](const char* n) { return world->findByPath(n)->activeSelf(); };

  world->findByPath("Screen")->setActive(true);
  EXPECT_TRUE(active("L1"));
  EXPECT_FALSE(active("L0") || active("L2"));
  EXPECT_FALSE(active("M1")) << "the episode-2 list waits for its first frame";
  frames(1);
  EXPECT_TRUE(active("M1"));
  EXPECT_FALSE(active("M0"));

  // Again with other numbers: the episode-1 list acts on every activation, the episode-2 list
  // only once; a number past the end activates nothing.
  world->findByPath("Screen")->setActive(false);
  // Both numbers change to 0, so a list that acts again would switch on L0 or M0. Only L0 is
  // expected to come on.
  MissionStatics::level_number = 0;
  MissionStatics::level_number_2 = 0;
  world->findByPath("Screen")->setActive(true);
  // The episode-2 list acted on a frame the first time, so it is given another frame here before
  // M0 is checked.
  frames(1);
  EXPECT_TRUE(active("L0"));
  EXPECT_FALSE(active("M0"));
  // L0 is switched off by hand so that the last activation would show if it turned L0 on again.
  world->findByPath("L0")->setActive(false);
  world->findByPath("Screen")->setActive(false);
  // The list has three entries, so 3 is the first index past its end. L1 was switched on earlier
  // and the test never switches it off, which is why only L0 and L2 are checked.
  MissionStatics::level_number = 3;
  world->findByPath("Screen")->setActive(true);
  EXPECT_FALSE(active("L0") || active("L2"));
  EXPECT_TRUE(sent().empty()) << "the objects carry their own events";
}

// ---------------------------------------------------------------------------------------------
// The file.

TEST_F(Analytics, EachEventIsOneJsonLineWithNameParamsRealTimeAndSession) {
  // The test does not create new-folder, so the service has to make the missing parent before it
  // can write.
  const auto file = data.path() / "new-folder" / "analytics.ndjson";
  start(file);
  // Thirty frames before each event put them at 0.5 and 1.0 seconds, so a frame counts for 1/60
  // second. The check on "time" relies on that step.
  frames(30);
  analytics->customEvent("M2_Level_Start", {{"lvl", 4}});
  frames(30);
  // The quotes in the name must be escaped in the file, or parsing the line would fail. The
  // parameters cover string, double and bool next to the int above.
  analytics->customEvent("Custom \"quoted\"",
                         {{"gun", std::string("sniper")}, {"rate", 0.5}, {"first", true}});
  ASSERT_TRUE(analytics->drain());

  std::vector<std::string> lines = fileLines(file);
  ASSERT_EQ(lines.size(), 2u);
  nlohmann::json a = nlohmann::json::parse(lines[0]);
  nlohmann::json b = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(a["event"], "M2_Level_Start");
  EXPECT_EQ(a["params"], nlohmann::json::parse(R"({"lvl": 4})"));
  EXPECT_NEAR(a["time"].get<double>(), 0.5, 1e-9);
  EXPECT_EQ(a["session"], "session-1");
  EXPECT_EQ(b["event"], "Custom \"quoted\"");
  EXPECT_EQ(b["params"], nlohmann::json::parse(R"({"gun": "sniper", "rate": 0.5, "first": true})"));
  EXPECT_NEAR(b["time"].get<double>(), 1.0, 1e-9);
  // The record's own JSON uses "name" where the file line uses "event", and it carries neither
  // time nor session.
  EXPECT_EQ(analyticsRecordJson(analytics->sent().records().front()),
            nlohmann::json::parse(R"({"name": "M2_Level_Start", "params": {"lvl": 4}})"));
}

TEST_F(Analytics, AppendsAfterALineAnEarlierRunLeftCutShort) {
  // The second line ends in the middle of a string with no newline. The service has to start a new
  // line first, or its record would be glued to the fragment. The result is three lines: the old
  // one, the fragment and the new event.
  const auto file = data.write("analytics.ndjson", "{\"event\":\"old\"}\n{\"event\":\"cu");
  start(file);
  analytics->customEvent("M1_Level_Fail", {{"lvl", 0}});
  ASSERT_TRUE(analytics->drain());
  std::vector<std::string> lines = fileLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "M1_Level_Fail");
}

TEST_F(Analytics, AWriteFailureIsLoggedOnceTheGameGoesOnAndTheLinesAreRetried) {
  // A folder that cannot be made: its parent is a plain file (this holds for root too).
  const auto blocker = data.write("blocker", "not a folder");
  const auto file = blocker / "analytics.ndjson";
  start(file);
  // Each round adds an event and fails to write it, so lvl 0, 1 and 2 pile up in memory while the
  // failure is logged just once.
  for (int i = 0; i < 3; ++i) {
    analytics->customEvent("M3_Level_Start", {{"lvl", i}});
    EXPECT_FALSE(analytics->drain());
    frames(2);
  }
  EXPECT_EQ(countLines("Analytics: cannot write"), 1);
  EXPECT_EQ(analytics->sent().records().size(), 3u) << "the console still sees what was sent";

  // With the plain file gone, the folder can be made under the same name, and the next drain has
  // four lines to write.
  std::filesystem::remove(blocker);
  analytics->customEvent("M3_Level_Start", {{"lvl", 3}});
  EXPECT_TRUE(analytics->drain());
  std::vector<std::string> lines = fileLines(file);
  ASSERT_EQ(lines.size(), 4u) << "the backlog reached the file once it could be written";
  // lvl equals the line index, so this checks that nothing was lost, doubled or reordered during
  // the retries.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(nlohmann::json::parse(lines[i])["params"]["lvl"], i);
  EXPECT_EQ(countLines("Analytics: cannot write"), 1);
}

TEST_F(Analytics, OnlyARegularFileIsWrittenAnythingElseIsLeftAloneAndLoggedOnce) {
  const std::string passwd = "root:x:0:0:root:/root:/bin/bash\n";
  struct Case {
    const char* what;
    const char* why;
    // A plain function pointer, so the lambdas below cannot capture. Each puts its obstacle at
    // `at`; the two link cases also use `elsewhere` to build the link's target.
    void (*plant)(const std::filesystem::path& at, const std::filesystem::path& elsewhere);
  };
  const Case cases[] = {
      {"a link to another file", "is a symbolic link, not a regular file",
       [](const std::filesystem::path& at, const std::filesystem::path& elsewhere) {
         std::filesystem::create_symlink(elsewhere, at);
       }},
      {"a link to nothing yet", "is a symbolic link, not a regular file",
       [](const std::filesystem::path& at, const std::filesystem::path& elsewhere) {
         // The target does not exist, so opening the link for writing could create it. The last
         // check of the loop looks for that ".new" file.
         std::filesystem::create_symlink(elsewhere.string() + ".new", at);
       }},
      {"a folder", "is not a regular file",
       [](const std::filesystem::path& at, const std::filesystem::path&) {
         std::filesystem::create_directory(at);
       }},
      {"a named pipe", "is not a regular file",
       [](const std::filesystem::path& at, const std::filesystem::path&) {
         // Opening a pipe for writing can block until a reader appears, and no reader exists here.
         // A failed ASSERT returns from this lambda only, not from the test.
         ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, because the obstacle always takes the same file name.
    const std::string dir = "case" + std::to_string(n++);
    const auto elsewhere = data.write(dir + "/passwd", passwd);
    const auto file = data.path() / dir / "analytics.ndjson";
    c.plant(file, elsewhere);
    // The previous case's service is destroyed before the log is cleared, so a line written while
    // it goes away cannot count towards this case. On the first pass the pointer is empty and
    // reset() does nothing.
    analytics.reset();
    log.clear();
    start(file);
    for (int i = 0; i < 3; ++i) {
      analytics->customEvent("M1_Level_Start", {{"lvl", i}});
      EXPECT_FALSE(analytics->drain()) << "the events did not reach a file";
      frames(1);
    }
    // The expected line holds the path and the reason, so one case's message cannot satisfy
    // another.
    EXPECT_EQ(countLines("Analytics: " + file.string() + " " + c.why +
                         "; it is left alone and the events are kept in memory only"),
              1);
    EXPECT_EQ(analytics->sent().records().size(), 3u) << "the console still sees what was sent";
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), passwd);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.string() + ".new"));
  }
}

}  // namespace
}  // namespace sl::test
