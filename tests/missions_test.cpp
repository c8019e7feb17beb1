// requires: sl_game
// Missions in the real application and the shipped gameplay scenes: the set-up from the
// tables, the countdown and its labels, pause, fail, the enemy counter and the clear check, the
// clears with their rewards and keys, the next controls, and the game's reactions at the
// frameworks' hook points.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/persistent_call.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "level/bullet_follow_action.h"
#include "level/game_manager_2.h"
#include "level/level_types.h"
#include "level/mission_table.h"
#include "level/next_enemies.h"
#include "menu/menu_manger.h"
#include "physics/physics.h"
#include "player/body_part.h"
#include "player/damage_info.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_hook_points.h"
#include "player/player_hooks.h"
#include "player/simple_soldier.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_health.h"
#include "store/pref_store.h"
#include "support/mission_app.h"
#include "support/test_support.h"
#include "weapons/player_weapons.h"

namespace sl::test {
namespace {

// A null reference counts as not shown, so a control that a scene lacks fails an EXPECT_TRUE
// instead of crashing the test. The hierarchy flag is asked rather than activeSelf because a panel
// that is active itself is still invisible under an inactive parent.
bool shown(const Ref<GameObject>& o) {
  return o && o->activeInHierarchy();
}

std::string text(const Ref<Text>& t) {
  return t ? t->text : "<none>";
}

// Counts only the requests made for one banner slot; hides of the slot and events sent back by the
// network are left out, so a result of 1 means the game asked exactly once.
int bannerRequests(const std::vector<AdRecord>& ads, int slot) {
  int n = 0;
  for (auto& r : ads)
    if (r.sdk == AdSdk::Banner && r.op == AdOp::Request && r.slot == slot) ++n;
  return n;
}

/// Calls the game made (not events the networks sent back).
int adCalls(const std::vector<AdRecord>& ads) {
  int n = 0;
  // The comparison adds 1 or 0 for each record.
  for (auto& r : ads) n += r.op != AdOp::Event && r.op != AdOp::Result;
  return n;
}

class Missions : public ::testing::Test {
 protected:
  MissionApp m;

  // The lessons are done: these tests are about the missions, not the tutorial's slow motion.
  Missions() {
    // The keys are set in the constructor, before a test body can load a mission, so every scene
    // start already finds the lessons done. A test that needs a lesson sets its key back to 0
    // before it plays.
    for (const SavedKey* k : keys::tutorials) m.set(*k, 1);
  }

