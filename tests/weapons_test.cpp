// requires: sl_game
// The game's fields on the framework's weapon: they come with every HandWeapon, are set and read
// under HandWeapon's name, survive copies once, and the weapon-start reaction clears the kill
// shot.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "physics/physics.h"
#include "player/character_motor.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "player/player_hooks.h"
#include "player/register_player_types.h"
#include "player/weapon_aim.h"
#include "progress/saved_keys.h"
#include "soldiers/soldier_types.h"
#include "store/pref_store.h"
#include "support/test_support.h"
#include "weapons/player_weapons.h"
#include "weapons/weapon_hook_state.h"

namespace sl::test {
namespace {

// Builds small worlds from JSON scenes and drives weapons in them, first a single gun with its
// attached game fields, then a ten-slot player rig. A test loads a scene, calls the weapon code or
// presses an action, steps the world by fixed amounts and compares the weapon shown, the recorded
// state or the log. Types are registered before the world is made, and services are set before the
// scene loads. The world keeps raw pointers to the fixtures' hooks, preferences and physics, so
// each TearDown destroys it first. Most roster checks depend on the level's age, because switches
// behave differently before one second, before two and after.
class WeaponFields : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override {
    // The flag is static and outlives any world, so a value left by an earlier test would
    // otherwise carry over into this one.
    WeaponHookState::isLastEnim = false;
    registerPhysicsTypes(registry);
    registerSoldierTypes(registry);
    registerPlayerTypes(registry);
    registerWeaponTypes(registry);
    // The reactions are attached to the hooks object, which reaches the world only in load().
    // AWeaponStartClearsTheKillShot depends on this call.
    connectWeaponReactions(hooks);
  }
  // Members of this class are destroyed before those of its WorldFixture base, so without this
  // reset the world would outlive the hooks it points to.
  void TearDown() override { world.reset(); }

