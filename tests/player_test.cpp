// requires: sl_player
// The first-person framework: the player's damage, death and healing, the simple soldier and its
// body parts, weapons (rate, ammunition, reload, hits), grenades, pickups, the use action, the
// aiming component, the input state, and the hook points the game attaches to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/persistent_call.h"
#include "engine/presentation.h"
#include "engine/world.h"
#include "game_types.h"
#include "physics/physics.h"
#include "player/ammo_box.h"
#include "player/area_damage.h"
#include "player/body_part.h"
#include "player/breakable_prop.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/gun_pickup.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "player/player_hooks.h"
#include "player/point_sound.h"
#include "player/pool_root.h"
#include "player/register_player_types.h"
#include "player/simple_soldier.h"
#include "player/stuck_arrow.h"
#include "player/thrown_grenade.h"
#include "player/weapon_aim.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_types.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// The game subscribes to the framework's hooks and cannot fire them; only the framework's hook
// points (player/player_hook_points.h) can.
template <class S, class... A>
concept FireableHook = requires(S& s, A&... a) {
  // The arguments are lvalues, so hooks that take references can bind them. Either spelling
  // counts, emit here or the call operator below, so a hook that offers this code one of them
  // makes the assertions fail.
  s.emit(a...);
}
|| requires(S& s, A&... a) {
  s(a...);
};
// The argument types have to follow the hooks' signatures: with types that no longer fit, the
// concept is false for that reason alone and the assertion stops proving that the hook cannot be
// fired.
static_assert(!FireableHook<decltype(PlayerHooks::playerDamaged), PlayerCharacter, float>);
static_assert(
    !FireableHook<decltype(PlayerHooks::weaponImpact), HandWeapon, RaycastHit, EnemyHitBox*>);

// ------------------------------------------------------------------ scene pieces

// The player rig: the player object with its camera and three weapons (empty hands in slot 0,
// a rifle in hand, a grenade). Values that tests depend on are set here.
const char* const kRig = R"({"name": "Player", "tag": "Player", "position": [0, 1, 0],
  "components": [
    {"type": "PlayerCharacter", "weapon": "Player/CameraRoot/MainCamera/Weapons/Rifle",
     "weaponRoot": "Player/CameraRoot/MainCamera/Weapons"},
    {"type": "CharacterMotor"}, {"type": "PlayerControls"}, {"type": "WeaponAim"},
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8},
    {"type": "Rigidbody", "isKinematic": true}, {"type": "AudioSource"}],
  "children": [{"name": "CameraRoot", "children": [{"name": "MainCamera", "tag": "MainCamera",
    "components": [{"type": "Camera"}, {"type": "FirstPersonCamera", "playerObj": "Player"},
                   {"type": "UseAction"}, {"type": "Animator"}],
    "children": [{"name": "Weapons", "children": [
      {"name": "Hands", "active": false, "components": [
        {"type": "HandWeapon", "kind": 0, "weaponNumber": 0, "haveWeapon": true}]},
      {"name": "Rifle", "components": [
        {"type": "HandWeapon", "weaponNumber": 1, "haveWeapon": true, "damage": 25,
         "fireRate": 0.25, "bulletsPerClip": 3, "bulletsLeft": 3, "bulletsPerReload": 3,
         "ammo": 4, "maxAmmo": 90, "reloadTime": 0.5, "drawTime": 0, "recoil": 0,
         "HitPoint": "HitMarker"},
        {"type": "Animator"}, {"type": "AudioSource"}]},
      {"name": "Grenade", "active": false, "components": [
        {"type": "HandWeapon", "kind": 2, "weaponNumber": 2, "haveWeapon": true,
         "nonReloadWeapon": true, "ammo": 2, "maxAmmo": 4, "drawTime": 0, "throwDelay": 0.1,
         "projectile": {"prefab": "prefabs/grenade.json"}}]}]}]}]}]})";

// One unit thick and centred at -0.5, so its top lies at y = 0.
const char* const kFloor = R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60],
  "components": [{"type": "BoxCollider"}]})";

// The rifle in kRig names this object in its "HitPoint" field and moves it to the places it hits,
// which lets a test read the hit position from a transform.
const char* const kMarker = R"({"name": "HitMarker", "tag": "HitPoint"})";

// SetUp stores this under prefabs/grenade.json, where the rig's grenade weapon finds its
// projectile. The 1 s fuse and the radius of 4 decide the frame counts and distances in the blast
// tests.
const char* const kGrenadePrefab = R"({"name": "Grenade", "components": [
  {"type": "ThrownGrenade", "fuseTime": 1, "radius": 4, "damage": 100},
  {"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody", "mass": 0.4}]})";

// A simple soldier standing at `z` on the line of fire: a body (tagged "Flesh") and a head.
std::string dummy(const std::string& name, float z, float hp = 100) {
  // Child positions are relative to the soldier. The body spans y 1.1 to 2.1 and the head, at 1.6
  // + 0.8 = 2.4 with radius 0.25, begins at 2.15, so a level shot at 1.6 meets the body only.
  // Tests that need a head hit call the head's BodyPart directly.
  return R"({"name": ")" + name + R"(", "position": [0, 1.6, )" + std::to_string(z) +
         R"(], "components": [{"type": "SimpleSoldier", "hitPoints": )" + std::to_string(hp) +
         R"(, "removeBodyDelay": 0}], "children": [
    {"name": "Body", "tag": "Flesh", "components": [
      {"type": "BodyPart"}, {"type": "BoxCollider", "size": [1, 1, 0.4]}]},
    {"name": "Head", "position": [0, 0.8, 0], "components": [
      {"type": "BodyPart", "damageMultiplier": 4, "headShotSound": "headshot"},
      {"type": "SphereCollider", "radius": 0.25}]}]})";
}

// An enemy soldier of the enemy framework with one hit box (multiplier 2) on the line of fire.
const char* const kEnemy = R"({"name": "Enemy", "position": [0, 0, 10], "components": [
  {"type": "SoldierHealth", "health": 100, "maxHealth": 100}], "children": [
  {"name": "Chest", "tag": "HitBox", "position": [0, 1.6, 0], "components": [
    {"type": "HitBox", "damageMultiplier": 2}, {"type": "BoxCollider", "size": [1, 1, 0.4]}]}]})";

// Puts the extra objects after the rig, floor and marker in one JSON array. Each entry must be a
// complete object without a trailing comma, as the commas are added here.
std::string sceneOf(const std::vector<std::string>& extra) {
  std::string s = R"({"objects": [)" + std::string(kRig) + "," + kFloor + "," + kMarker;
  for (const std::string& e : extra) s += "," + e;
  return s + "]}";
}

/// Fills in for the game's roster: records what the framework asks of it.
class FakeRoster : public WeaponRosterLink {
 public:
  // Indexed by slot number. Left empty, slotCount() is 0 and weaponInSlot() returns null for
  // whatever slot is asked.
  std::vector<HandWeapon*> slots;
  // Slot 1 is the rifle, the weapon the rig starts with in hand.
  int current = 1;
  // With 0 carried and a limit of 10, pickups are below the limit unless a test sets these two
  // itself.
  int total = 0;
  int max = 10;
  bool offhand = false;
  int thrown = 0;
  // Requests in the order they came, written as short strings, so one comparison checks both what
  // was asked and in which order.
  std::vector<std::string> calls;