  void killAll() {
    // Soldiers already dead are skipped, because damage to a dead soldier fires its death
    // listeners again, as EachSoldierCountsOnceAndEveryDeathCheckFiresItsListeners shows.
    for (SoldierHealth* s : m.soldiers())
      if (!s->dead) s->applyDamage(1000);
  }
  /// Kills every soldier of the group but the last `spare`.
  void killAllBut(std::size_t spare) {
    auto all = m.soldiers();
    // Adding `spare` on the left keeps the unsigned arithmetic from wrapping: with 4 soldiers and
    // 2 to spare it kills indices 0 and 1, and with more to spare than there are soldiers it kills
    // nobody.
    for (std::size_t i = 0; i + spare < all.size(); ++i) all[i]->applyDamage(1000);
  }
};

// ---- The mission table file ----

const std::filesystem::path kTableFile = std::filesystem::path(SL_CONTENT_DIR) / "missions.json";

// Uses EXPECT rather than ASSERT because gtest's fatal assertions return from the function without
// a value. An empty error text is how a successful read is told from a refused one.
missions::MissionTable shipped() {
  std::string error;
  missions::MissionTable t = missions::MissionTable::read(kTableFile, error);
  EXPECT_EQ(error, "");
  return t;
}

TEST(MissionTableFile, TheShippedTableHoldsEveryMissionAsDesigned) {
  const missions::MissionTable t = shipped();
  // Enemies by zero-based mission number. The lengths matter too: they are the mission counts the
  // table must report, 20 for episodes 1 and 2 and 10 for episode 3.
  const std::vector<int> counts12{4,  5,  6,  6,  7,  7,  8,  8,  9,  9,
                                  10, 10, 11, 12, 13, 13, 14, 14, 15, 15};
  const std::vector<int> counts3{4, 5, 6, 6, 7, 7, 8, 8, 9, 9};
  for (int episode : {1, 2, 3}) {
    SCOPED_TRACE(episode);
    const std::vector<int>& want = episode == 3 ? counts3 : counts12;
    // Has to be fatal: the loop below indexes `want` by the table's own count, so a longer table
    // would read past the end of the vector.
    ASSERT_EQ(t.missionCount(episode), static_cast<int>(want.size()));
    for (int k = 0; k < t.missionCount(episode); ++k) {
      const auto row = t.start(episode, k);
      ASSERT_TRUE(row) << k;
      // The expected start point is k - 15 from mission 15 on, so mission 15 expects 0 and mission
      // 19 expects 4; -1 stands for a row with a fixed position.
      EXPECT_EQ(row->enemies, want[static_cast<std::size_t>(k)]) << k;
      // Missions 15 to 19 of episodes 1 and 2 start on the scene's start points, in order.
      EXPECT_EQ(row->startPoint, episode != 3 && k >= 15 ? k - 15 : -1) << k;
      // Episode 3 alternates its two environments: even missions expect 0 and odd ones 1. Rows of
      // the other episodes carry -1, no environment.
      EXPECT_EQ(row->environment, episode == 3 ? k % 2 : -1) << k;
    }
    // Both ends are probed: one past the last mission and -1 must give an empty result, not a
    // neighbouring row.
    EXPECT_FALSE(t.start(episode, t.missionCount(episode)));
    EXPECT_FALSE(t.start(episode, -1));
  }
  EXPECT_EQ(t.missionCount(0), 0);
  EXPECT_EQ(t.missionCount(4), 0);
  EXPECT_EQ(t.altCount(), 15);
  // Rows as designed, to the float: yaws stay as written beyond -360 to 360.
  const auto e1m3 = t.start(1, 3);
  // The f suffix is needed for exact equality. The table holds floats, and -4.2f differs from the
  // double -4.2, so a literal without the suffix would fail even on a correct row.
  EXPECT_EQ(e1m3->position.x, -4.2f);
  EXPECT_EQ(e1m3->position.z, 67.0f);
  EXPECT_EQ(e1m3->yaw, 624.5f);
  const auto e3m5 = t.start(3, 5);
  EXPECT_EQ(e3m5->position.x, -25.53515f);
  EXPECT_EQ(e3m5->position.y, 8.782999f);
  EXPECT_EQ(e3m5->position.z, 55.20449f);
  EXPECT_EQ(e3m5->yaw, -75.0f);
  EXPECT_EQ(t.start(2, 2)->position.y, 1.2f);
  // Every fixed start of episodes 1 and 2 but episode 2's perches stands at one height.
  for (int episode : {1, 2}) {
    for (int k = 0; k < 15; ++k) {
      const float y = t.start(episode, k)->position.y;
      if (y == 1.2f) continue;
      EXPECT_EQ(y, t.start(1, 0)->position.y) << episode << " " << k;
    }
  }
}

// Positions are single-precision floats: each decimal in the file must be the shortest one that
// gives its float back, or the text would promise a value the game never uses.
TEST(MissionTableFile, EveryNumberIsTheShortestFormOfItsFloat) {
  std::ifstream in(kTableFile);
  const nlohmann::json doc = nlohmann::json::parse(in);
  int numbers = 0;
  // An explicit stack replaces recursion. It holds pointers into `doc`, which is const and
  // outlives the loop, so they stay valid while children are pushed.
  std::vector<const nlohmann::json*> stack{&doc};
  while (!stack.empty()) {
    const nlohmann::json* j = stack.back();
    stack.pop_back();
    if (j->is_structured()) {
      for (const auto& c : *j) stack.push_back(&c);
      continue;
    }
    // Numbers written without a fraction or exponent parse as integers and are skipped; they have
    // no decimals to shorten.
    if (!j->is_number_float()) continue;
    ++numbers;
    const double written = j->get<double>();
    const float f = static_cast<float>(written);
    char buf[32];
    // to_chars writes the fewest digits that read back as the same float and adds no terminator,
    // hence the string built from the range. A file value of 0.1000000015 becomes 0.1f, whose
    // shortest form is 0.1; read back as a double that is not what was written, so the check fails
    // and suggests 0.1.
    const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    const std::string shortest(buf, end);
    // Both sides are compared as doubles, not as text, so 67.0 in the file passes although the
    // shortest form is 67.
    EXPECT_EQ(std::strtod(shortest.c_str(), nullptr), written)
        << "write " << shortest << " instead of " << j->dump();
  }
  // Guards against an empty pass: if the walk found no decimals, the check above would never run
  // and the test would still succeed.
  EXPECT_GT(numbers, 100);
}

// One unusable file and a fragment of the message it must produce. The cases without text are
// recognised by `name` in the test body, so those names are part of the logic and not just labels.
struct BadTable {
  const char* name;
  /// The file's text; null for a file that is not a regular file (made by the test).
  const char* text;
  // Only a part of the message, searched for within the whole error text.
  const char* error;
};

void PrintTo(const BadTable& c, std::ostream* os) {
  *os << c.name;
}

// Adds nothing to the gtest base; it exists to give this parameterised suite its own name.
class BadTableFile : public ::testing::TestWithParam<BadTable> {};

/// A table whose first episode-1 row is `row`; every other list empty.
std::string withRow(const std::string& row) {
  // The other three lists have to be present, since a missing list is an error of its own and
  // would hide the fault in the row.
  return R"({"episode1": [)" + row + R"(], "episode2": [], "episode3": [], "alternate": []})";
}

// Builds the bad file in a fresh directory, reads it, and checks that the result answers like a
// table with no rows. The case named "missing" matches no branch and has no text, so nothing is
// created for it.
TEST_P(BadTableFile, GivesTheEmptyTableAndSaysWhy) {
  const BadTable& c = GetParam();
  TempDir dir;
  std::filesystem::path file = dir.path() / "missions.json";
  const std::string name = c.name;
  if (name == "a directory") {
    std::filesystem::create_directories(file);
  } else if (name == "a FIFO") {
    // Opening a FIFO for reading normally blocks until a writer comes, and there is none here. The
    // reader has to look at the file type first, or this case would hang instead of failing.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  } else if (name == "nested too deep") {
    // The brackets balance, so the text is valid JSON and only its depth of 300, over the limit of
    // 256, can be the reason for refusing it.
    file = dir.write("missions.json", std::string(300, '[') + std::string(300, ']'));
  } else if (c.text) {
    file = dir.write("missions.json", c.text);
  }
  std::string error;
  const missions::MissionTable t = missions::MissionTable::read(file, error);
  // The message alone is not enough: the checks after it make sure that no row, reward or
  // alternate entry survives a refused read.
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
  EXPECT_EQ(t.missionCount(1), 0);
  EXPECT_FALSE(t.start(1, 0));
  EXPECT_EQ(t.firstClearReward(1, 0), 0);
  EXPECT_EQ(t.altCount(), 0);
}

// These texts are objects with static lifetime because the cases below keep only the pointers from
// c_str(); a temporary string would leave them dangling by the time the tests run.
const std::string kGoodRow = R"({"enemies": 4, "position": [1, 2, 3], "yaw": 5, "reward": 400})";
// The misspelling also leaves the row without a yaw, but the message must name the key that is
// wrong, as that is what helps whoever edits the file.
const std::string kTypo =
    withRow(R"({"enemies": 4, "position": [1, 2, 3], "yaww": 5, "reward": 1})");
const std::string kShort = withRow(R"({"enemies": 4, "position": [1, 2], "yaw": 5, "reward": 1})");
const std::string kNegative =
    withRow(R"({"enemies": -1, "position": [1, 2, 3], "yaw": 5, "reward": 1})");
// The row has no position; a yaw beside a startPoint is already a clash, because the point
// supplies the heading too.
const std::string kBoth = withRow(R"({"enemies": 4, "startPoint": 0, "yaw": 5, "reward": 1})");
// 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so it has to be
// refused rather than narrowed to infinity.
const std::string kHuge =
    withRow(R"({"enemies": 4, "position": [1e39, 2, 3], "yaw": 5, "reward": 1})");
// Rows of episode 3 have their own keys: environment, gift and coins in place of reward.
// Everything but the letter C is acceptable here.
const std::string kEnv = R"({"episode1": [], "episode2": [], "alternate": [], "episode3": [
  {"enemies": 4, "environment": "C", "position": [1, 2, 3], "yaw": 5, "gift": 1, "coins": 1}]})";
// One bad row refuses the whole table, good rows before it included.
const std::string kLateBad = R"({"episode1": [)" + kGoodRow + R"(], "episode2": [], "episode3": [],
  "alternate": [{"enemies": 5, "position": [1, 2, 3]}]})";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTableFile,
    ::testing::Values(BadTable{"missing", nullptr, "cannot read"},
                      BadTable{"a directory", nullptr, "not a regular file"},
                      BadTable{"a FIFO", nullptr, "not a regular file"},
                      BadTable{"not JSON", "{\"episode1\": [", "not valid JSON"},
                      BadTable{"nested too deep", nullptr, "nested deeper than 256"},
                      BadTable{"not an object", "[]", "must be a JSON object"},
                      BadTable{"a list missing", R"({"episode1": []})", "episode2 is missing"},
                      BadTable{"a misspelt key", kTypo.c_str(), "episode1[0].yaww is not a key"},
                      BadTable{"a short position", kShort.c_str(), "position must be [x, y, z]"},
                      BadTable{"a negative count", kNegative.c_str(), "episode1[0].enemies"},
                      BadTable{"a point and a pose", kBoth.c_str(), "one or the other"},
                      BadTable{"beyond a float", kHuge.c_str(), "must be a finite number"},
                      BadTable{"no such environment", kEnv.c_str(), "\"A\" or \"B\""},
                      BadTable{"a bad last row", kLateBad.c_str(),
                               "alternate[0].heading is missing"}));