  // Splices the component JSON into the object "Gun" and returns false when the scene is refused,
  // so that tests can check rejected scenes as well as good ones. "Rig" is there as an inactive
  // object for reference fields to name.
  bool load(const std::string& gunComponents) {
    writeScenes({{"s", R"({"objects": [{"name": "Rig", "active": false},
      {"name": "Gun", "components": [)" +
                           gunComponents + "]}]}"}});
    make();
    // This has to sit between make(), which creates the world, and loadScene(), so that the hooks
    // are there when the gun's components come up.
    world->setService<PlayerHooks>(&hooks);
    if (!world->loadScene(0)) return false;
    frames(1);
    return true;
  }
  // Looks the gun up afresh and dereferences it unchecked, so it may be called only after load()
  // returned true.
  HandWeapon& gun() { return *world->findByPath("Gun")->getComponent<HandWeapon>(); }

  PlayerHooks hooks;
};

// The scene sets both fields on HandWeapon, yet they are found in the separate WeaponHookState
// component. The test then goes the other way, through the type registry, and last through a copy
// of the object.
TEST_F(WeaponFields, AreSetAndReadUnderTheWeaponsNameAndCopiedOnce) {
  ASSERT_TRUE(load(R"({"type": "HandWeapon", "GunIsSniper": true, "SlomoBullet": "Rig"})"))
      << log.lines().back();
  WeaponHookState* extra = WeaponHookState::of(gun());
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(extra->GunIsSniper);
  EXPECT_EQ(extra->SlomoBullet.get(), world->findByPath("Rig"));

  const TypeInfo& t = *registry.find("HandWeapon");
  EXPECT_EQ(t.field("GunIsSniper")->get(&gun()), true);
  // A reference reads back as an object holding the path, {"object": "Rig"}, although the scene
  // gave it as the plain string "Rig".
  EXPECT_EQ(t.field("SlomoBullet")->get(&gun()), (nlohmann::json{{"object", "Rig"}}));
  ASSERT_TRUE(t.field("level_1") && t.field("level_1")->isStatic);
  // set() hands back its error, so an empty result means the write was accepted.
  ASSERT_TRUE(t.field("chk")->set(&gun(), true, nullptr).empty());
  EXPECT_TRUE(extra->chk) << "the console's writes land in the game's component";

  GameObject* copy = world->instantiate(gun().gameObject());
  int extras = 0;
  // The comparison is by address of the type record and adds 0 or 1. A copy that both cloned the
  // component and had a new one added by its HandWeapon would count 2.
  for (auto& c : copy->components()) extras += &c->type() == registry.of<WeaponHookState>();
  EXPECT_EQ(extras, 1);
  EXPECT_TRUE(WeaponHookState::of(*copy->getComponent<HandWeapon>())->GunIsSniper);
}

// Both scenes must fail to load, each for its own reason: the first lists the attached component
// directly, the second gives a value to a field that exists only while the game runs. The log is
// shared by both loads, so each check looks for its own message.
TEST_F(WeaponFields, SceneFilesNameThemOnTheWeaponAndSetNoRunTimeState) {
  EXPECT_FALSE(load(R"({"type": "HandWeapon"}, {"type": "WeaponHookState"})"));
  EXPECT_TRUE(logged("WeaponHookState comes with HandWeapon"));
  EXPECT_FALSE(load(R"({"type": "HandWeapon", "chk": true})"));
  EXPECT_TRUE(logged("HandWeapon.chk is run-time state"));
}

TEST_F(WeaponFields, AWeaponStartClearsTheKillShot) {
  // Set after SetUp cleared it, so a false value at the end can only come from loading and running
  // the gun.
  WeaponHookState::isLastEnim = true;
  ASSERT_TRUE(load(R"({"type": "HandWeapon"})"));
  EXPECT_FALSE(WeaponHookState::isLastEnim);
}

// ------------------------------------------------------------------ the roster

// Slot contents of the test rig: what the loadout and the switch rules need to see.
struct SlotDef {
  // The name becomes both the object's name in the rig and the last part of its path in the weapon
  // order.
  const char* name;
  bool owned;
  int kind;  // 0 hands, 1 gun, 2 grenade
};
// The position in this array is the slot number used throughout the tests: 0 is the hands, 1 the
// pistol, 7 the rifle, 8 and 9 the two grenades. Slots 0, 1, 7 and 8 start owned. Reordering the
// entries would invalidate the expected numbers below.
constexpr SlotDef kSlots[] = {{"Hands", true, 0},   {"Pistol", true, 1}, {"Sniper", false, 1},
                              {"M4Gold", false, 1}, {"MP5", false, 1},   {"AK47", false, 1},
                              {"M4", false, 1},     {"Scarl", true, 1},  {"Frag", true, 2},
                              {"Stun", false, 2}};

// The prefix must match the nesting of objects written by rigPrefab(), since the roster finds its
// slots by these paths.
std::string weaponsPath(const char* name) {
  std::string p = "Player/CameraRoot/MainCamera/Weapons/";
  p += name;
  return p;
}

// The rig is a prefab, as the shipped one is: the scene's roster is a copy of its template.
std::string rigPrefab() {
  // Two lists grow side by side in one pass: the weapon objects themselves and the quoted paths
  // that put them in slot order.
  std::string weapons, order;
  for (const SlotDef& d : kSlots) {
    // A comma goes before every entry but the first. Testing one string is enough because both are
    // filled in the same round.
    if (!weapons.empty()) {
      weapons += ',';
      order += ',';
    }
    order += '"';
    order += weaponsPath(d.name);
    order += '"';
    weapons += R"({"name": ")";
    weapons += d.name;
    // Every slot starts inactive, so an active one shows that the roster raised it. The two rounds
    // of ammo matter for the throw test, where one throw must leave 1.
    weapons += R"(", "active": false, "position": [0, 0.1, 0], "components": [
      {"type": "HandWeapon", "ammo": 2, "maxAmmo": 9, "drawTime": 0, "dropObj": {"prefab": "prefabs/drop.json"}, "kind": )";
    weapons += std::to_string(d.kind);
    weapons += d.owned ? R"(, "haveWeapon": true)" : R"(, "haveWeapon": false)";
    // Only guns reload; hands and grenades are marked as non-reloading.
    weapons += d.kind == 1 ? R"(, "nonReloadWeapon": false)" : R"(, "nonReloadWeapon": true)";
    weapons += R"(}, {"type": "Animator"}]})";
  }
  std::string s = R"({"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
      {"type": "PlayerCharacter"}, {"type": "CharacterMotor"}, {"type": "PlayerControls"},
      {"type": "WeaponAim"}, {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8},
      {"type": "Rigidbody", "isKinematic": true}],
     "children": [{"name": "CameraRoot", "children": [{"name": "MainCamera", "tag": "MainCamera",
       "components": [{"type": "Camera"}, {"type": "FirstPersonCamera", "playerObj": "Player"},
                      {"type": "Animator"}],
       "children": [{"name": "Weapons", "components": [
          {"type": "PlayerWeapons", "firstWeapon": 7, "backupWeapon": 1,
           "gunsvalue": [0, 0, 0, 0, 0], "changesnd": "switch", "weaponOrder": [)";
  s += order;
  // Grenade indexes count within this list, not in slots: grenade 0 is slot 8 and grenade 1 is
  // slot 9.
  s += R"(], "grenadeOrder": [")";
  s += weaponsPath("Frag");
  s += R"(", ")";
  s += weaponsPath("Stun");
  // The order of the two audio sources matters: the weapon sound test picks the second one, the
  // looping "hum".
  s += R"("]},
          {"type": "AudioSource"}, {"type": "AudioSource", "clip": "hum", "loop": true}],
        "children": [)";
  s += weapons;
  s += "]}]}]}]}";
  return s;
}

// The instance is named "Player", so paths that start with "Player/" resolve inside the copy.
const char* const kRosterScene = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60],
     "components": [{"type": "BoxCollider"}]},
    {"prefab": "prefabs/rig.json", "name": "Player", "position": [0, 1, 0]}]})";