  // The flags add a suffix only when set, so an expected "select 2" also proves that both were
  // false. Only the slot number changes here; no weapon object is switched on or off.
  void selectWeapon(int index, bool a, bool b) override {
    calls.push_back("select " + std::to_string(index) + (a ? " offhand" : "") + (b ? " end" : ""));
    current = index;
  }
  // Clears ownership as well as recording the call, so a test can tell the dropped weapon from the
  // ones still carried.
  void dropWeapon(int weapon) override {
    calls.push_back("drop " + std::to_string(weapon));
    if (HandWeapon* w = weaponInSlot(weapon)) w->haveWeapon = false;
  }
  void updateTotalWeapons() override { calls.push_back("count"); }
  int currentWeaponSlot() const override { return current; }
  int totalWeaponCount() const override { return total; }
  int maxWeaponCount() const override { return max; }
  int slotCount() const override { return static_cast<int>(slots.size()); }
  // Slots outside the list give null instead of reading past the end, which dropWeapon relies on.
  HandWeapon* weaponInSlot(int s) const override {
    return s >= 0 && s < slotCount() ? slots[static_cast<std::size_t>(s)] : nullptr;
  }
  // Stays at the value the test set. grenadeThrown only counts and does not end the throw, so a
  // test can check that the weapon does not throw again by itself.
  bool offhandThrowActive() const override { return offhand; }
  void grenadeThrown() override { ++thrown; }
  void sprintSwitched() override {}
  void actionsCancelled() override {}
};

/// Stands in for a game listener bound in a scene: counts its calls.
class Listener : public Component {
 public:
  // One counter for the whole process, shared by all instances and kept between tests, which is
  // why SetUp sets it back to 0.
  static int& calls() {
    static int n = 0;
    return n;
  }
  // Reached by name: SetUp registers it as the operation "Heard", and a PersistentCall looks up
  // that string.
  void Heard() { ++calls(); }
};

// Fixture for the tests on the small rig scene. Type registration and the grenade prefab are
// prepared in SetUp, but no world exists until a test calls load(), so a test can subscribe to
// hooks or write more prefabs first.
class Player : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override {
    Listener::calls() = 0;
    registerPhysicsTypes(registry);
    registerSoldierTypes(registry);
    registerPlayerTypes(registry);
    registry.add<Listener>("Listener").op("Heard", &Listener::Heard);
    content.write("prefabs/grenade.json", kGrenadePrefab);
  }
  // The world holds raw pointers to the physics system and the hooks. Members of this class are
  // destroyed before those of the base, so without this explicit order the world would outlive
  // both.
  void TearDown() override {
    world.reset();
    physics.reset();
  }

  /// Loads a scene of the rig, the floor, the hit marker and `extra`, and runs one frame.
  void load(const std::vector<std::string>& extra = {}) {
    writeScenes({{"s", sceneOf(extra)}});
    make();
    // Physics needs the finished world, and the services have to be in place before the scene
    // loads, because components start during the load and the first frame and may already fire
    // hooks.
    physics = std::make_unique<PhysicsWorld>(*world);
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
    world->setService<PlayerHooks>(&hooks);
    // A failed ASSERT leaves only load(), not the test that called it. The last log line is
    // printed because it is the likeliest to name the cause.
    ASSERT_TRUE(world->loadScene(0)) << log.lines().back();
    // After this frame the active objects have started, so tests find the rifle already handed
    // over to the player, the aim and the camera.
    frames(1);
  }

  // For objects that must exist. Where absence is the expected result, the tests call
  // world->findByPath themselves and compare with null.
  GameObject& obj(const std::string& path) {
    GameObject* o = world->findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  PlayerCharacter& player() { return *obj("Player").getComponent<PlayerCharacter>(); }
  HandWeapon& weapon(const std::string& name) {
    return *obj("Player/CameraRoot/MainCamera/Weapons/" + name).getComponent<HandWeapon>();
  }
  // The object at the path must carry a component of type T, as the pointer is dereferenced
  // without a check.
  template <class T>
  T& part(const std::string& path) {
    return *obj(path).getComponent<T>();
  }
  /// Holds fire for `n` frames of `dt`.
  void holdFire(int n, double dt = 0.1) {
    // Presses again before each step and steps the world directly, so n * dt is the game time fire
    // is held: holdFire(8) lasts 0.8 s at the default 0.1 s.
    world->input().press(Action::Fire);
    for (int i = 0; i < n; ++i) {
      world->input().press(Action::Fire);
      world->step(dt);
    }
    world->input().release(Action::Fire);
  }

  std::unique_ptr<PhysicsWorld> physics;
  // Belongs to the fixture, not to the world, so subscriptions made before load() are already
  // there when the scene starts.
  PlayerHooks hooks;
};

// ------------------------------------------------------------------ player damage and death

TEST_F(Player, DamageHookSeesTheReducedDamageAndRunsOnlyWhenTaken) {
  // The rig sets no hit points, so the player starts at its default of 100, and the expected
  // values below count down from there.
  load();
  PlayerCharacter& p = player();
  std::vector<std::string> seen;
  // Records the hit points at the moment of the call. "damaged 20 hp 80" therefore shows two
  // things: the amount is the one left after blocking, and it has already been taken off.
  hooks.playerDamaged.connect([&](PlayerCharacter& who, float d) {
    seen.push_back("damaged " + std::to_string(static_cast<int>(d)) + " hp " +
                   std::to_string(static_cast<int>(who.hitPoints)));
  });
  hooks.playerDamageEnded.connect([&](PlayerCharacter&) { seen.push_back("end"); });

  // Blocking halves 40 to 20, leaving 80. The invulnerable hit of 30 and the negative one change
  // nothing and call no hook, so the last 30 leaves 50.
  p.blockState = true;
  p.ApplyDamage(40);  // half blocked
  p.blockState = false;
  p.invulnerable = true;
  p.ApplyDamage(30);
  p.invulnerable = false;
  p.ApplyDamage(-5);  // not a damage
  // The enemy soldiers' path: the message by name.
  world->sendMessage(obj("Player"), "ApplyDamage", 30.0f);

  EXPECT_EQ(seen, (std::vector<std::string>{"damaged 20 hp 80", "end", "damaged 30 hp 50", "end"}));
  EXPECT_FLOAT_EQ(p.hitPoints, 50);
}

TEST_F(Player, DieIsSentBelowOneHitPointBeforeTheEndHookAndFailFollowsThreeSecondsLater) {
  load();
  PlayerCharacter& p = player();
  int deathsSeenAtEnd = 0, dieImages = 0;
  hooks.playerDamageEnded.connect([&](PlayerCharacter& who) {
    // A pending dieimage is the sign that the death routine has run, since that routine schedules
    // it. Seeing it inside the end hook proves the order of the two.
    if (who.isInvoking(&PlayerCharacter::dieimage)) ++deathsSeenAtEnd;
  });
  hooks.dieImage.connect([&](PlayerCharacter&) { ++dieImages; });

  // 100 - 99 = 1, and the limit is strictly below 1, so this is the lowest whole value that still
  // lives.
  p.ApplyDamage(99);  // 1 left: still alive
  EXPECT_EQ(deathsSeenAtEnd, 0);
  EXPECT_FALSE(p.dead());
  p.ApplyDamage(0.5f);  // 0.5 left: below 1
  EXPECT_EQ(deathsSeenAtEnd, 1) << "the framework's \"Die\" runs before the end of the routine";
  EXPECT_TRUE(p.motor()->inputStopped) << "the death routine stops movement input";

  // The dead take no more damage, so one death reports once.
  p.ApplyDamage(10);
  EXPECT_FLOAT_EQ(p.hitPoints, 0.5f);

  // 170 frames at 1/60 s stop just short of the 3 s.
  frames(170);  // 2.83 s
  EXPECT_EQ(dieImages, 0);
  // Sixty frames pass with no game time. The 12 frames after that add 0.2 s, so 2.83 s becomes
  // 3.03 s and the call comes due.
  world->setTimeScale(0);
  frames(60);
  EXPECT_EQ(dieImages, 0) << "the 3 seconds are game time";
  world->setTimeScale(1);
  frames(12);
  EXPECT_EQ(dieImages, 1);
}