// Without a usable table each controller runs its mission as one past the table's end: the
// player stays where the scene put it and the count is not set; the log says so once.
TEST(MissionTableFile, ControllersWithoutATableLeaveThePlayerAndTheCount) {
  // The fixture's content directory has no missions.json, which is what sends both controllers
  // down the path without a table.
  WorldFixture f;
  registerLevelTypes(f.registry);
  World& w = f.make();
  PrefStore store(f.content.path() / "prefs.sqlite3", f.log);
  w.setService<PrefStore>(&store);
  progress::set(&store, keys::episode, 1);
  progress::set(&store, keys::nextlevel_load, 0);
  // These statics outlive a world, so the test clears them before it starts and again at its end;
  // otherwise the marker 7 could reach a later test.
  resetMissionStatics();
  MissionStatics::count = 7;

  GameObject& probe = w.createObject("Probe");
  // The probe is inactive while the controllers are added, which leaves time to set their fields;
  // awake() is then called by hand once `player` points at the body.
  probe.setActive(false);
  GameObject& body = w.createObject("Player");
  body.setPosition(Vec3{3, 4, 5});
  auto& gm = probe.addComponent<game_manager>();
  gm.player = &body;
  gm.awake();
  EXPECT_EQ(MissionStatics::count, 7);
  // The remaining number is taken from whatever count was left behind, so it becomes 7 as well.
  EXPECT_EQ(MissionStatics::remenemy, 7);
  EXPECT_EQ(body.position(), (Vec3{3, 4, 5}));
  EXPECT_TRUE(f.logged("Mission table: "));
  EXPECT_TRUE(f.logged("missions.json: cannot read"));

  auto& alt = probe.addComponent<Game_manager_2>();
  alt.player = &body;
  // This controller keeps its count in a member of its own, so it needs a separate marker value,
  // 3, to show that awake() leaves it alone.
  alt.count = 3;
  alt.awake();
  EXPECT_EQ(alt.count, 3);
  EXPECT_EQ(body.position(), (Vec3{3, 4, 5}));
  resetMissionStatics();
}

// The controllers and the kill-shot rig schedule their own operations by member; every name of
// their tables must be a registered operation that takes no argument, or the call would drop.
TEST(OwnOperations, EveryOperationALevelTypeSchedulesOnItselfIsRegistered) {
  TypeRegistry reg;
  registerLevelTypes(reg);
  const TypeInfo* gm = reg.of<game_manager>();
  const TypeInfo* alt = reg.of<Game_manager_2>();
  ASSERT_TRUE(gm && alt);
  for (const auto& o : kGameManagerOwnOps) {
    // Fatal, because the next line dereferences the same lookup. The name is streamed so that a
    // failure tells which entry of the table is not registered.
    ASSERT_NE(gm->op(o.name), nullptr) << o.name;
    EXPECT_EQ(gm->op(o.name)->arg, ArgKind::None) << o.name;
  }
  for (const auto& o : kGameManager2OwnOps) {
    ASSERT_NE(alt->op(o.name), nullptr) << o.name;
    EXPECT_EQ(alt->op(o.name)->arg, ArgKind::None) << o.name;
  }
  const TypeInfo* rig = reg.of<bullet_follow_action>();
  ASSERT_NE(rig, nullptr);
  for (const auto& o : kBulletFollowOwnOps) {
    ASSERT_NE(rig->op(o.name), nullptr) << o.name;
    EXPECT_EQ(rig->op(o.name)->arg, ArgKind::None) << o.name;
  }
}

// ---- Set-up ----

struct SetUpCase {
  // One expected mission start. The mission number is zero-based, as in the saved keys, and the
  // yaw is in degrees as written in the table.
  int episode;
  int mission;
  int enemies;
  // When true, `position` and `yaw` are ignored and the expected pose is read from the scene's
  // start point instead.
  bool fromStartPoint;
  Vec3 position;
  float yaw;
  int environment;  ///< episode 3: the element shown
};

void PrintTo(const SetUpCase& c, std::ostream* os) {
  *os << "episode " << c.episode << " mission " << c.mission;
}

// Missions already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MissionSetUp : public Missions, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(MissionSetUp, PlacesThePlayerCountsTheEnemiesAndShowsTheGroup) {
  const SetUpCase& c = GetParam();
  // Set to manual fire before the scene loads, so that finding 1 afterwards proves the set-up
  // wrote the key.
  m.set(keys::Fire, 0);
  ASSERT_TRUE(m.play(c.episode, c.mission));
  game_manager& gm = m.gm();
  EXPECT_EQ(MissionStatics::count, c.enemies);
  EXPECT_EQ(MissionStatics::remenemy, c.enemies);
  // The counter comes from the table and the soldiers from the scene; if the two disagreed, the
  // mission could never be cleared or would clear too early.
  EXPECT_EQ(m.soldiers().size(), static_cast<std::size_t>(c.enemies));

  GameObject& player = *gm.player;
  Vec3 want = c.position;
  float yaw = c.yaw;
  if (c.fromStartPoint) {
    // Index 2 fits because the cases that use a start point are both mission 17, and 17 - 15 = 2.
    // A case with another mission above 14 would need its own index here.
    GameObject& sp = *gm.spawnsPoints.at(2);
    want = sp.position();
    yaw = sp.eulerAngles().y;
  }
  // One frame of gravity may have moved the rig down a little; the ground plan is exact.
  EXPECT_NEAR(player.position().x, want.x, 1e-3);
  EXPECT_NEAR(player.position().z, want.z, 1e-3);
  EXPECT_NEAR(player.position().y, want.y, 0.1);
  // Directions are compared instead of angles because a yaw may exceed a full turn: 440.1 and 80.1
  // degrees face the same way but differ as numbers.
  const Vec3 f = player.forward();
  const float r = yaw * kDegToRad;
  EXPECT_NEAR(f.x, std::sin(r), 1e-3);
  EXPECT_NEAR(f.z, std::cos(r), 1e-3);

  // Episodes 2 and 3 both keep their soldier groups in levels_2; each scene has its own
  // controller, so the two never share a list.
  const auto& groups = c.episode == 1 ? gm.levels : gm.levels_2;
  for (std::size_t k = 0; k < groups.size(); ++k)
    EXPECT_EQ(shown(groups[k]), static_cast<int>(k) == c.mission) << "group " << k;
  // A value of -1 skips the check for episodes without environments. Otherwise exactly one of the
  // two elements must be active, so a scene showing both would fail.
  if (c.environment >= 0) {
    EXPECT_EQ(gm.environemnt.at(0)->activeSelf(), c.environment == 0);
    EXPECT_EQ(gm.environemnt.at(1)->activeSelf(), c.environment == 1);
  }
  // Every mission starts in automatic fire, whatever the last one left.
  EXPECT_EQ(m.get(keys::Fire), 1);
  EXPECT_TRUE(shown(gm.Auto));
  EXPECT_FALSE(shown(gm.Manual));
  EXPECT_EQ(MissionStatics::headShots, 0);
}

// The standing height of episodes 1 and 2 to the rig's settling (the y test allows 0.1).
constexpr float kStand = 0.48f;

// The rows cover a fixed start, yaws beyond a full turn, a start point in each of the first two
// episodes, a raised start at 1.2, and both environments of episode 3. The start point rows leave
// position and yaw empty because they are not read.
INSTANTIATE_TEST_SUITE_P(
    Tables, MissionSetUp,
    ::testing::Values(SetUpCase{1, 1, 5, false, {-69.1f, kStand, -17.1f}, 440.1f, -1},
                      SetUpCase{1, 3, 6, false, {-4.2f, kStand, 67}, 624.5f, -1},
                      SetUpCase{1, 17, 14, true, {}, 0, -1},
                      SetUpCase{2, 2, 6, false, {39.9f, 1.2f, 39.5f}, 241.1f, -1},
                      SetUpCase{2, 17, 14, true, {}, 0, -1},
                      SetUpCase{3, 5, 7, false, {-25.53515f, 8.782999f, 55.20449f}, -75, 1},
                      SetUpCase{3, 8, 9, false, {33.03338f, 3.359998f, 21.77137f}, -50.194f, 0}));