class Roster : public ::testing::Test, public WorldFixture {
 protected:
  // A step of 0.05 s makes the 0.2 s lowering of a weapon exactly four steps; tests that step five
  // or more leave a margin.
  static constexpr double kDt = 0.05;

  // No world is made here, because the episode and shop values must be stored before the scene
  // starts. load() does both.
  void SetUp() override {
    registerPhysicsTypes(registry);
    registerSoldierTypes(registry);
    registerPlayerTypes(registry);
    registerWeaponTypes(registry);
    prefs = std::make_unique<PrefStore>(data.path() / "prefs.sqlite3", log);
  }
  void TearDown() override {
    // The world goes first because it holds the physics object as a service and as a system.
    world.reset();
    physics.reset();
  }

  /// Loads the rig with episode `episode` and shop choice `gun`, bought items as given.
  void load(int episode, int gun, const std::vector<int>& bought = {}) {
    // Progress is stored before the world exists, so the loadout sees these values from its first
    // frame.
    progress::set(prefs.get(), keys::episode, episode);
    progress::set(prefs.get(), keys::Gun_UnLock, gun);
    // Shop items count from 1 while the key array counts from 0, so item 4 uses gunOwned[3].
    for (int item : bought)
      progress::set(prefs.get(), *keys::gunOwned[static_cast<std::size_t>(item - 1)], 1);
    // Both prefab files must be written before the scene loads. The drop has mass 1, which lets
    // DropForce read an impulse directly as a speed.
    content.write("prefabs/drop.json", R"({"name": "Drop", "components": [
      {"type": "BoxCollider", "size": [0.2, 0.2, 0.8]}, {"type": "Rigidbody", "mass": 1}]})");
    content.write("prefabs/rig.json", rigPrefab());
    writeScenes({{"s", kRosterScene}});
    make();
    physics = std::make_unique<PhysicsWorld>(*world);
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
    world->setService<PlayerHooks>(&hooks);
    world->setService<PrefStore>(prefs.get());
    ASSERT_TRUE(world->loadScene(0)) << log.lines().back();
    step();
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world->step(kDt);
  }
  /// Runs until the level is `t` seconds old.
  void until(double t) {
    while (world->time().timeSinceLevelLoad() < t - 1e-9) step();
  }
  // Holds the action down for exactly one step. The release is seen by the next step, so two calls
  // in a row count as two separate presses.
  void press(Action a) {
    world->input().press(a);
    step();
    world->input().release(a);
  }
  PlayerWeapons& roster() {
    return *world->findByPath("Player/CameraRoot/MainCamera/Weapons")
                ->getComponent<PlayerWeapons>();
  }
  // The index must name an existing slot, 0 to 9 in this rig, since the result is dereferenced
  // unchecked.
  HandWeapon& slot(int i) { return *roster().weaponAt(i); }
  Animator& animator(int i) { return *slot(i).gameObject().getComponent<Animator>(); }
  Animator& cameraAnimator() {
    return *world->findByPath("Player/CameraRoot/MainCamera")->getComponent<Animator>();
  }
  // Takes the last audio source on the player's root object. The rig's JSON lists none there, so
  // the one found was added while the scene came up.
  AudioSource& switchSound() {
    AudioSource* last = nullptr;
    for (auto& c : world->findByPath("Player")->components())
      if (auto* a = dynamic_cast<AudioSource*>(c.get())) last = a;
    return *last;
  }
  // Returns a copy, so a list taken earlier does not follow later changes.
  std::vector<int> list() { return roster().gunsvalue; }
  // Judges by which weapon object is active, not by currentWeapon. The two can differ: slect_gun()
  // changes currentWeapon at once, while the old weapon stays visible until it has been lowered.
  // Gives -1 when nothing is shown.
  int inHand() {
    for (int i = 0; i < roster().slotCount(); ++i)
      if (slot(i).gameObject().activeSelf()) return i;
    return -1;
  }

  // Declared before the store so that it is destroyed after it: the database is closed before its
  // folder is removed.
  TempDir data;
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<PhysicsWorld> physics;
  PlayerHooks hooks;
};