TEST_F(Player, TwoDeathMessagesInOneDamageEachSchedulesDieimage) {
  load();
  PlayerCharacter& p = player();
  int dieImages = 0;
  hooks.dieImage.connect([&](PlayerCharacter&) { ++dieImages; });
  // What the game's health bar does at an empty bar: a second "Die" in the same routine.
  hooks.playerDamageEnded.connect([&](PlayerCharacter& who) {
    if (who.hitPoints <= 0) world->sendMessage(who.gameObject(), "Die");
  });
  p.ApplyDamage(50);
  p.ApplyDamage(50);
  // 200 frames are 3.33 s, enough for both 3 s waits.
  frames(200);
  EXPECT_EQ(dieImages, 2);
}

TEST_F(Player, HealingIsCappedAndNeverRevives) {
  load();
  PlayerCharacter& p = player();
  // Written directly, without ApplyDamage, so no death or damage hook is involved and the sums
  // stay simple: 50 + 25 = 75, then 100, then held at 100.
  p.hitPoints = 50;
  p.usePlayerHunger = true;
  p.hungerPoints = 40;
  p.heal(25, false);
  EXPECT_FLOAT_EQ(p.hitPoints, 75);
  EXPECT_FLOAT_EQ(p.hungerPoints, 40);
  // The second argument marks the healing as food: the same 25 points come off hunger, 40 - 25 =
  // 15. The call before it passed false and left hunger alone.
  p.heal(25, true);
  EXPECT_FLOAT_EQ(p.hitPoints, 100);
  EXPECT_FLOAT_EQ(p.hungerPoints, 15) << "food eases hunger";
  p.heal(25, false);
  EXPECT_FLOAT_EQ(p.hitPoints, 100);
  // Below 1 counts as dead here too, so the value is left as it is and not raised to 50.5.
  p.hitPoints = 0.5f;
  p.heal(50, false);
  EXPECT_FLOAT_EQ(p.hitPoints, 0.5f);
}

TEST_F(Player, SurvivalStepsDamageAndCallTheirHooksAfterTheDeathTest) {
  load();
  PlayerCharacter& p = player();
  p.usePlayerHunger = true;
  // Starvation begins at full hunger, so starting there makes the first step depend on the
  // interval alone.
  p.hungerPoints = p.maxHungerPoints;
  p.survivalDamageInterval = 1;
  p.starvationDamage = 60;
  std::vector<std::string> seen;
  // The suffix " dying" appears only if the death routine has already run, which shows that the
  // hook comes after the death test of the same step.
  hooks.starvationDamaged.connect([&](PlayerCharacter& who) {
    seen.push_back("starved " + std::to_string(static_cast<int>(who.hitPoints)) +
                   (who.isInvoking(&PlayerCharacter::dieimage) ? " dying" : ""));
  });
  // 130 frames are 2.17 s, room for two steps of 60 damage: 100, then 40, then -20.
  frames(130);  // a step each second
  EXPECT_EQ(seen, (std::vector<std::string>{"starved 40", "starved -20 dying"}));

  // Hit points are put back above 1, so a low value cannot be the reason for the refusal; the
  // player stays dead although the number has risen.
  p.hitPoints = 30;
  int thirst = 0;
  hooks.thirstDamaged.connect([&](PlayerCharacter&) { ++thirst; });
  p.applyThirstDamage();
  EXPECT_EQ(thirst, 0) << "the dead take no survival damage";
}

TEST_F(Player, RestartMapSetsTimeScaleFadesAndReloadsTheScene) {
  load();
  // Starts from a stopped clock, as a pause would leave it. The sequence has to set the scale back
  // to 1 itself, or its own timed fade would not advance.
  world->setTimeScale(0);
  PlayerCharacter& p = player();
  // The part before the first wait runs inside startSequence, so the time scale can be checked
  // with no frame in between.
  p.startSequence(p.RestartMap(), "RestartMap");
  EXPECT_FLOAT_EQ(world->time().timeScale, 1);
  const uint64_t loads = world->loadsCompleted();
  frames(36);  // 0.6 s
  // Half faded after 0.6 s puts the full fade at about 1.2 s. The 40 frames that follow bring the
  // total to 1.27 s, just past the reload.
  EXPECT_NEAR(p.fadeLevel, 0.5f, 0.05f);
  EXPECT_EQ(world->loadsCompleted(), loads);
  frames(40);
  // Checked through the world's counter, not through the player, because the reload replaces the
  // objects of the scene.
  EXPECT_EQ(world->loadsCompleted(), loads + 1);
}

// ------------------------------------------------------------------ simple soldier

TEST_F(Player, SoldierDeathFiresItsListThenTheHookTwiceAndTakesNoMoreDamage) {
  load({dummy("Dummy", 10), R"({"name": "Counter", "components": [{"type": "Listener"}]})"});
  auto& s = part<SimpleSoldier>("Dummy");
  // Built by hand as a scene binding would be: a target object, then a component and an operation
  // found by name.
  PersistentCall call;
  call.target = &obj("Counter");
  call.component = "Listener";
  call.op = "Heard";
  s.onDie = {call};
  std::vector<std::string> seen;
  // Writes down the listener count and the dead flag at each call. That separates three moments:
  // the onDie list has run, the hook fires, and only then is the soldier marked dead.
  hooks.soldierDied.connect([&](SimpleSoldier& who) {
    seen.push_back("died listeners " + std::to_string(Listener::calls()) +
                   (who.dead ? " dead" : " alive"));
  });

  DamageInfo d;
  // 60 leaves 40 and the second 60 leaves -20, so only the second hit kills.
  d.amount = 60;
  s.applyDamage(d);
  EXPECT_TRUE(seen.empty());
  s.applyDamage(d);
  EXPECT_EQ(seen, (std::vector<std::string>{"died listeners 1 alive", "died listeners 1 alive"}))
      << "onDie, then the hook from the damage, then the hook first thing in the death routine";
  EXPECT_TRUE(s.dead);
  // A dead soldier ignores the hit, so neither the hook nor the onDie list runs again.
  s.applyDamage(d);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(Listener::calls(), 1);
  EXPECT_FALSE(part<Collider>("Dummy/Body").enabled()) << "shots pass through the dead";
}

TEST_F(Player, RagdollDeathReplacesTheSoldier) {
  // Written before the soldier dies, since the death creates the ragdoll from this prefab.
  content.write("prefabs/ragdoll.json", R"({"name": "Ragdoll", "components": [
    {"type": "BoxCollider"}, {"type": "Rigidbody"}]})");
  load({R"({"name": "Dummy", "position": [3, 1, 3], "components": [{"type": "SimpleSoldier",
     "useRagdoll": true, "ragdoll": {"prefab": "prefabs/ragdoll.json"}}]})"});
  // 150 kills in one hit. The frame after it lets the removal of the soldier take effect before
  // the lookups.
  part<SimpleSoldier>("Dummy").ApplyDamage(150);
  frames(1);
  EXPECT_EQ(world->findByPath("Dummy"), nullptr);
  GameObject* body = world->findByPath("Ragdoll");
  ASSERT_NE(body, nullptr);
  // The ragdoll appears where the soldier stood. The tolerance leaves room for the movement
  // physics may give it in that first frame.
  EXPECT_NEAR(body->position().x, 3, 0.2f);
}

// One row of the head-shot table. Five of the fields set up the conditions, and `expected` is the
// number of times the hook has to fire.
struct HeadShotCase {
  const char* what;
  bool sound;
  bool alreadyReported;
  float damage;  // before the head's multiplier of 4
  // Measured from the head to the attacker along z. The rows use 14 and 16 to close in on the
  // limit from both sides.
  float distance;
  bool explosion;
  int expected;
};

// Runs on the same fixture as the other tests, with one row of the table for each run.
class HeadShot : public Player, public ::testing::WithParamInterface<HeadShotCase> {};