TEST_F(Missions, AMissionWithoutARowKeepsTheCountAndThePlayerAndShowsNoGroup) {
  // Played only for what it leaves behind: mission 3 sets the static count to 6, the number
  // expected again further down.
  ASSERT_TRUE(m.play(1, 3));
  // "episode" 0 places nobody: the rig stands where the scene puts it.
  m.set(keys::episode, 0);
  ASSERT_TRUE(m.loadMission("episode1"));
  const Vec3 scenePlace = m.gm().player->position();
  // Missions run from 0 to 19, so 20 is the first number without a row.
  ASSERT_TRUE(m.play(1, 20));
  // The count is static and survives the scene load, so without a row it still holds the 6 of the
  // mission played first.
  EXPECT_EQ(MissionStatics::count, 6);
  EXPECT_EQ(MissionStatics::remenemy, 6);
  EXPECT_NEAR(m.gm().player->position().x, scenePlace.x, 1e-3);
  EXPECT_NEAR(m.gm().player->position().z, scenePlace.z, 1e-3);
  for (auto& g : m.gm().levels) EXPECT_FALSE(shown(g));
}

TEST_F(Missions, HeadShotsRestartAtZeroForEveryMissionIncludingARestart) {
  ASSERT_TRUE(m.play(1, 0));
  MissionStatics::headShots = 3;
  m.gm().Restart();
  // The restart is only requested by the call above; the frames give the new scene time to load
  // and run its start, where the number is reset.
  m.step(2);
  EXPECT_EQ(MissionStatics::headShots, 0);
}

// ---- Scene start: banners ----