// One row of the shop table. The choice and the bought items are shop numbers, while slotAfter and
// list hold slot numbers; in the list, 0 fills unused places.
struct LoadoutCase {
  const char* name;
  int episode;
  int gun;
  std::vector<int> bought;
  int slotAfter;  // the slot in hand after the one-second mark
  std::vector<int> list;
};

class Loadout : public Roster, public ::testing::WithParamInterface<LoadoutCase> {};

// Checks two moments: the first weapon right after the mission start call, and the chosen gun at
// 1.2 s, just past the one-second mark. Switches that early do not wait for a lowering, so the new
// gun is already visible.
TEST_P(Loadout, OneSecondInTheChosenGunIsInHandAndTheListFollowsTheShop) {
  const LoadoutCase& c = GetParam();
  load(c.episode, c.gun, c.bought);
  roster().GiveAllWeaponsAndAmmo();  // as the mission start does
  EXPECT_EQ(roster().currentWeapon, 7) << "the first weapon is raised at once";
  ASSERT_NE(hooks.roster(), nullptr);
  EXPECT_EQ(hooks.roster()->weaponInSlot(7), &slot(7)) << "the framework reaches this copy";
  EXPECT_EQ(inHand(), 7);
  until(1.2);
  EXPECT_EQ(roster().currentWeapon, c.slotAfter);
  EXPECT_EQ(inHand(), c.slotAfter);
  EXPECT_EQ(list(), c.list);
  // The text must match the game's log line exactly, with the number joined on: episode 1 gives
  // "Kon sa episode hn1".
  std::string line = "Kon sa episode hn";
  line += std::to_string(c.episode);
  EXPECT_TRUE(logged(line));
}

// The list holds the chosen gun, then the bought items in item order, then slot 7, without
// repeats. In episode 1, choice 2 is slot 5 and items 1 and 4 are slots 3 and 4, giving 5, 3, 4,
// 7, 0. Item 2 is slot 5 in episode 1 but slot 2 in episode 3. An unknown choice or episode leaves
// the list at zeros and slot 7 in hand.
INSTANTIATE_TEST_SUITE_P(
    Shop, Loadout,
    ::testing::Values(
        LoadoutCase{"ep1_ak47_with_m4gold_and_mp5", 1, 2, {1, 4}, 5, {5, 3, 4, 7, 0}},
        LoadoutCase{"ep3_m4gold_alone", 3, 2, {}, 2, {2, 7, 0, 0, 0}},
        LoadoutCase{"ep2_default_nothing_bought", 2, 0, {}, 7, {7, 0, 0, 0, 0}},
        LoadoutCase{"ep1_mp5_everything_bought", 1, 4, {1, 2, 3, 4}, 4, {4, 3, 5, 6, 7}},
        LoadoutCase{"ep3_default_everything_bought", 3, 0, {1, 2, 3, 4}, 7, {7, 3, 2, 6, 4}},
        LoadoutCase{"unknown_choice", 1, 9, {1}, 7, {0, 0, 0, 0, 0}},
        LoadoutCase{"no_episode", 0, 2, {1}, 7, {0, 0, 0, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Roster, TheDefaultChoiceRerunsTheSwitchAndTheGunChangeCyclesTheList) {
  load(1, 0, {2, 3});
  roster().GiveAllWeaponsAndAmmo();
  until(0.9);
  EXPECT_EQ(switchSound().oneShotSerial, 0u) << "the first second is silent";
  until(1.5);
  EXPECT_EQ(list(), (std::vector<int>{7, 5, 6, 0, 0}));
  EXPECT_EQ(switchSound().oneShotSerial, 1u) << "the slot-7 switch runs again, with its sound";
  EXPECT_EQ(switchSound().lastOneShot, "switch");
  EXPECT_TRUE(logged("guns lala7"));

  // The list is 7, 5, 6, 0, 0 and gunindex starts at 0. The presses go to entries 1 and 2, meet
  // the zero at entry 3 and return to entry 0, then reach entry 1 again.
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    roster().slect_gun();
    seen.push_back(roster().currentWeapon);
    // The raise (0.2 s after 2 s of level) and the pose change after it (0.44 s) hold it.
    until(world->time().timeSinceLevelLoad() + 0.8);
    EXPECT_EQ(inHand(), seen.back());
  }
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 5})) << "after the last filled entry, the first";

  roster().sprintSwitching = true;
  roster().slect_gun();
  EXPECT_EQ(roster().currentWeapon, 5) << "ignored while the sprint animation switches";

  // An entry naming a slot the scene does not have abandons the press and says so.
  roster().sprintSwitching = false;
  ASSERT_EQ(roster().gunindex, 1);
  // gunindex is 1, so the next press reads entry 2. The value 42 lies outside the ten slots, and
  // both the weapon and the index must stay as they were.
  roster().gunsvalue[2] = 42;
  roster().slect_gun();
  EXPECT_EQ(roster().currentWeapon, 5);
  EXPECT_EQ(roster().gunindex, 1);
  EXPECT_TRUE(logged("Eception Handling is being done."));
}