TEST_P(HeadShot, ReportsOnlyWhenAllFiveConditionsHold) {
  const HeadShotCase& c = GetParam();
  load({dummy("Dummy", 10)});
  auto& head = part<BodyPart>("Dummy/Head");
  if (!c.sound) head.headShotSound.clear();
  // Preset to true, the part behaves as if it had reported already, and the hook must stay silent.
  head.headShotState = c.alreadyReported;
  int heads = 0;
  hooks.headShot.connect([&](BodyPart& p) {
    ++heads;
    // A subscriber therefore cannot use this flag to learn that the current shot is a head shot;
    // it is set only after the hook returns.
    EXPECT_FALSE(p.headShotState) << "the hook runs before the part marks itself";
  });
  DamageInfo d;
  d.amount = c.damage;
  // Only the attacker's position counts for the distance. The player in the scene does not move,
  // and no ray is cast.
  d.attackerPosition = head.gameObject().position() + Vec3{0, 0, -c.distance};
  d.explosion = c.explosion;
  head.applyDamage(d);
  EXPECT_EQ(heads, c.expected) << c.what;
  // The multiplier applies in all rows, reported or not: 30 * 4 = 120 leaves -20, a kill, while 20
  // * 4 = 80 leaves 20, which is why that row expects no report.
  EXPECT_FLOAT_EQ(part<SimpleSoldier>("Dummy").hitPoints, 100 - 4 * c.damage) << c.what;
  // Checked only for a reported shot, because the row with the flag preset would otherwise say
  // nothing about who set it.
  if (c.expected) {
    EXPECT_TRUE(head.headShotState);
  }
}

// The first row meets all five conditions and each later row breaks exactly one, so a failing row
// points to its condition. Keep that when adding rows.
INSTANTIATE_TEST_SUITE_P(
    Parts, HeadShot,
    ::testing::Values(HeadShotCase{"killing shot from 14 units", true, false, 30, 14, false, 1},
                      HeadShotCase{"from 16 units", true, false, 30, 16, false, 0},
                      HeadShotCase{"no head-shot sound", false, false, 30, 5, false, 0},
                      HeadShotCase{"already reported", true, true, 30, 5, false, 0},
                      HeadShotCase{"not a kill", true, false, 20, 5, false, 0},
                      HeadShotCase{"explosion", true, false, 30, 5, true, 0}));

// ------------------------------------------------------------------ weapons

TEST_F(Player, EveryWeaponStartFiresTheStartHook) {
  std::vector<std::string> started;
  // Connected before load(), because the rifle starts inside it. Hands and Grenade are inactive in
  // the rig and so do not start with the scene.
  hooks.weaponStarted.connect([&](HandWeapon& w) { started.push_back(w.gameObject().name()); });
  load();
  EXPECT_EQ(started, std::vector<std::string>{"Rifle"});
  weapon("Grenade").gameObject().setActive(true);  // starts now, for the first time
  frames(1);
  EXPECT_EQ(started, (std::vector<std::string>{"Rifle", "Grenade"}));
}

TEST_F(Player, TheSceneWeaponIsHandedOverAtStart) {
  load();
  PlayerCharacter& p = player();
  HandWeapon& rifle = weapon("Rifle");
  // Three components keep their own reference to the weapon in hand: the player, the aim and the
  // camera. They must agree, or aiming and view would follow a different gun from the one that
  // fires.
  EXPECT_EQ(p.weapon.get(), &rifle);
  EXPECT_EQ(p.aim()->weapon.get(), &rifle);
  EXPECT_EQ(p.aim()->gunObj.get(), &rifle.gameObject());
  EXPECT_EQ(p.cameraController()->gunObj.get(), &rifle.gameObject());
  EXPECT_FALSE(weapon("Grenade").gameObject().activeSelf());

  // Without a game roster the number keys hand weapons over directly.
  world->input().press(Action::Weapon2);
  frames(1);
  EXPECT_EQ(p.weapon.get(), &weapon("Grenade"));
  EXPECT_FALSE(rifle.gameObject().activeSelf());
}

TEST_F(Player, FireKeepsItsRateEmptiesTheMagazineAndReloadsFromAmmo) {
  // Centred at z = 20 and one unit deep, so its near face, the place where the marker has to land,
  // is at 19.5.
  load({R"({"name": "Wall", "position": [0, 1.5, 20], "components": [
    {"type": "BoxCollider", "size": [20, 10, 1]}]})"});
  int hits = 0;
  hooks.weaponImpact.connect([&](HandWeapon&, const RaycastHit& h, EnemyHitBox* box) {
    ++hits;
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(h.object->name(), "Wall");
    // False leaves the hit to the framework. The return value matters only for enemy hit boxes,
    // and this wall has none.
    return false;
  });
  HandWeapon& rifle = weapon("Rifle");
  // 0.25 s between shots at 10 frames a second: shots at 0.2, 0.5 and 0.8 s, then empty.
  holdFire(8);
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(rifle.bulletsLeft, 0);
  EXPECT_TRUE(rifle.shooting);
  EXPECT_NEAR(obj("HitMarker").position().z, 19.5f, 0.01f) << "the marker moves to every hit";

  // Fire on an empty magazine starts the reload; 0.5 s later 3 of the 4 carried rounds are in.
  holdFire(2);
  EXPECT_TRUE(player().aim()->reloading);
  // 0.6 s covers the 0.5 s reload. Three rounds move from the carried 4 to the magazine, leaving
  // 1.
  frames(6, 0.1);
  EXPECT_FALSE(player().aim()->reloading);
  EXPECT_EQ(rifle.bulletsLeft, 3);
  EXPECT_EQ(rifle.ammo, 1);
  EXPECT_FALSE(rifle.shooting);

  // Two seconds cover all that is left: three shots bring the total to 6, the reload finds a
  // single round, and that one makes 7.
  holdFire(20);
  EXPECT_EQ(hits, 7) << "3 + 1 after the second reload, which had only 1 round";
  EXPECT_EQ(rifle.ammo, 0);
  EXPECT_EQ(rifle.bulletsLeft, 0);
  rifle.Reload();
  EXPECT_FALSE(player().aim()->reloading) << "nothing carried: no reload";
}

TEST_F(Player, ReloadRules) {
  load();
  HandWeapon& rifle = weapon("Rifle");
  WeaponAim& aim = *player().aim();
  // The rig loads 3 of 3 rounds, so this call has nothing to add and must not start a sequence.
  rifle.Reload();
  EXPECT_FALSE(aim.reloading) << "a full magazine does not reload";

  // Step by step: one round per 0.5 s step, counted while it runs; stopped by name.
  rifle.bulletsLeft = 0;
  // One round per step instead of a whole magazine. After 0.6 s the step at 0.5 s is done and the
  // one at 1.0 s is not, hence exactly one round loaded.
  rifle.bulletsPerReload = 1;
  rifle.ammo = 10;
  rifle.Reload();
  EXPECT_TRUE(aim.reloading);
  frames(6, 0.1);
  EXPECT_EQ(rifle.bulletsLeft, 1);
  EXPECT_EQ(rifle.bulletsReloaded, 1);
  // The name must match the one the weapon starts its sequence under. A full second then passes,
  // time for two more steps if it were still running.
  rifle.stopSequences("Reload");
  frames(10, 0.1);
  EXPECT_EQ(rifle.bulletsLeft, 1) << "the stopped reload loads nothing more";
  EXPECT_EQ(rifle.ammo, 9);
}