TEST_F(Missions, SceneStartHidesTheBannersByHowTheMissionWasEntered) {
  m.run(2.5);  // the splash has shown its two top banners
  // Reading the ad records also empties them, so this call drops what the splash did and the next
  // read holds only the mission's own calls.
  m.ads();
  ASSERT_TRUE(m.play(1, 0));
  // Collects the slots in the order they were hidden, so comparing the vectors checks the order as
  // well as the set.
  auto hides = [](const std::vector<AdRecord>& ads) {
    std::vector<int> slots;
    for (auto& r : ads)
      if (r.sdk == AdSdk::Banner && r.op == AdOp::Hide) slots.push_back(r.slot);
    return slots;
  };
  auto fromMenu = m.ads();
  // Coming from the menu, only slots 1 and 2 are hidden. Slot 3 joins them after a restart, when
  // the fail panel may have left its banner up.
  EXPECT_EQ(hides(fromMenu), (std::vector<int>{1, 2}));
  EXPECT_EQ(bannerRequests(fromMenu, 1), 1);
  EXPECT_FALSE(MissionStatics::isAds);

  m.gm().fail();  // asks for slot 3 as well
  m.ads();
  m.gm().Restart();
  // Restart raises the flag and the next scene start reads it and lowers it again. If it stayed
  // up, a later entry from the menu would be treated as a restart.
  EXPECT_TRUE(MissionStatics::isAds);
  m.step(2);
  auto restarted = m.ads();
  EXPECT_EQ(hides(restarted), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(bannerRequests(restarted, 1), 1);
  EXPECT_FALSE(MissionStatics::isAds);
}

// ---- Countdown ----

TEST_F(Missions, TheTimerLabelShowsTheCountdownOfThePreviousFrame) {
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  const float dt = 1.0f / 60.0f;
  struct Row {
    float timer;
    const char* label;
  };
  for (Row r : {Row{90.5f, "01:30"}, Row{59.9f, "00:59"}, Row{600.2f, "10:00"}}) {
    // One frame is added because the first step takes it off again: 90.5 + 1/60 comes down to
    // 90.5, that is 1 minute 30, and the second step prints 01:30. Parts of a second are cut, not
    // rounded, so 59.9 gives 00:59. Each row's label differs from the one before, which the
    // not-equal check after the first step relies on.
    gm.Timer = r.timer + dt;
    m.step();
    EXPECT_NE(text(gm.TimerBar), r.label) << "the label lags one frame";
    m.step();
    EXPECT_EQ(text(gm.TimerBar), r.label) << r.timer;
  }
  EXPECT_EQ(gm.minutes, 10);
}

TEST_F(Missions, TimeOutFailsOnceAndAsksForTheAdsOnce) {
  // With mode 3 selected, the analytics names expected below begin with M3.
  m.set(keys::SelectedMode, 3);
  ASSERT_TRUE(m.play(1, 2));
  game_manager& gm = m.gm();
  // Both records are emptied here so that the counts below cover the time-out alone.
  m.ads();
  m.analytics();
  gm.Timer = 0;
  m.step();
  EXPECT_TRUE(shown(gm.level_fail));
  EXPECT_FALSE(shown(gm.game_play));
  // The clock must stop at 0 and not run on below it.
  EXPECT_EQ(gm.Timer, 0);
  const auto first = m.ads();
  EXPECT_EQ(bannerRequests(first, 1), 1);
  EXPECT_EQ(bannerRequests(first, 2), 1);
  EXPECT_EQ(bannerRequests(first, 3), 1);
  // The clock stays at 0 for these two seconds, so a fail that was triggered again each frame
  // would show up as more ad calls and more fail events.
  m.run(2);
  EXPECT_EQ(adCalls(m.ads()), 0);
  int fails = 0;
  for (auto& e : m.analytics()) fails += e.name == "M3_Level_Fail";
  EXPECT_EQ(fails, 1);
  // The enemies still standing vanish with the fail.
  for (SoldierHealth* s : m.soldiers()) EXPECT_FALSE(s->gameObject().activeInHierarchy());
}

TEST_F(Missions, FailAndPausePanelsShowHeadShotAndKillPoints) {
  ASSERT_TRUE(m.play(1, 2));
  game_manager& gm = m.gm();
  // The mission has 6 enemies, so 2 remaining means 4 kills and 400 points; one head shot in
  // `counter` adds 100, for 500 in all. The values are set directly and no soldier has to die.
  MissionStatics::remenemy = 2;
  gm.counter = 1;
  gm.paused_game();
  EXPECT_EQ(m.world().time().timeScale, 0);
  EXPECT_TRUE(shown(gm.pause_screen));
  // Fatal, since the next lines index the three labels.
  ASSERT_EQ(gm.pause_text.size(), 3u);
  EXPECT_EQ(text(gm.pause_text[0]), "100");
  EXPECT_EQ(text(gm.pause_text[1]), "400");
  EXPECT_EQ(text(gm.pause_text[2]), "500");
  gm.resume_game();
  EXPECT_EQ(m.world().time().timeScale, 1);
  EXPECT_FALSE(shown(gm.pause_screen));
  EXPECT_TRUE(shown(gm.game_play));
  EXPECT_TRUE(shown(gm.ui_canvas));
  EXPECT_FALSE(gm.FPSPlayerComponent->paused);
}

TEST_F(Missions, NoControlLeavesTheNextSceneFrozen) {
  // The time scale belongs to the world and is still 0 from the pause when the new scene loads, so
  // every way out of the mission has to restore it. Each of the three starts from a freshly paused
  // mission.
  for (auto leave : {&game_manager::Restart, &game_manager::home, &game_manager::restart_game}) {
    ASSERT_TRUE(m.play(1, 0));
    m.gm().paused_game();
    (m.gm().*leave)();
    m.run(2);
    EXPECT_EQ(m.world().time().timeScale, 1);
    EXPECT_NE(m.world().activeSceneName(), "");
  }
}

// ---- Deaths, the clear check and the clears ----

TEST_F(Missions, TheLastDeathClearsThreeSecondsLaterAndPausingHoldsIt) {
  m.set(keys::SelectedMode, 3);
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  auto soldiers = m.soldiers();
  ASSERT_EQ(soldiers.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) soldiers[i]->applyDamage(1000);
  EXPECT_EQ(MissionStatics::remenemy, 1);
  // Despite its name, isComplete is true while the clear has not been started and turns false when
  // the last death schedules it.
  EXPECT_TRUE(gm.isComplete);
  soldiers[3]->applyDamage(1000);
  EXPECT_EQ(MissionStatics::remenemy, 0);
  EXPECT_FALSE(gm.isComplete);
  m.run(1);
  // Pausing sets the time scale to 0, so the five seconds do not count towards the delay. One
  // second had passed before; 1.9 more make 2.9, still short of the three, and a further 0.2 make
  // 3.1.
  gm.paused_game();
  m.run(5);
  EXPECT_FALSE(shown(gm.clear_screen));
  gm.resume_game();
  m.run(1.9);
  EXPECT_FALSE(shown(gm.clear_screen));
  m.run(0.2);
  EXPECT_TRUE(shown(gm.clear_screen));
  int completes = 0;
  for (auto& e : m.analytics())
    if (e.name == "M3_Level_Complete") {
      ++completes;
      // The event carries the zero-based mission number as an int; std::get throws if the
      // parameter has another type, which also fails the test.
      EXPECT_EQ(std::get<int>(e.params.at("lvl")), 0);
    }
  EXPECT_EQ(completes, 1);
}

TEST_F(Missions, AClearedMissionDoesNotFailWhenTheClockRunsOut) {
  m.set(keys::SelectedMode, 3);
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  killAll();
  m.run(3.1);
  ASSERT_TRUE(shown(gm.clear_screen));
  // Three frames' worth of time, so the clock would run out early in the second that follows.
  gm.Timer = 0.05f;
  m.run(1);
  EXPECT_FALSE(shown(gm.level_fail));
  for (auto& e : m.analytics()) EXPECT_NE(e.name, "M3_Level_Fail");
}

TEST_F(Missions, EachSoldierCountsOnceAndEveryDeathCheckFiresItsListeners) {
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  SoldierHealth& s = *m.soldiers().front();
  auto* counter = s.gameObject().getComponent<NextEnemies>();
  ASSERT_NE(counter, nullptr);
  // A counting listener: each `head` call adds one to `counter` two seconds later.
  PersistentCall call;
  // The listener names its target by object, component and operation, the same way a scene file
  // wires one, so it also runs through the registered operation.
  call.target = &gm.gameObject();
  call.component = "game_manager";
  call.op = "head";
  counter->onDie.push_back(call);
  // The first hit kills and the other three land on a dead soldier. The remaining number drops
  // once, from 4 to 3, while the listener fires for all four hits.
  for (int i = 0; i < 4; ++i) s.applyDamage(1000);
  EXPECT_EQ(MissionStatics::remenemy, 3);
  // Just beyond the two-second delay of `head`, so all four additions have arrived.
  m.run(2.1);
  EXPECT_EQ(gm.counter, 4);
  ASSERT_TRUE(counter->temp);
  EXPECT_EQ(counter->temp->parent(), counter->ragdoll.get());
}

TEST_F(Missions, ADeathCountedAfterTheCountReachedZeroStartsNoClear) {
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  // Forces the count to 0 while all four soldiers live, so the next death takes it to -1. The
  // clear check wants exactly 0 and therefore does not start a clear.
  MissionStatics::remenemy = 0;
  m.soldiers().front()->applyDamage(1000);
  EXPECT_EQ(MissionStatics::remenemy, -1);
  EXPECT_TRUE(gm.isComplete);
  m.step();
  // The next frame brings the number back up to 0 before it is displayed. That correction must not
  // look like a last death, which the long wait below confirms.
  EXPECT_EQ(MissionStatics::remenemy, 0);
  EXPECT_EQ(text(gm.enemy_no), "0");
  m.run(3.5);
  EXPECT_FALSE(shown(gm.clear_screen));
}

TEST_F(Missions, EpisodeOneFirstClearPaysAndFlushes) {
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  auto soldiers = m.soldiers();
  // Damage of 1 is applied to the head box itself, because each hit there counts as a head shot
  // whether or not it kills.
  for (int i = 0; i < 2; ++i) m.headBox(*soldiers[0])->applyDamage(1);
  m.step(2);
  EXPECT_EQ(MissionStatics::headShots, 2);
  EXPECT_TRUE(shown(m.headBox(*soldiers[0])->headshot));
  killAll();
  gm.die();  // a second report of the last death starts no second clear
  m.run(3.1);
  ASSERT_TRUE(shown(gm.clear_screen));
  EXPECT_FALSE(m.headBox(*soldiers[0])->headshot->activeSelf());
  EXPECT_EQ(m.get(keys::level_load), 1);
  EXPECT_EQ(m.get(keys::level_clear), 1);
  // 400 for the mission and 100 for each of the two head shots. A second clear started by the
  // extra die() would show up here as a larger balance.
  EXPECT_EQ(m.get(keys::Dollars), 600);
  // Nothing may be left waiting to be written, so the reward and the progress are already stored
  // if the application ends on this screen.
  EXPECT_EQ(m.prefs().pendingCount(), 0u);
  EXPECT_EQ(text(gm.enemycounttext), "400");
  EXPECT_EQ(text(gm.HeadShottext), "200");
  EXPECT_EQ(text(gm.totalreward), "600");
}

TEST_F(Missions, AReplayChangesNoKey) {
  // Mission 5 lies below the 9 already cleared, which makes this a replay. In episode 1 even the
  // two head shots then pay nothing, unlike a replay in episode 3.
  m.set(keys::level_clear, 9);
  m.set(keys::level_load, 9);
  m.set(keys::Dollars, 50);
  ASSERT_TRUE(m.play(1, 5));
  MissionStatics::headShots = 2;
  // Calling the clear directly skips the kills and the three-second wait; only its effect on the
  // keys matters here.
  m.gm().level_clear();
  EXPECT_EQ(m.get(keys::level_clear), 9);
  EXPECT_EQ(m.get(keys::level_load), 9);
  EXPECT_EQ(m.get(keys::Dollars), 50);
}

struct RewardCase {
  int episode;
  int mission;
  // The mission's own reward; the test adds 100 for the one head shot it sets.
  int coins;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << "episode " << c.episode << " mission " << c.mission;
}

class FirstClearReward : public Missions, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(FirstClearReward, PaysItsEpisodesTable) {
  const RewardCase& c = GetParam();
  const SavedKey& cleared = c.episode == 1 ? keys::level_clear : keys::level_clear_2;
  // A clear counts as the first when the cleared number equals the mission being played, so the
  // key is set to the mission itself.
  m.set(cleared, c.mission);
  ASSERT_TRUE(m.play(c.episode, c.mission));
  MissionStatics::headShots = 1;
  if (c.episode == 1)
    m.gm().level_clear();
  else
    m.gm().level_clear_episode2();
  EXPECT_EQ(m.get(keys::Dollars), c.coins + 100);
  EXPECT_EQ(m.get(cleared), c.mission + 1);
}

// The same mission pays differently in the two episodes, for example 1300 and 1200 for mission 13,
// so a clear that read the other episode's rewards would fail here.
INSTANTIATE_TEST_SUITE_P(Tables, FirstClearReward,
                         ::testing::Values(RewardCase{1, 1, 500}, RewardCase{1, 13, 1300},
                                           RewardCase{2, 13, 1200}, RewardCase{1, 15, 1400},
                                           RewardCase{2, 15, 1300}, RewardCase{1, 17, 1500},
                                           RewardCase{2, 17, 1400}, RewardCase{2, 18, 1500}));

TEST_F(Missions, TheFinalMissionOpensEpisodeTwoAndPaysOnEveryClear) {
  // The cleared number stops at 19, so mission 19 looks like a first clear each time. Every round
  // pays 1500 plus 200 for two head shots: 1700 after the first and 3400 after the second.
  m.set(keys::level_clear, 19);
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(m.play(1, 19));
    MissionStatics::headShots = 2;
    m.gm().level_clear();
    EXPECT_EQ(m.get(keys::level_load), 20);
    EXPECT_EQ(m.get(keys::level_clear), 19);
    EXPECT_EQ(m.get(keys::Episode2), 2);
    EXPECT_EQ(m.get(keys::Dollars), round * 1700);
    m.step();
    // The final mission goes straight to the menu in the next frame, without a clear screen or the
    // wait of the next control.
    EXPECT_EQ(m.world().activeSceneName(), "main_menu");
  }
}