TEST_F(Roster, AFullListWrapsAndAnEmptyListHoldsEmptyHands) {
  load(1, 4, {1, 2, 3, 4});
  roster().GiveAllWeaponsAndAmmo();
  // Past the mark and the sprint-pose change of the raised gun (0.44 s), within one frame.
  until(1.6);
  ASSERT_EQ(list(), (std::vector<int>{4, 3, 5, 6, 7}));
  std::vector<int> seen;
  // No step runs between the presses, which shows that currentWeapon changes inside the call. With
  // no zero in the list, the wrap comes from its length: the index goes 1, 2, 3, 4, 0.
  for (int i = 0; i < 5; ++i) {
    roster().slect_gun();
    seen.push_back(roster().currentWeapon);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 5, 6, 7, 4}));
  EXPECT_EQ(roster().gunindex, 0);
  EXPECT_EQ(roster().currentWeapon, 4);

  // Every entry now names slot 0, the empty hands.
  roster().gunsvalue.assign(5, 0);
  roster().gunindex = 0;
  roster().slect_gun();
  roster().slect_gun();
  until(world->time().timeSinceLevelLoad() + 0.3);
  EXPECT_EQ(roster().currentWeapon, 0);
  EXPECT_EQ(inHand(), 0);
}

// At the mark the list is built for choice 2, but the hand holds slot 1 and gunindex points at
// slot 5. The gun change compares the two and does nothing while they differ.
TEST_F(Roster, AGunNotInHandAtTheMarkIsKeptAndTheGunChangeWaitsForTheListEntry) {
  load(1, 2, {1});
  roster().GiveAllWeaponsAndAmmo();
  roster().select(1);  // the pistol, before the mark
  until(1.2);
  EXPECT_EQ(roster().currentWeapon, 1);
  EXPECT_EQ(list(), (std::vector<int>{5, 3, 7, 0, 0}));
  roster().slect_gun();
  EXPECT_EQ(roster().currentWeapon, 1) << "the weapon in hand is not the entry at gunindex";
}

TEST_F(Roster, SwitchTimingFollowsTheLevelClock) {
  // Episode 0 gives no shop loadout, so slot 7 stays up from the start and only the switches made
  // here count towards the sound.
  load(0, 0);
  // Within the first second: silent, no camera animation; within two: no wait, "IdleForward".
  roster().select(1);
  EXPECT_EQ(inHand(), 1) << "raised inside the call";
  EXPECT_EQ(animator(1).lastTrigger(), "IdleForward");
  EXPECT_EQ(cameraAnimator().firedRecently("CamSwitch"), 0);
  until(1.5);
  roster().select(7);
  EXPECT_EQ(inHand(), 7);
  EXPECT_EQ(cameraAnimator().firedRecently("CamSwitch"), 1);
  EXPECT_EQ(switchSound().oneShotSerial, 1u);
  // After two seconds the weapon lowers for 0.2 s of game time, then rises.
  until(2.5);
  roster().select(1);
  EXPECT_EQ(inHand(), 7);
  EXPECT_EQ(animator(7).lastTrigger(), "Switch");
  EXPECT_FLOAT_EQ(world->findByPath("Player")->getComponent<WeaponAim>()->switchMove, -0.4f);
  // Ten steps would be 0.5 s, more than twice the wait, but at time scale 0 no game time passes.
  // The four steps after the restart are exactly the 0.2 s still owed.
  world->setTimeScale(0);
  step(10);
  EXPECT_EQ(inHand(), 7) << "the wait is game time";
  world->setTimeScale(1);
  step(4);
  EXPECT_EQ(inHand(), 1);
  EXPECT_EQ(animator(1).lastTrigger(), "SwitchReverse");
  // Raised at 2y - 0.3 from its height of 0.1: a transient pop the aim settles.
  EXPECT_EQ(world->findByPath("Player")->getComponent<WeaponAim>()->switchMove, 0);
}