TEST_F(Player, ShotsDamageSoldiersAndPropsAndMarkTheHitTime) {
  load({dummy("Dummy", 10), R"({"name": "Crate", "position": [0, 1.6, 6], "components": [
    {"type": "BreakableProp", "hitPoints": 40}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})"});
  PlayerCharacter& p = player();
  HandWeapon& rifle = weapon("Rifle");
  // The crate at z = 6 stands in front of the soldier at 10 and takes the shot: 40 - 25 = 15.
  rifle.fire();
  EXPECT_FLOAT_EQ(part<BreakableProp>("Crate").hitPoints, 15);
  // hitTime is negative until the first hit on a target, so the sign alone tells whether one has
  // been recorded.
  EXPECT_LT(p.hitTime, 0) << "props do not count as hits on a target";
  // 0.3 s, longer than the fire rate of 0.25 s; a sooner call to fire() would come before the
  // weapon is ready.
  frames(3, 0.1);
  rifle.fire();
  // 15 - 25 is below zero and breaks the crate, but its object leaves the world only once a frame
  // has run.
  frames(1);
  EXPECT_EQ(world->findByPath("Crate"), nullptr) << "broken and removed";
  frames(3, 0.1);
  ASSERT_TRUE(rifle.fire());
  // The crate no longer blocks the line. The body has no multiplier of its own in the scene, so 25
  // comes off 100.
  EXPECT_FLOAT_EQ(part<SimpleSoldier>("Dummy").hitPoints, 75);
  EXPECT_GT(p.hitTime, 0);
}

TEST_F(Player, AimHookCastsFromTheGunObjectAlongItsFacing) {
  load({R"({"name": "Target", "tag": "Flesh", "position": [0, 1.6, 8], "components": [
          {"type": "BoxCollider", "size": [2, 3, 1]}]})",
        R"({"name": "Crate", "position": [6, 1.6, 0], "components": [
          {"type": "BoxCollider", "size": [1, 3, 3]}]})"});
  std::vector<std::string> seen;
  // Only the last entry is compared below, so aiming calls from earlier frames do not matter.
  hooks.weaponAim.connect([&](HandWeapon& w, const RaycastHit& h) {
    seen.push_back(w.gameObject().name() + ">" + h.object->name());
  });
  frames(2);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "Rifle>Target");
  // The gun turns to the right (toward an untagged crate): the ray follows the gun, not the view.
  weapon("Rifle").gunAngleTarget = Vec3{0, 90, 0};
  frames(60);
  seen.clear();
  frames(2);
  EXPECT_TRUE(seen.empty());
}

TEST_F(Player, ImpactHookIsCalledForEveryHit) {
  load({dummy("Dummy", 10)});
  std::vector<std::string> seen;
  hooks.weaponImpact.connect([&](HandWeapon&, const RaycastHit& h, EnemyHitBox*) {
    seen.push_back(h.object->name());
    // A veto on purpose, to show that it has no effect on a simple soldier.
    return true;
  });
  HandWeapon& rifle = weapon("Rifle");
  // Three projectiles leave with one call, and each makes its own hit: 3 * 25 = 75 off 100.
  rifle.projectileCount = 3;
  ASSERT_TRUE(rifle.fire());
  EXPECT_EQ(seen, (std::vector<std::string>{"Body", "Body", "Body"}));
  EXPECT_FLOAT_EQ(part<SimpleSoldier>("Dummy").hitPoints, 25)
      << "skipping concerns enemy hit boxes only; the framework's own soldier is still hurt";
}

TEST_F(Player, ImpactHookGetsTheEnemyHitBoxAndCanKeepItFromBeingDamaged) {
  load({kEnemy});
  auto& health = part<SoldierHealth>("Enemy");
  auto& chest = part<EnemyHitBox>("Enemy/Chest");
  // Captured by reference, so the same subscriber first takes the hit over and later lets it
  // through.
  bool skip = true;
  EnemyHitBox* seen = nullptr;
  hooks.weaponImpact.connect([&](HandWeapon&, const RaycastHit&, EnemyHitBox* box) {
    seen = box;
    return skip;
  });
  HandWeapon& rifle = weapon("Rifle");
  ASSERT_TRUE(rifle.fire());
  EXPECT_EQ(seen, &chest);
  EXPECT_FLOAT_EQ(health.health, 100) << "the hook took the hit over";
  // A vetoed hit is not marked on the player either, so a game that takes over the damage cannot
  // count on hitTime.
  EXPECT_LT(player().hitTime, 0);
  skip = false;
  frames(3, 0.1);
  ASSERT_TRUE(rifle.fire());
  // 25 * 2 = 50 off 100.
  EXPECT_FLOAT_EQ(health.health, 50) << "the framework's damage, times the box's multiplier";
  EXPECT_GT(player().hitTime, 0);
}

TEST_F(Player, ImpactSubscribersAllHearEachHitInOrderAndAnyOneVetoes) {
  load({kEnemy});
  auto& health = part<SoldierHealth>("Enemy");
  std::vector<std::string> heard;
  // A subscription tied to a scene object ends with it; the other one lives on.
  GameObject& listener = world->createObject("Listener");
  // The listener object owns this subscription. It is connected first, which is why "scene" is
  // heard before "app".
  hooks.weaponImpact.connect(listener, [&](HandWeapon&, const RaycastHit&, EnemyHitBox*) {
    heard.push_back("scene");
    return true;
  });
  hooks.weaponImpact.connect([&](HandWeapon&, const RaycastHit&, EnemyHitBox*) {
    heard.push_back("app");
    // Still called although the subscriber before it has vetoed: the votes are gathered and do not
    // cut the round short.
    return false;
  });
  HandWeapon& rifle = weapon("Rifle");
  ASSERT_TRUE(rifle.fire());
  EXPECT_EQ(heard, (std::vector<std::string>{"scene", "app"}));
  EXPECT_FLOAT_EQ(health.health, 100) << "one veto is enough";

  world->destroy(listener);
  // 0.3 s serves twice: the destroyed listener is gone and the rifle is ready for its next shot.
  frames(3, 0.1);
  heard.clear();
  ASSERT_TRUE(rifle.fire());
  EXPECT_EQ(heard, std::vector<std::string>{"app"}) << "a destroyed owner is never called again";
  EXPECT_FLOAT_EQ(health.health, 50) << "no veto left: the framework deals the damage";
}

TEST_F(Player, AimHookSignalsOnALivingEnemyBehindAHitBoxOnly) {
  load({kEnemy});
  int aims = 0;
  hooks.weaponAim.connect([&](HandWeapon&, const RaycastHit& h) {
    ++aims;
    EXPECT_EQ(h.object->name(), "Chest");
  });
  frames(2);
  // One signal per frame while the target is in line, so two frames give two.
  EXPECT_EQ(aims, 2);
  // Far more than the 100 health, so the enemy dies. The counter is cleared afterwards, and only
  // the frames with a dead enemy count.
  part<SoldierHealth>("Enemy").applyDamage(500);
  aims = 0;
  frames(2);
  EXPECT_EQ(aims, 0);
}

TEST_F(Player, AimingSettlesATransientOffset) {
  load();
  GameObject& g = weapon("Rifle").gameObject();
  // A push away from the resting place. Within a second the aim component has to bring the gun
  // back to height 0.
  g.setLocalPosition(Vec3{0, -0.3f, 0});
  frames(60);
  EXPECT_NEAR(g.localPosition().y, 0, 1e-3f);
  // switchMove shifts the resting height itself, so the gun now settles at -0.4 and not at 0.
  player().aim()->switchMove = -0.4f;
  frames(60);
  EXPECT_NEAR(g.localPosition().y, -0.4f, 1e-3f);
}