TEST_F(Missions, EpisodeThreeShowsTheGiftsPanelThenClearsFromItsControl) {
  ASSERT_TRUE(m.play(3, 9));
  // Set after the scene has started, which works because the key is read when the mission is
  // cleared.
  m.set(keys::level_clear_3, 9);
  game_manager& gm = m.gm();
  killAll();
  // The gifts panel follows the last death by the same three seconds: nothing at 2.9, shown at
  // 3.1.
  m.run(2.9);
  EXPECT_FALSE(shown(gm.giftspanel));
  m.run(0.2);
  ASSERT_TRUE(shown(gm.giftspanel));
  EXPECT_FALSE(shown(gm.clear_screen_2));
  // This is what the panel's control calls. Progress and pay happen only here, so the panel alone
  // changes no key.
  gm.level_clear_episode3();
  EXPECT_FALSE(shown(gm.giftspanel));
  EXPECT_TRUE(shown(gm.clear_screen_2));
  EXPECT_EQ(m.get(keys::level_clear_3), 10);
  EXPECT_EQ(m.get(keys::level_load_ep_3), 10);
  EXPECT_EQ(m.get(keys::Dollars), 1300);
  EXPECT_EQ(text(gm.giftstext), "400");
  EXPECT_EQ(m.prefs().pendingCount(), 0u);

  // A replay pays the head shots only.
  ASSERT_TRUE(m.play(3, 9));
  MissionStatics::headShots = 1;
  m.gm().level_clear_episode3();
  EXPECT_EQ(m.get(keys::Dollars), 1400);
  EXPECT_EQ(m.get(keys::level_clear_3), 10);
}

TEST_F(Missions, DoublingCoinsPaysTheRewardAgainOnce) {
  ASSERT_TRUE(m.play(3, 0));
  game_manager& gm = m.gm();
  MissionStatics::headShots = 1;
  gm.level_clear_episode3();
  // The mission's 650 and 100 for the head shot. Doubling then adds the whole 750 again, head shot
  // included, which makes 1500.
  EXPECT_EQ(m.get(keys::Dollars), 750);
  gm.DoublingCoins();
  EXPECT_EQ(m.get(keys::Dollars), 1500);
  EXPECT_EQ(text(gm.totalreward), "1500");
  // Hiding the button is what keeps the reward from being doubled a second time.
  EXPECT_FALSE(shown(gm.RewardedBtn));
}

// Rewards near the top of the balance stop there instead of wrapping to a large debt; below it
// they are exact.
struct TopOfBalanceCase {
  const char* name;
  int episode;
  int mission;
  int dollars;
  int headShots;
  bool doubled;  // the doubling video after the clear
  // The expected balance. 2147483647 is the largest 32-bit signed value, and one coin more would
  // wrap to a negative balance.
  int after;
  const char* headShotText;
};

void PrintTo(const TopOfBalanceCase& c, std::ostream* os) {
  *os << c.name;
}

class TopOfBalance : public Missions, public ::testing::WithParamInterface<TopOfBalanceCase> {};

TEST_P(TopOfBalance, ClearRewardsSaturate) {
  const TopOfBalanceCase& c = GetParam();
  const SavedKey& cleared = c.episode == 1   ? keys::level_clear
                            : c.episode == 2 ? keys::level_clear_2
                                             : keys::level_clear_3;
  // Makes the clear a first one, so the full reward is added to a balance already close to the
  // limit.
  m.set(cleared, c.mission);
  m.set(keys::Dollars, c.dollars);
  ASSERT_TRUE(m.play(c.episode, c.mission));
  MissionStatics::headShots = c.headShots;
  game_manager& gm = m.gm();
  if (c.episode == 1)
    gm.level_clear();
  else if (c.episode == 2)
    gm.level_clear_episode2();
  else
    gm.level_clear_episode3();
  if (c.doubled) gm.DoublingCoins();
  EXPECT_EQ(m.get(keys::Dollars), c.after);
  EXPECT_EQ(text(gm.HeadShottext), c.headShotText);
  // The cleared number still advances when the coins are capped. It stops at 10 in episode 3 and
  // at 19 in the others, so clearing mission 19 leaves it at 19.
  EXPECT_EQ(m.get(cleared), std::min(c.mission + 1, c.episode == 3 ? 10 : 19));
}

// The exact cases end right on the limit: 2147483047 + 500 + 100, and 2147482147 + 750 + 750. The
// near cases would pass it: 2147483000 + 700 is 53 too many, and 2147482500 takes the first 750
// but not the second. With 30000000 head shots the product, 3000000000, is itself too large, so
// the multiplication has to be capped before its result is added or shown.
INSTANTIATE_TEST_SUITE_P(
    Clears, TopOfBalance,
    ::testing::Values(
        // Mission 1 pays 500, plus 100 a head shot.
        TopOfBalanceCase{"exact_below_the_top", 1, 1, 2147483047, 1, false, 2147483647, "100"},
        TopOfBalanceCase{"first_clear_near_the_top", 1, 1, 2147483000, 2, false, 2147483647, "200"},
        TopOfBalanceCase{"final_mission_at_the_top", 1, 19, 2147483647, 0, false, 2147483647, "0"},
        TopOfBalanceCase{"episode_2_near_the_top", 2, 18, 2147482600, 0, false, 2147483647, "0"},
        TopOfBalanceCase{"head_shots_beyond_the_limit", 1, 1, 0, 30000000, false, 2147483647,
                         "2147483647"},
        // Episode 3's mission 0 pays 750 with one head shot, and the video pays it again.
        TopOfBalanceCase{"episode_3_near_the_top", 3, 0, 2147483000, 1, false, 2147483647, "100"},
        TopOfBalanceCase{"doubling_exact", 3, 0, 2147482147, 1, true, 2147483647, "100"},
        TopOfBalanceCase{"doubling_near_the_top", 3, 0, 2147482500, 1, true, 2147483647, "100"}),
    [](const ::testing::TestParamInfo<TopOfBalanceCase>& i) { return std::string(i.param.name); });