// Tries three reasons for refusal in turn: a slot that is not owned, a hidden weapon and a pulled
// grenade. Each waits ten steps, 0.5 s, so that a raise merely delayed by the lowering would be
// noticed.
TEST_F(Roster, RefusedSwitchesLeaveTheWeaponButClearTheDropFlag) {
  load(0, 0);
  until(2.5);
  roster().dropWeapon = true;
  roster().select(3);  // not owned
  EXPECT_FALSE(roster().dropWeapon);
  step(10);
  EXPECT_EQ(inHand(), 7);
  world->findByPath("Player")->getComponent<CharacterMotor>()->hideWeapon = true;
  roster().select(1);
  step(10);
  EXPECT_EQ(inHand(), 7);
  world->findByPath("Player")->getComponent<CharacterMotor>()->hideWeapon = false;
  roster().pullGrenadeState = true;
  roster().select(1);
  step(10);
  EXPECT_EQ(inHand(), 7);
  roster().pullGrenadeState = false;
  // Empty hands need no ownership; raising anything else takes it away.
  slot(0).haveWeapon = false;
  roster().select(0);
  step(10);
  EXPECT_EQ(inHand(), 0);
  slot(0).haveWeapon = true;
  roster().select(1);
  step(10);
  EXPECT_FALSE(slot(0).haveWeapon);
}

TEST_F(Roster, OverlappingSwitchesRaiseInTurnAndTheLaterWins) {
  load(0, 0);
  until(2.5);
  roster().select(1);
  step();
  roster().select(8);
  step(3);
  EXPECT_EQ(inHand(), 1) << "the first raises 0.2 s after its own start";
  step(2);
  EXPECT_EQ(inHand(), 8);
  EXPECT_EQ(roster().currentWeapon, 8);
}

TEST_F(Roster, AnEndOfThrowSwitchShortensTheSwitchingWindow) {
  load(0, 0);
  until(2.5);
  // The third argument marks a switch that ends a throw.
  roster().select(1, false, true);
  step(5);
  const double raisedAt = world->time().time;
  // The raise happened on the fourth of the five steps, one kDt ago, and the recorded time is set
  // 0.5 s before it. The tolerance is just over one step.
  EXPECT_NEAR(roster().switchTime, raisedAt - kDt - 0.5, 0.06);
  // This reaches 0.95 s after the shifted start, past the 0.87 s window. Counted from the raise
  // itself only 0.45 s would have passed, and the roster would still be switching.
  until(world->time().timeSinceLevelLoad() + 0.4);
  EXPECT_FALSE(roster().switching) << "0.87 s from a start moved 0.5 s into the past";
}

TEST_F(Roster, InputWaitsForTheLevelAndTheSwitchWindow) {
  load(0, 0);
  press(Action::Weapon1);
  EXPECT_EQ(roster().currentWeapon, 7) << "no weapon input in the first two seconds";
  until(2.5);
  // A number key selects the slot of that number. currentWeapon still reads 7 after this one step
  // because the rifle is being lowered; it changes with the raise.
  press(Action::Weapon1);
  EXPECT_EQ(roster().currentWeapon, 7);
  step(5);
  EXPECT_EQ(roster().currentWeapon, 1);
  press(Action::Weapon8);
  EXPECT_EQ(roster().currentWeapon, 1) << "still switching";
  // A wait of 0.9 s outlasts the switching window, so the holster press is accepted.
  until(world->time().timeSinceLevelLoad() + 0.9);
  press(Action::Holster);
  step(5);
  EXPECT_EQ(roster().currentWeapon, 0);
  until(world->time().timeSinceLevelLoad() + 0.9);
  const int before = roster().cameraAnimator ? cameraAnimator().firedRecently("CamSwitch") : 0;
  press(Action::Holster);
  step(5);
  EXPECT_EQ(cameraAnimator().firedRecently("CamSwitch"), before) << "holster in slot 0: nothing";
}

struct CycleCase {
  const char* name;
  int from;
  Action press;
  int expected;
};

class Cycling : public Roster, public ::testing::WithParamInterface<CycleCase> {};

// The search passes slots that are not owned. Going up from 8 it skips 9 and the hands and reaches
// 1; going down from 1 it skips 0 and 9 and reaches 8; going down from 7 it skips 6 to 2 and
// reaches 1.
TEST_P(Cycling, SearchesWrapAroundOverOwnedWeapons) {
  const CycleCase& c = GetParam();
  load(0, 0);
  until(2.5);
  roster().select(c.from);
  until(world->time().timeSinceLevelLoad() + 1);
  ASSERT_EQ(roster().currentWeapon, c.from);
  press(c.press);
  step(5);
  EXPECT_EQ(roster().currentWeapon, c.expected);
}