TEST_F(Player, DecalsAndStuckArrowsGoBackBeforeTheirObjectGoes) {
  content.write("prefabs/hole.json",
                R"({"name": "Hole", "components": [{"type": "BulletDecal"}]})");
  // The arrow is a child of the crate at (0.3, 0.3), beside the line of the shot, so the shot
  // reaches the crate's face at 6 - 0.5 = 5.5. The pool holds two decals and two voices, few
  // enough to show reuse.
  load({R"({"name": "Pool", "components": [{"type": "PoolRoot",
          "decalTemplate": {"prefab": "prefabs/hole.json"}, "decalCount": 2, "voiceCount": 2}]})",
        R"({"name": "Crate", "position": [0, 1.6, 6], "components": [{"type": "BoxCollider"}],
          "children": [{"name": "Arrow", "position": [0.3, 0.3, -0.5], "components": [
            {"type": "StuckArrow"}, {"type": "Rigidbody", "isKinematic": true},
            {"type": "BoxCollider", "size": [0.05, 0.05, 0.6], "isTrigger": true}]}]})"});
  GameObject& pool = obj("Pool");
  GameObject& crate = obj("Crate");
  ASSERT_TRUE(weapon("Rifle").fire());
  ASSERT_EQ(crate.childCount(), 2u) << "the shot left a decal on the crate";
  // Child 0 is the arrow from the scene; the decal was attached after it.
  GameObject* hole = crate.child(1);
  EXPECT_TRUE(hole->activeSelf());
  EXPECT_NEAR(hole->position().z, 5.5f, 0.02f);

  // To be called before an object is destroyed. Children go with their parent, so a decal left on
  // the crate would be lost to the pool.
  PoolRoot::reclaimFrom(*world, crate);
  EXPECT_EQ(crate.childCount(), 0u);
  EXPECT_EQ(hole->parent(), &pool);
  EXPECT_FALSE(hole->activeSelf());
  // Found by its bare name, since it no longer has a parent. It turns into an object that can fall
  // and be picked up: tagged for the use action, moved by physics and solid.
  GameObject& arrow = obj("Arrow");
  EXPECT_EQ(arrow.parent(), nullptr);
  EXPECT_EQ(arrow.tag(), "Usable");
  EXPECT_TRUE(arrow.getComponent<StuckArrow>()->falling);
  EXPECT_FALSE(arrow.getComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(arrow.getComponent<BoxCollider>()->isTrigger);

  // Sounds at a point use the pool's voices, oldest first.
  AudioSource* a = PointSound::play(*world, "ping", Vec3{1, 2, 3}, {0.75f, 1, 1, 1, 500});
  AudioSource* b = PointSound::play(*world, "pong", Vec3{4, 5, 6});
  // Both voices have been used, so the third sound takes the older one: c is a, and the clip and
  // position of "ping" are replaced.
  AudioSource* c = PointSound::play(*world, "pang", Vec3{7, 8, 9});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->gameObject().parent(), &pool);
  EXPECT_NE(a, b);
  EXPECT_EQ(c, a);
  EXPECT_EQ(a->clip, "pang");
  EXPECT_EQ(a->gameObject().position(), (Vec3{7, 8, 9}));
  // An empty clip name plays nothing and returns null, so callers need not check the name first
  // but do have to check the result.
  EXPECT_EQ(PointSound::play(*world, "", Vec3{}), nullptr);
}

// ------------------------------------------------------------------ grenades

TEST_F(Player, GrenadeExplodesWithAreaDamageMarkedAsExplosion) {
  // The grenade lies 0.6 beyond the near soldier, and the barrel is about 2 units to the side,
  // both within the radius of 4. The far soldier at z = 30 is well outside and must keep its 100.
  load({dummy("Near", 6, 50), dummy("Far", 30),
        R"({"name": "Barrel", "position": [2, 0.5, 6], "components": [
          {"type": "BreakableProp", "hitPoints": 10}, {"type": "BoxCollider"}]})",
        R"({"name": "Lying", "prefab": "prefabs/grenade.json", "position": [0, 1.6, 6.6]})"});
  int heads = 0;
  hooks.headShot.connect([&](BodyPart&) { ++heads; });
  // 62 frames are 1.03 s, just past the fuse.
  frames(62);  // the 1 s fuse
  EXPECT_EQ(world->findByPath("Lying"), nullptr);
  auto& near = part<SimpleSoldier>("Near");
  EXPECT_TRUE(near.dead);
  EXPECT_EQ(heads, 0) << "an explosion kill is no head shot";
  EXPECT_FLOAT_EQ(part<SimpleSoldier>("Far").hitPoints, 100);
  EXPECT_EQ(world->findByPath("Barrel"), nullptr);
}

TEST_F(Player, BlastHurtsEachVictimOnceWithFalloff) {
  load({dummy("Near", 6, 1000)});
  // Working storage that the caller owns and hands to the explosion.
  AreaDamage::Scratch scratch;
  AreaDamage::Blast b;
  // Measured from the body's own position, so the distance is exactly 2, and 1 - 2 / 4 gives half
  // of the 100 damage. With 1000 hit points the soldier survives and the loss can be read off.
  b.center = obj("Near/Body").position() + Vec3{0, 0, -2};
  b.radius = 4;
  b.damage = 100;
  AreaDamage::explode(*world, b, scratch);
  // Body and head are both in range: the soldier is hurt once, at the body (2 units from the
  // centre, so half the damage), not again at the head with its multiplier of 4.
  EXPECT_NEAR(part<SimpleSoldier>("Near").hitPoints, 950, 0.01f);
}

TEST_F(Player, ThrowingAGrenadeSpendsOneAndLaunchesAProjectile) {
  load();
  PlayerCharacter& p = player();
  p.HoldWeapon(2);
  HandWeapon& g = weapon("Grenade");
  ASSERT_EQ(p.weapon.get(), &g);
  // One frame in hand before the press, so the grenade has started when fire comes.
  frames(1);
  world->input().press(Action::Fire);
  frames(1);
  world->input().release(Action::Fire);
  // 0.2 s, enough for the throw delay of 0.1 s and a short flight.
  frames(12);
  EXPECT_EQ(g.ammo, 1);
  // The thrown prefab is a root object with this name, while the weapon of the same name sits deep
  // under the player's path, so the two are not confused.
  GameObject* thrown = world->findByPath("Grenade");
  ASSERT_NE(thrown, nullptr);
  EXPECT_GT(thrown->position().z, 1) << "it flies forward";
}

TEST_F(Player, OffhandThrowTellsTheRosterWhenTheGrenadeHasLeft) {
  load();
  FakeRoster roster;
  // Set before the grenade is raised. In this mode raising it is enough to throw, so the test
  // never presses fire.
  roster.offhand = true;
  // The hook holds a function that returns the roster, tied to the player object. Once it is
  // provided, the framework reports to the roster.
  hooks.roster.provide(player(), [&roster] { return &roster; });
  player().HoldWeapon(2);
  frames(30);
  EXPECT_EQ(roster.thrown, 1);
  EXPECT_EQ(weapon("Grenade").ammo, 1);
  frames(30);
  EXPECT_EQ(roster.thrown, 1) << "one throw per off-hand throw, until the roster ends it";

  // The roster switches back; the next off-hand throw raises the grenade again.
  player().HoldWeapon(1);
  frames(2);
  player().HoldWeapon(2);
  frames(30);
  EXPECT_EQ(roster.thrown, 2);
  EXPECT_EQ(weapon("Grenade").ammo, 0);
}

// ------------------------------------------------------------------ pickups and the use action