TEST_F(Missions, NextLeadsBackToTheRightMissionList) {
  ASSERT_TRUE(m.play(1, 4));
  m.gm().Next_level();
  EXPECT_EQ(m.get(keys::nextlevel_load), 5);
  EXPECT_TRUE(shown(m.gm().loading_pannel));
  EXPECT_TRUE(MissionStatics::lvlselection1);
  // The menu loads four seconds after the control, while the loading panel is up: 3.9 is still too
  // early and 4.1 is past it.
  m.run(3.9);
  EXPECT_NE(m.world().activeSceneName(), "main_menu");
  m.run(0.2);
  EXPECT_EQ(m.world().activeSceneName(), "main_menu");
  EXPECT_FALSE(MenuReturnFlags::isNext);
  // The menu needs one frame of its own to read the return flags and choose its page.
  m.step();
  EXPECT_EQ(menu_manger::menu_number, 6) << "the menu reopens episode 1's list";

  struct Last {
    int episode;
    int mission;
    void (game_manager::*next)();
    // The flag this control must raise; the sum taken below makes sure that neither of the other
    // two is raised with it.
    bool* opens;
    int listPage;  ///< the menu page of the mission list it opens
  };
  // After an episode's last mission the next list opens: episode 1 leads to page 7, episode 2 to
  // page 8, and episode 3 returns to the first list on page 6.
  for (Last l : {Last{1, 19, &game_manager::Next_level, &MissionStatics::lvlselectin2, 7},
                 Last{2, 19, &game_manager::Next_level_2, &MissionStatics::lvlselectin3, 8},
                 Last{3, 9, &game_manager::Next_level_3, &MissionStatics::lvlselection1, 6}}) {
    // The list flags are static, so one left over from an earlier round would spoil the count of
    // open lists.
    resetMissionStatics();
    ASSERT_TRUE(m.play(l.episode, l.mission));
    EXPECT_FALSE(MenuReturnFlags::isNext);
    (m.gm().*l.next)();
    EXPECT_TRUE(MenuReturnFlags::isNext);
    EXPECT_TRUE(*l.opens);
    const int open =
        MissionStatics::lvlselection1 + MissionStatics::lvlselectin2 + MissionStatics::lvlselectin3;
    EXPECT_EQ(open, 1) << "episode " << l.episode;
    // Two frames are enough here: after a last mission the menu loads without the four-second
    // wait.
    m.step(2);
    EXPECT_EQ(m.world().activeSceneName(), "main_menu") << "episode " << l.episode;
    EXPECT_EQ(menu_manger::menu_number, l.listPage) << "the menu opens the next episode's list";
  }
}

// ---- The player's damage and death ----

TEST_F(Missions, PlayerDamageLowersTheBarAndAnEmptyBarEndsThePlayer) {
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  PlayerCharacter& p = *gm.FPSPlayerComponent;
  p.ApplyDamage(50);
  // The bar is a fraction of 100 hit points. Two halves subtract exactly in binary, which is why
  // the next hit can be compared with 0 without a tolerance.
  EXPECT_FLOAT_EQ(gm.health->fillAmount, 0.5f);
  p.ApplyDamage(50);
  EXPECT_EQ(gm.health->fillAmount, 0);
  EXPECT_TRUE(p.dead());
  // The fail panel follows the death by three seconds, so it is checked on both sides of that
  // moment.
  m.run(2.9);
  EXPECT_FALSE(shown(gm.level_fail));
  m.run(0.2);
  EXPECT_TRUE(shown(gm.level_fail));
  EXPECT_TRUE(p.paused);
}

TEST_F(Missions, TheBarFollowsOnlyAcceptedDamage) {
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  PlayerCharacter& p = *gm.FPSPlayerComponent;
  // Damage refused by the player must not reach the bar, or the bar would drift from the hit
  // points.
  p.invulnerable = true;
  p.ApplyDamage(30);
  EXPECT_EQ(gm.health->fillAmount, 1);
  p.invulnerable = false;
  // Together exactly 100 hit points, but 0.4 and 0.2 have no exact binary form, so the bar
  // collects a rounding error that the hit points do not.
  for (float d : {40.0f, 40.0f, 20.0f}) p.ApplyDamage(d);
  // Single precision leaves the bar a hair above 0: the hit points alone end the player.
  EXPECT_GT(gm.health->fillAmount, 0);
  EXPECT_LT(gm.health->fillAmount, 1e-5);
  EXPECT_TRUE(p.dead());
}

TEST_F(Missions, SurvivalDamageEndsThePlayerOnAnEmptyBar) {
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  PlayerCharacter& p = *gm.FPSPlayerComponent;
  // Only the bar is emptied; the hit points stay full, so the end that follows comes from the
  // survival damage finding an empty bar.
  gm.health->fillAmount = 0;
  p.applyThirstDamage();  // the fail comes at once
  EXPECT_TRUE(shown(gm.level_fail));

  // A second mission is needed because the first has already failed. The player and the controller
  // are fetched again, as the load replaced the scene's objects.
  ASSERT_TRUE(m.play(1, 0));
  PlayerCharacter& q = *m.gm().FPSPlayerComponent;
  m.gm().health->fillAmount = 0;
  q.applyStarvationDamage();  // "Die": the fail follows 3 seconds later
  EXPECT_TRUE(q.dead());
  EXPECT_FALSE(shown(m.gm().level_fail));
  m.run(3.1);
  EXPECT_TRUE(shown(m.gm().level_fail));
}

// ---- The player framework's own soldier ----

TEST_F(Missions, ASimpleSoldiersDeathAsksTheClearCheckAndItsHeadShotsCountWhenClose) {
  ASSERT_TRUE(m.play(1, 0));
  game_manager& gm = m.gm();
  GameObject* tpl = m.world().prefab("prefabs/simple_soldier.json");
  ASSERT_NE(tpl, nullptr);
  // The soldiers are placed relative to the player, but the range of each shot depends only on the
  // attacker position given in the damage.
  const Vec3 at = gm.player->position() + Vec3{0, 0, 3};
  struct Shot {
    float distance;
    bool explosion;
    int counted;
  };
  // The three shots place the limit between 14 and 16 units and show that an explosion never
  // counts as a head shot, even at 5.
  for (Shot shot : {Shot{14, false, 1}, Shot{16, false, 0}, Shot{5, true, 0}}) {
    GameObject* s = m.world().instantiate(*tpl, at, Quat{});
    // Gives the new soldier a frame to start before it is hit.
    m.step();
    gm.counter = 0;
    DamageInfo d;
    d.amount = 1000;
    d.explosion = shot.explosion;
    GameObject* head = s->find("Head");
    d.attackerPosition = head->position() + Vec3{shot.distance, 0, 0};
    head->getComponent<BodyPart>()->applyDamage(d);
    // The count rises two seconds after the head shot, so a shorter run would read 0 for every
    // case.
    m.run(2.1);
    EXPECT_EQ(gm.counter, shot.counted) << shot.distance << (shot.explosion ? " explosion" : "");
  }
  // Its death reaches the clear check: with no enemy left the clear starts.
  MissionStatics::remenemy = 0;
  GameObject* s = m.world().instantiate(*tpl, at, Quat{});
  m.step();
  s->getComponent<SimpleSoldier>()->ApplyDamage(1000);
  EXPECT_FALSE(gm.isComplete);
  // The clear only has to be scheduled, so the test does not wait for it to run.
  EXPECT_TRUE(gm.isInvoking("level_clear"));
}