// Owned: 1 pistol, 7 rifle, 8 frag; empty hands stop being owned once anything else is raised.
INSTANTIATE_TEST_SUITE_P(
    Owned, Cycling,
    ::testing::Values(CycleCase{"next_from_rifle", 7, Action::NextWeapon, 8},
                      CycleCase{"next_from_last_owned_wraps", 8, Action::NextWeapon, 1},
                      CycleCase{"previous_from_pistol", 1, Action::PrevWeapon, 8},
                      CycleCase{"previous_from_hands_wraps", 0, Action::PrevWeapon, 8},
                      CycleCase{"previous_from_rifle", 7, Action::PrevWeapon, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Roster, NumberPressesForMissingSlotsAreSkipped) {
  load(0, 0);
  until(2.5);
  // Slot 9 exists (the second grenade, not owned): the press is taken and refused.
  world->input().press(Action::Weapon9);
  // Both keys go down before the same step so that the roster has to choose between them. The
  // press() helper would release the first before the second was pressed.
  world->input().press(Action::Weapon1);
  step();
  world->input().release(Action::Weapon9);
  world->input().release(Action::Weapon1);
  step(5);
  EXPECT_EQ(roster().currentWeapon, 1) << "the lowest pressed number wins";
}

TEST_F(Roster, TheWeaponSoundPausesWithTheGameAndResumes) {
  load(0, 0);
  // Finds the second audio source on the weapons object, relying on the component order in the
  // rig. The cast on the last return gives both returns of the lambda the same type.
  AudioSource& hum = *[&] {
    int n = 0;
    for (auto& c : roster().gameObject().components())
      if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && ++n == 2) return a;
    return static_cast<AudioSource*>(nullptr);
  }();
  hum.play();
  // The serial tells a resumed sound from a restarted one, which isPlaying() alone could not.
  const uint32_t serial = hum.playSerial;
  world->setTimeScale(0);
  step();
  EXPECT_FALSE(hum.isPlaying());
  EXPECT_TRUE(roster().audioPaused);
  world->setTimeScale(1);
  step();
  EXPECT_TRUE(hum.isPlaying());
  EXPECT_FALSE(roster().audioPaused);
  EXPECT_EQ(hum.playSerial, serial) << "goes on where it was rather than starting again";
}

TEST_F(Roster, AGrenadeTypeIsShownAndTheWeaponComesBackASecondLater) {
  load(0, 0);
  until(2.5);
  PlayerControls& in = *world->findByPath("Player")->getComponent<PlayerControls>();
  // The selection goes by name through the player's controls, not through the input actions used
  // by press().
  in.Press("selectGrenade");
  step();
  EXPECT_EQ(roster().currentGrenade, 0) << "the second type is not owned: the first stays";
  EXPECT_TRUE(roster().displayingGrenade);
  EXPECT_EQ(roster().prevWepToGrenIndex, 7);
  step(5);
  EXPECT_EQ(inHand(), 8) << "the frag grenade is shown";
  until(world->time().timeSinceLevelLoad() + 1);
  EXPECT_EQ(inHand(), 7) << "and the rifle comes back a second after the press";

  // With the second type owned and loaded, the next press moves on to it.
  until(world->time().timeSinceLevelLoad() + 1.5);
  ASSERT_FALSE(roster().displayingGrenade) << "the display ends two seconds after it began";
  // Ownership is all that is lacking, since the rig already gives every slot two rounds.
  slot(9).haveWeapon = true;
  in.Press("selectGrenade");
  step(6);
  EXPECT_EQ(roster().currentGrenade, 1);
  EXPECT_EQ(roster().grenadeWeapon, 9);
  EXPECT_EQ(inHand(), 9);
}

// Follows one throw from the held button to the return of the rifle. While the grenade is pulled,
// the request for slot 1 must be refused, and releasing the button lets the throw go on.
TEST_F(Roster, AnOffhandThrowRaisesTheGrenadeAndReturnsWhenItLeavesTheHand) {
  load(0, 0);
  content.write("prefabs/nade.json", R"({"name": "Nade", "components": [
    {"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody", "mass": 0.4}]})");
  slot(8).projectile = world->prefab("prefabs/nade.json");
  slot(8).throwDelay = 0.1f;
  until(2.5);
  PlayerControls& in = *world->findByPath("Player")->getComponent<PlayerControls>();
  in.Hold("grenade");
  step();
  EXPECT_TRUE(roster().offhandThrowActive);
  EXPECT_TRUE(roster().pullGrenadeState);
  roster().select(1);
  step(5);
  EXPECT_EQ(inHand(), 8) << "no other switch while the grenade is pulled";
  in.Release("grenade");
  // Steps until the throw reports its end, with a limit of 40 steps or 2 s so that a stuck throw
  // fails the next check instead of looping forever.
  for (int i = 0; i < 40 && roster().offhandThrowActive; ++i) step();
  EXPECT_FALSE(roster().offhandThrowActive);
  EXPECT_FALSE(roster().pullGrenadeState);
  EXPECT_EQ(slot(8).ammo, 1) << "one grenade thrown";
  step(6);
  EXPECT_EQ(inHand(), 7) << "back to the weapon held before the throw";
}

// ------------------------------------------------------------------ drops

struct ForceCase {
  const char* name;
  bool dead;
  // The player's forward input: 1 walking on, -1 backing, 0 standing.
  float forward;
  float force;
};