TEST_F(Player, CarryLimitGivesUpTheWeaponInHandOrTheNextDroppableWrappingToSlotZero) {
  load();
  // Four slots of stand-in weapons on one object each.
  std::vector<HandWeapon*> ws;
  // The scene's own weapons stay out of it: these objects exist only to carry ownership and the
  // droppable flag, one for each slot.
  for (const char* name : {"W0", "W1", "W2", "W3"}) {
    auto& w = world->createObject(name).addComponent<HandWeapon>();
    w.weaponNumber = static_cast<int>(ws.size());
    ws.push_back(&w);
  }
  FakeRoster r;
  r.slots = ws;
  // Both lists are indexed by slot. A slot qualifies only if it is owned and droppable, and -1
  // means that none does.
  struct Case {
    const char* what;
    int current;
    std::vector<bool> owned, droppable;
    int expected;
  } cases[] = {
      {"in hand and droppable", 2, {1, 1, 1, 1}, {0, 1, 1, 1}, 2},
      {"next droppable upward", 1, {1, 1, 1, 1}, {0, 0, 0, 1}, 3},
      {"owned only", 1, {1, 1, 0, 1}, {0, 0, 1, 1}, 3},
      {"wraps to slot 0", 2, {1, 1, 1, 0}, {1, 0, 0, 1}, 0},
      {"wraps past slot 0", 3, {1, 1, 1, 1}, {0, 1, 0, 0}, 1},
      {"nothing to give up", 1, {1, 1, 1, 1}, {0, 0, 0, 0}, -1},
  };
  // In "owned only" the search leaves slot 1, which is not droppable, passes slot 2, droppable but
  // not owned, and stops at 3. In "wraps past slot 0" it goes from 3 to 0, which is not droppable,
  // and on to 1.
  for (const Case& c : cases) {
    r.current = c.current;
    for (int i = 0; i < 4; ++i) {
      ws[static_cast<std::size_t>(i)]->haveWeapon = c.owned[static_cast<std::size_t>(i)];
      ws[static_cast<std::size_t>(i)]->droppable = c.droppable[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(GunPickup::slotToGiveUp(r), c.expected) << c.what;
  }
}

TEST_F(Player, WeaponPickupAtTheLimitDropsThenSelectsThenRecounts) {
  load({R"({"name": "Pick", "tag": "Usable", "position": [5, 0.2, 5], "components": [
    {"type": "GunPickup", "weaponNumber": 2}, {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]})",
        R"({"name": "Keep", "tag": "Usable", "position": [-5, 0.2, 5], "components": [
    {"type": "GunPickup", "weaponNumber": 2, "throwReplaced": false},
    {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]})",
        R"({"name": "Free", "position": [5, 0.2, -5], "components": [
    {"type": "GunPickup", "weaponNumber": 2}]})"});
  FakeRoster r;
  r.slots = {&weapon("Hands"), &weapon("Rifle"), &weapon("Grenade")};
  r.current = 1;
  // One weapon carried with a limit of one, so taking another means giving up the rifle in hand.
  r.total = r.max = 1;
  hooks.roster.provide(player(), [&r] { return &r; });
  // The weapon on offer has to be missing, or there would be nothing for the pickup to give.
  weapon("Grenade").haveWeapon = false;

  world->sendMessage(obj("Pick"), "PickUpItem", &obj("Player"));
  // The order matters: the slot to give up depends on the weapon in hand, so the drop comes before
  // the selection, and the count comes last, when ownership has settled.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"drop 1", "select 2", "count"}));
  EXPECT_TRUE(weapon("Grenade").haveWeapon);
  EXPECT_FALSE(weapon("Rifle").haveWeapon);
  frames(1);
  EXPECT_EQ(world->findByPath("Pick"), nullptr);

  // The other setting clears the given-up weapon itself instead of dropping it.
  r.calls.clear();
  r.current = 1;
  weapon("Rifle").haveWeapon = true;
  weapon("Grenade").haveWeapon = false;
  world->sendMessage(obj("Keep"), "PickUpItem", &obj("Player"));
  // No "drop" call this time, yet the rifle is no longer owned: the pickup cleared the flag
  // itself, so the roster never hears of the loss.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"select 2", "count"}));
  EXPECT_FALSE(weapon("Rifle").haveWeapon);

  // Below the limit nothing is given up.
  r.calls.clear();
  // 0 carried is below the limit of 1, so the rifle stays and the grenade is simply added.
  r.total = 0;
  weapon("Rifle").haveWeapon = true;
  weapon("Grenade").haveWeapon = false;
  world->sendMessage(obj("Free"), "PickUpItem", &obj("Player"));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"select 2", "count"}));
  EXPECT_TRUE(weapon("Rifle").haveWeapon);
  EXPECT_TRUE(weapon("Grenade").haveWeapon);
}

TEST_F(Player, AmmoPickupAddsRoundsAndGivesAMissingWeapon) {
  load({R"({"name": "Box", "position": [5, 0.2, 5], "components": [
          {"type": "AmmoBox", "weaponNumber": 1, "ammoToAdd": 50}]})",
        R"({"name": "Nades", "position": [-5, 0.2, 5], "components": [
          {"type": "AmmoBox", "weaponNumber": 2, "ammoToAdd": 3}]})"});
  FakeRoster r;
  r.slots = {&weapon("Hands"), &weapon("Rifle"), &weapon("Grenade")};
  hooks.roster.provide(player(), [&r] { return &r; });
  HandWeapon& rifle = weapon("Rifle");
  rifle.haveWeapon = false;
  // 60 + 50 would be 110, so the maximum of 90 from the rig takes effect.
  rifle.ammo = 60;
  world->sendMessage(obj("Box"), "PickUpItem", &obj("Player"));
  EXPECT_EQ(rifle.ammo, 90) << "up to the maximum";
  EXPECT_TRUE(rifle.haveWeapon);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"select 1"}));

  // A weapon without reloads (grenades) gets rounds but not ownership.
  HandWeapon& nades = weapon("Grenade");
  // The rig marks the grenade as a weapon without reloads. Its 3 rounds fit under the maximum of
  // 4, and the list of calls stays at one because nothing is selected.
  nades.haveWeapon = false;
  nades.ammo = 0;
  world->sendMessage(obj("Nades"), "PickUpItem", &obj("Player"));
  EXPECT_EQ(nades.ammo, 3);
  EXPECT_FALSE(nades.haveWeapon);
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(Player, AmmoPickupExpiresTenSecondsAfterEachActivation) {
  load({R"({"name": "Box", "position": [5, 0.2, 5], "components": [{"type": "AmmoBox"}]})"});
  GameObject& box = obj("Box");
  // Half of the 10 s wait. If it carried on after the reactivation instead of starting over, the
  // box would be gone within the 9 s that follow.
  frames(300);  // 5 s
  box.setActive(false);
  frames(600);  // inactive: no wait runs
  box.setActive(true);
  frames(540);  // 9 s of the new wait
  ASSERT_NE(world->findByPath("Box"), nullptr);
  // Five seconds of frames without game time. The 61 frames after them add 1.02 s to the 9 s and
  // end the wait.
  world->setTimeScale(0);
  frames(300);
  ASSERT_NE(world->findByPath("Box"), nullptr) << "the wait holds at time scale 0";
  world->setTimeScale(1);
  frames(61);
  EXPECT_EQ(world->findByPath("Box"), nullptr);
}

TEST_F(Player, PickupTriggerIsTakenByThePlayerOnly) {
  load({R"({"name": "Box", "position": [0, 0.3, 6], "components": [
          {"type": "AmmoBox", "weaponNumber": 1, "ammoToAdd": 10},
          {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]},
          {"type": "SphereCollider", "radius": 1, "isTrigger": true}]})",
        R"({"name": "Crate", "position": [6, 0.5, 0], "components": [
          {"type": "BoxCollider", "size": [0.8, 0.8, 0.8]}, {"type": "Rigidbody", "isKinematic": true}]})"});
  HandWeapon& rifle = weapon("Rifle");
  // Moved into the trigger after the load, so that it enters like any moving body. The sphere
  // around z = 6 has radius 1 and the crate stops at 6.2.
  obj("Crate").setPosition(Vec3{0, 0.5, 6.2});
  frames(5);
  EXPECT_EQ(rifle.ammo, 4) << "an untagged body does not take it";
  ASSERT_NE(world->findByPath("Box"), nullptr);
  // The player carries the tag "Player", which the crate lacks. 4 + 10 = 14 rounds show that the
  // box was taken once.
  obj("Player").setPosition(Vec3{0, 0.9f, 5.5f});
  frames(5);
  EXPECT_EQ(rifle.ammo, 14);
  EXPECT_EQ(world->findByPath("Box"), nullptr);
}