TEST_F(Missions, ASoldierWithoutACounterCountsNothing) {
  ASSERT_TRUE(m.world().loadScene("arena"));
  m.step();
  // An arbitrary number that must survive: these soldiers have no NextEnemies component, so their
  // deaths have no way to lower it.
  MissionStatics::remenemy = 5;
  std::vector<SoldierHealth*> soldiers;
  m.world().findObjectsOfType(soldiers);
  ASSERT_FALSE(soldiers.empty());
  for (int i = 0; i < 3; ++i) soldiers.front()->applyDamage(1000);
  m.step();
  EXPECT_EQ(MissionStatics::remenemy, 5);
}

// ---- The last-enemy freeze and the sniper's kill shot ----

TEST_F(Missions, TheKillShotFreezesEverySoldierAndANewSceneClearsIt) {
  ASSERT_TRUE(m.play(3, 1));
  WeaponHookState::isLastEnim = true;
  // The soldiers notice the static flag in their own update and switch off their AI. If it
  // outlived the scene, the next mission would begin with every soldier frozen.
  m.step(2);
  for (SoldierHealth* s : m.soldiers())
    EXPECT_FALSE(s->gameObject().getComponent<SoldierAI>()->enabled());
  ASSERT_TRUE(m.play(3, 1));
  EXPECT_FALSE(WeaponHookState::isLastEnim);
}

// ---- The weapon's aim and impact hooks ----

class WeaponHooks : public Missions {
 protected:
  /// The weapon in the player's hands once the loadout switch is over.
  HandWeapon& ready(int episode, int mission) {
    EXPECT_TRUE(m.play(episode, mission));
    // Long enough for the switch to the mission's loadout to end; earlier, weaponInHand might
    // still change.
    m.run(2.5);
    PlayerWeapons* roster = m.world().findObjectOfType<PlayerWeapons>();
    return *roster->weaponInHand;
  }
  static GameObject* torso(SoldierHealth& s) {
    GameObject* o = s.gameObject().find("Body/Torso");
    // Falls back to the soldier itself when its model has no such path, so the aim always has a
    // target.
    return o ? o : &s.gameObject();
  }
};

TEST_F(WeaponHooks, AimingAtALivingEnemyRaisesTheFirstLessonsSignalOnce) {
  // Undoes the fixture's setting for this one lesson, before ready() loads the mission.
  m.set(keys::Tutorials1, 0);
  HandWeapon& w = ready(1, 0);
  ASSERT_FALSE(WeaponHookState::level_1);
  SoldierHealth& target = *m.soldiers().front();
  // Set after the load because every mission start switches to automatic fire, which would shoot
  // the target while the aim rests on it.
  m.set(keys::Fire, 0);
  ASSERT_TRUE(m.aimAt(*torso(target)));
  m.step();
  EXPECT_TRUE(WeaponHookState::level_1);
  // `chk` is the weapon's own mark that it has raised the signal; it is what keeps the static flag
  // down after the lesson lowers it.
  EXPECT_TRUE(WeaponHookState::of(w)->chk);
  // Lowered by the lesson, it stays down: this weapon has raised its signal.
  WeaponHookState::level_1 = false;
  m.aimAt(*torso(target));
  m.step();
  EXPECT_FALSE(WeaponHookState::level_1);
}

TEST_F(WeaponHooks, AutomaticFireShootsWhileTheAimRestsOnALivingEnemy) {
  HandWeapon& w = ready(1, 1);
  SoldierHealth& target = *m.soldiers().front();
  for (int fire : {0, 1}) {
    m.set(keys::Fire, fire);
    w.bulletsLeft = w.bulletsPerClip;
    const int before = w.bulletsLeft;
    for (int i = 0; i < 10; ++i) {
      // Aims again every frame, as the soldier and the view may move between steps.
      m.aimAt(*torso(target));
      m.step();
    }
    if (fire) {
      EXPECT_LT(w.bulletsLeft, before);
    } else {
      EXPECT_EQ(w.bulletsLeft, before);
    }
  }
  // A dead enemy's hit boxes draw no fire.
  target.applyDamage(1000);
  m.step();
  w.bulletsLeft = w.bulletsPerClip;
  // The fire key is still 1 from the last round of the loop, so only the target being dead can
  // hold the shots back.
  m.aimAt(*m.headBox(target)->gameObject().parent());
  m.step(5);
  EXPECT_EQ(w.bulletsLeft, w.bulletsPerClip);
}

TEST_F(WeaponHooks, TheSnipersShotOnTheLastEnemyHandsTheKillToTheRig) {
  ready(3, 0);
  PlayerHooks& hooks = *m.world().service<PlayerHooks>();
  HandWeapon* sniper = nullptr;
  std::vector<HandWeapon*> weapons;
  m.world().findObjectsOfType(weapons, true);
  for (HandWeapon* w : weapons)
    if (WeaponHookState::of(*w)->GunIsSniper) sniper = w;
  ASSERT_NE(sniper, nullptr);
  GameObject& rig = m.world().createObject("TestRig");
  rig.setActive(false);
  // Replaces the weapon's rig with an empty inactive object, so its activation can be seen without
  // the real kill-shot sequence running.
  WeaponHookState::of(*sniper)->SlomoBullet = &rig;

  // Calls the impact hook directly with a made-up hit on the head box. A true result means the
  // hook has taken over the shot, and false leaves the damage to the weapon.
  auto shoot = [&](SoldierHealth& s) {
    EnemyHitBox* box = m.headBox(s);
    RaycastHit hit;
    hit.object = &box->gameObject();
    hit.point = hit.object->position();
    return PlayerHookPoints::fire(hooks.weaponImpact, *sniper, hit, box);
  };
  killAllBut(2);
  ASSERT_EQ(MissionStatics::remenemy, 2);
  // Taken after the first kills and indexed from the end, because killAllBut() spares the last
  // soldiers of the list: size - 2 and the back are the two still alive.
  auto left = m.soldiers();
  EXPECT_FALSE(shoot(*left[left.size() - 2])) << "with two left the shot damages as usual";
  EXPECT_FALSE(rig.activeSelf());
  left[left.size() - 2]->applyDamage(1000);
  ASSERT_EQ(MissionStatics::remenemy, 1);
  SoldierHealth& last = *left.back();
  EXPECT_TRUE(shoot(last));
  EXPECT_TRUE(rig.activeSelf());
  EXPECT_TRUE(WeaponHookState::isLastEnim);
  EXPECT_FALSE(sniper->ejectShells);
  // The hook itself must not hurt the target; the kill is left to the rig it has just switched on.
  EXPECT_GT(last.health, 0);
  if (Animator* a = m.headBox(last)->gameObject().parent()->getComponent<Animator>()) {
    EXPECT_FALSE(a->enabled());
  }

  // Without a rig the last enemy takes the shot like any other.
  WeaponHookState::of(*sniper)->SlomoBullet = nullptr;
  EXPECT_FALSE(shoot(last));
}

}  // namespace
}  // namespace sl::test