class DropForce : public Roster, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(DropForce, TheThrowFollowsTheTable) {
  const ForceCase& c = GetParam();
  load(0, 0);
  until(2.5);
  roster().deadDropped = c.dead;
  world->findByPath("Player")->getComponent<CharacterMotor>()->inputY = c.forward;
  const std::size_t before = world->objects().size();
  roster().DropWeapon(7);
  ASSERT_GT(world->objects().size(), before) << "a copy of the drop template";
  // New objects are added at the end of the world's list, so the last object's root is the dropped
  // copy.
  GameObject& copy = *world->objects().back()->root();
  Rigidbody* rb = copy.getComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  // Mass 1: the impulse is the speed along the player's forward direction.
  EXPECT_NEAR(rb->velocity().z, c.force, 1e-3f);
  EXPECT_FALSE(slot(7).haveWeapon);
}

// Standing gives 4, walking forward doubles it and backing halves it. A death drop has half the
// force of the same movement alive: 4 walking and 2 standing.
INSTANTIATE_TEST_SUITE_P(Table, DropForce,
                         ::testing::Values(ForceCase{"walking", false, 1, 8},
                                           ForceCase{"backing", false, -1, 2},
                                           ForceCase{"standing", false, 0, 4},
                                           ForceCase{"dead_walking", true, 1, 4},
                                           ForceCase{"dead_standing", true, 0, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Roster, DroppingWhileOthersRemainRaisesTheNextButNotTheBackup) {
  load(0, 0);
  // Ownership is changed directly on the slot, so the total has to be recounted by hand
  // afterwards.
  slot(3).haveWeapon = true;
  roster().UpdateTotalWeapons();
  until(2.5);
  ASSERT_EQ(roster().totalWeapons, 3) << "rifle, M4 gold and the frag; the pistol is the backup";
  press(Action::Drop);
  EXPECT_EQ(roster().totalWeapons, 2);
  EXPECT_FALSE(roster().dropWeapon) << "the same pass switched on, which clears it";
  step(6);
  EXPECT_EQ(roster().currentWeapon, 8) << "the next owned weapon up from 7, passing the pistol";
}

// With the frag taken away only the rifle counts, because the hands and the backup pistol are left
// out of the total. Dropping it leaves a total of 0, and that brings up slot 1.
TEST_F(Roster, DroppingTheLastCountedWeaponFallsBackToTheBackup) {
  load(0, 0);
  slot(8).haveWeapon = false;
  roster().UpdateTotalWeapons();
  until(2.5);
  ASSERT_EQ(roster().totalWeapons, 1);
  press(Action::Drop);
  step(5);
  EXPECT_EQ(roster().currentWeapon, 1);
}

TEST_F(Roster, DeathDropsTheWeaponOnceAndLeavesEmptyHands) {
  load(0, 0);
  until(2.5);
  slot(1).droppable = false;
  // Neither gun may normally be dropped, so the drop that follows shows that death overrides the
  // setting.
  slot(7).droppable = false;
  world->findByPath("Player")->getComponent<PlayerCharacter>()->hitPoints = 0;
  const std::size_t before = world->objects().size();
  // These 0.4 s cover both the drop and the 0.2 s switch to empty hands.
  step(8);
  EXPECT_TRUE(roster().deadDropped);
  EXPECT_TRUE(slot(7).droppable) << "made droppable for the death drop";
  EXPECT_FALSE(slot(7).haveWeapon);
  EXPECT_EQ(roster().currentWeapon, 0);
  const std::size_t after = world->objects().size();
  EXPECT_GT(after, before);
  // Another second passes with the player still dead; an unchanged object count shows that the
  // drop is not repeated each frame.
  step(20);
  EXPECT_EQ(world->objects().size(), after) << "the death drop happens once";
}

TEST_F(Roster, SpinDirectionsAreDrawnIndependently) {
  load(0, 0);
  until(2.5);
  // Holds the pairs of spin signs seen so far, about the copy's up and right axes; there are four
  // possible pairs.
  std::set<std::pair<bool, bool>> seen;
  // With fair and independent signs, the chance that 40 drops miss one of the pairs is at most 4 ×
  // 0.75^40, about 1 in 25,000. Signs tied together would never give more than two pairs.
  for (int i = 0; i < 40; ++i) {
    // A drop takes the weapon away, so it is given back before each round.
    slot(7).haveWeapon = true;
    roster().DropWeapon(7);
    GameObject& copy = *world->objects().back()->root();
    const Vec3 w = copy.getComponent<Rigidbody>()->angularVelocity();
    seen.insert({Vec3::dot(w, copy.up()) > 0, Vec3::dot(w, copy.right()) > 0});
  }
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
}  // namespace sl::test