TEST_F(Player, UseActionSendsPickUpItemToAUsableObjectInReach) {
  load({R"({"name": "Plain", "position": [0, 1.6, 1.8], "components": [
          {"type": "AmmoBox", "weaponNumber": 1}, {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]})",
        R"({"name": "Box", "tag": "Usable", "position": [0, 1.6, 4], "components": [
          {"type": "AmmoBox", "weaponNumber": 1, "ammoToAdd": 10},
          {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]})"});
  HandWeapon& rifle = weapon("Rifle");
  // Releases the key after a single frame, so that each call counts as a new press.
  auto use = [&] {
    world->input().press(Action::Use);
    frames(1);
    world->input().release(Action::Use);
  };
  use();
  EXPECT_EQ(rifle.ammo, 4) << "the object in front is not tagged \"Usable\"";
  obj("Plain").setPosition(Vec3{10, 1.6f, 0});
  frames(1);
  use();
  EXPECT_EQ(rifle.ammo, 4) << "out of reach";
  // The same box, now at 1.8 where the plain one stood. Only the distance has changed since the
  // failed attempt, so the reach lies between the two places.
  obj("Box").setPosition(Vec3{0, 1.6f, 1.8f});
  frames(1);
  use();
  EXPECT_EQ(rifle.ammo, 14);
}

// ------------------------------------------------------------------ input state

TEST_F(Player, InputStateReadsTheWorldInputAndOnScreenControls) {
  load();
  auto& in = part<PlayerControls>("Player");
  // Two sources feed the same state: the world's input for Drop, Weapon3 and move, and the
  // on-screen controls, which are addressed by name, for the rest.
  world->input().press(Action::Drop);
  world->input().press(Action::Weapon3);
  world->input().move = Vec2{0, 1};
  in.Press("dpadLeft");
  in.Hold("grenade");
  frames(1);
  EXPECT_TRUE(in.dropPress);
  // The index is the number of the key, so Weapon3 sets entry 3 and leaves its neighbour alone.
  EXPECT_TRUE(in.selectWeaponPress[3]);
  EXPECT_FALSE(in.selectWeaponPress[2]);
  EXPECT_TRUE(in.dpadLeftPress);
  EXPECT_TRUE(in.grenadeHold);
  EXPECT_FLOAT_EQ(in.move.y, 1);
  // Nothing is pressed anew, so this frame clears the presses from both sources, while the hold
  // remains.
  frames(1);
  EXPECT_FALSE(in.dropPress) << "presses last one frame";
  EXPECT_FALSE(in.dpadLeftPress);
  EXPECT_TRUE(in.grenadeHold) << "holds last until released";
  in.Release("grenade");
  // An unknown name is logged and otherwise ignored, so a misspelt control in a scene does not
  // stop the game.
  in.Press("nonsense");
  frames(1);
  EXPECT_FALSE(in.grenadeHold);
  EXPECT_TRUE(logged("no control named \"nonsense\""));
}

// ------------------------------------------------------------------ the arena

class Arena : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineTypes(registry);
    registerPhysicsTypes(registry);
    registerSoldierTypes(registry);
    registerPlayerTypes(registry);
    registerGameTypes(registry);  // the shipped content sets the game's weapon fields too
    world = std::make_unique<World>(registry, log, SL_CONTENT_DIR);
    physics = std::make_unique<PhysicsWorld>(*world);
    // As on the rig, services come before the scene load.
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
    world->setService<PlayerHooks>(&hooks);
    world->setBuildList({{"arena", "scenes/arena.json"}});
  }
  void TearDown() override {
    // Members are destroyed in reverse order, which would take the hooks and physics away before
    // the world that points to them, so the world is dropped first by hand.
    world.reset();
    physics.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0 / 60.0);
  }

  TypeRegistry registry;
  Log log;
  std::unique_ptr<World> world;
  std::unique_ptr<PhysicsWorld> physics;
  PlayerHooks hooks;
};

TEST_F(Arena, LoadsAndPlays) {
  // The log may be empty when the load fails, so the message checks that before it reads the last
  // line.
  ASSERT_TRUE(world->loadScene("arena")) << (log.lines().empty() ? "" : log.lines().back());
  frames(60);
  // The weapon roster's own start lines are expected; any other line is a complaint.
  const std::vector<std::string> rosterLines{"guns ki vauulue 7", "Kon sa episode hn0"};
  for (const std::string& l : log.lines())
    if (std::find(rosterLines.begin(), rosterLines.end(), l) == rosterLines.end())
      ADD_FAILURE() << "unexpected log line: " << l;

  GameObject* playerObj = world->findByPath("Player");
  ASSERT_NE(playerObj, nullptr);
  auto* p = playerObj->getComponent<PlayerCharacter>();
  ASSERT_TRUE(p && p->weapon);
  EXPECT_EQ(p->weapon->gameObject().name(), "SCARL") << "the default rifle, slot 7";
  EXPECT_TRUE(p->motor()->grounded) << "the player stands on the floor";
  EXPECT_NE(world->mainCamera(), nullptr);

  // From six units in front of the practice soldier, a shot at eye height takes its head.
  int heads = 0;
  hooks.headShot.connect([&](BodyPart&) { ++heads; });
  playerObj->setPosition(Vec3{-6, 1, -2});
  // Half a second for the player to settle at the new place and for the camera and gun to follow
  // before the shot.
  frames(30);
  ASSERT_TRUE(p->weapon->fire());
  auto* target = world->findByPath("Target")->getComponent<SimpleSoldier>();
  // One shot must both kill and count as a head shot, so this also checks the weapon's damage, the
  // camera height and the soldier's place in the shipped content.
  EXPECT_TRUE(target->dead);
  EXPECT_EQ(heads, 1);
}

// ------------------------------------------------------------------ registration

TEST_F(Player, SceneFilesSetConfigurationAndRefuseRunTimeStateThatTheConsoleSets) {
  // A field is tried in two ways: in a scene file, where the load must refuse it, and through the
  // registry's setter, where it must be accepted.
  struct Case {
    const char* type;
    const char* field;
    // If it equalled the value already there, the read-back at the end would pass even if the
    // setter did nothing.
    nlohmann::json value;  // differs from what the loaded scene holds after a frame
    const char* object;    // carries the type in the loaded scene
  };
  const Case cases[] = {
      {"HandWeapon", "shooting", true, "Player/CameraRoot/MainCamera/Weapons/Rifle"},
      {"CharacterMotor", "grounded", false, "Player"},
      {"PlayerControls", "firePress", true, "Player"},
      {"PlayerCharacter", "hitTime", 2.5, "Player"},
      {"SoldierHealth", "dead", true, "Enemy"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.type) + "." + c.field;
    // Adds one object whose single component sets just this field. dump() writes the value as
    // JSON, so true and 2.5 go in without quotes.
    writeScenes(
        {{"s", sceneOf({R"({"name": "Set", "components": [{"type": ")" + std::string(c.type) +
                        R"(", ")" + c.field + R"(": )" + c.value.dump() + "}]}"})}});
    // A new world for each case, so a refused load leaves nothing behind for the next one.
    make();
    EXPECT_FALSE(world->loadScene(0)) << name;
    EXPECT_TRUE(logged(name + " is run-time state")) << name;
  }

  // From here on a scene that loads. The enemy is in it because the SoldierHealth case needs an
  // object that carries the type.
  load({kEnemy});
  // Starting values beside the state stay configuration: the rig's weapon took them.
  EXPECT_EQ(weapon("Rifle").bulletsLeft, 3);
  EXPECT_EQ(weapon("Rifle").ammo, 4);
  EXPECT_FLOAT_EQ(weapon("Rifle").damage, 25);
  for (const Case& c : cases) {
    const TypeInfo* t = registry.find(c.type);
    ASSERT_NE(t, nullptr) << c.type;
    Component* comp = obj(c.object).getComponent(*t);
    ASSERT_NE(comp, nullptr) << c.type;
    const FieldInfo* f = t->field(c.field);
    ASSERT_NE(f, nullptr) << c.field;
    // The setter returns an error text, and an empty string means success.
    EXPECT_EQ(f->set(comp, c.value, nullptr), "") << c.type << "." << c.field;
    EXPECT_EQ(f->get(comp), c.value) << c.type << "." << c.field << ": the console reads it back";
  }
}

}  // namespace
}  // namespace sl::test
