// requires: sl_soldiers
// The enemy soldiers: health and shields, hit boxes, the death check and the three hooks, the
// base AI's sight and shots, its tuning (reaction, hit chance, how many fire at once), navigation
// around obstacles, the soldier prefab and the missions' soldiers.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "player/player_character.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/nav_agent.h"
#include "soldiers/nav_surface.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_hooks.h"
#include "soldiers/soldier_navigation.h"
#include "soldiers/soldier_squad.h"
#include "soldiers/soldier_types.h"
#include "support/mission_app.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// The game subscribes to the framework's hooks and cannot fire them, not even deferred.
template <class S, class... A>
concept FireableHook = requires(S& s, A&... a) {
  // The three forms are joined with "or": a plain emit, a call on the hook itself, and a deferred
  // emit into a queue. Access counts in a requires expression, so a form that exists but is
  // private to this code makes its branch false instead of failing to compile.
  s.emit(a...);
}
|| requires(S& s, A&... a) {
  s(a...);
}
|| requires(S& s, DeferredEmissions& q, A&... a) {
  s.emitDeferred(q, a...);
};
// The check happens at compile time, so making one of these forms reachable for either hook breaks
// the build. Keep the argument types in step with the hooks' signatures, since a list that does
// not fit makes the concept false as well.
static_assert(!FireableHook<decltype(SoldierHooks::onHitBoxDamaged), EnemyHitBox>);
static_assert(!FireableHook<decltype(SoldierHooks::onShotHit), SoldierAI, GameObject>);

/// What the player framework's player component offers the soldiers: damage by message.
class StandInPlayer : public Component {
 public:
  // The sum and the count are kept apart so that tests can compare the count with the AI's
  // shotsFired or shotsHit and the sum with the damage per shot.
  float taken = 0;
  int hitsTaken = 0;
  void ApplyDamage(float d) {
    taken += d;
    ++hitsTaken;
  }
};

/// Walks its object to and fro along x at a steady speed.
class Pacer : public Component {
 public:
  // Speed is in units per second. The span is measured from world x = 0 and not from where the
  // object started, so the object has to begin near x = 0 to pace properly.
  float speed = 3;
  float span = 2;
  void update() override {
    Vec3 p = gameObject().position();
    p.x += dir_ * speed * time().deltaTime;
    // The overshoot is kept and just the direction turns. At 3 units a second and 60 frames a
    // second a step is 0.05, so the object goes from 2.00 to about 2.05 and the next step takes it
    // back. It moves in the turning frame too.
    if (std::fabs(p.x) > span) dir_ = -dir_;
    gameObject().setPosition(p);
  }

 private:
  float dir_ = 1;
};

/// Remembers the objects of the colliders that entered its object's trigger.
class TriggerLog : public Component {
 public:
  std::vector<std::string> entered;
  void onTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name()); }
};

/// Deals damage to a hit box from inside a chosen frame's updates.
class Striker : public Component {
 public:
  Ref<EnemyHitBox> box;
  int64_t atFrame = -1;
  int times = 1;
  void update() override {
    // The frame must match exactly, so one setting of atFrame gives one frame of strikes, and a
    // test arms it again by setting a later frame. An unset box leaves it idle.
    if (time().frameCount != atFrame || !box) return;
    for (int i = 0; i < times; ++i) box->applyDamage(1);
  }
};

/// The floor's blockers as the surface counts them: the level only, not moving bodies, soldiers
/// or the player.
bool blocksFloor(const Collider& c) {
  // A body may move away after the bake, so a collider attached to one does not count, kinematic
  // or not.
  if (c.attachedRigidbody()) return false;
  if (c.gameObject().getComponentInParent<NavAgent>()) return false;
  // The tag is looked for on the object and on each of its parents, so a collider on an untagged
  // child of the player is left out as well.
  for (const GameObject* g = &c.gameObject(); g; g = g->parent())
    if (g->compareTag("Player")) return false;
  return true;
}

/// Walkability as first baked: each cell's stack of spheres queried against every collider.
/// Returns how many cells differ from the surface's own bake, and counts the blocked cells.
int cellsDifferingFromQueryBake(NavSurface& s, PhysicsWorld& physics, int& blocked) {
  // The lower bound keeps the radius above zero. The stack below climbs by a multiple of r, so
  // with r = 0 it would stay at the same height and not end.
  const float r = std::max(s.agentRadius, 0.05f);
  std::vector<Collider*> found;
  int differing = 0;
  blocked = 0;
  for (int z = 0; z < s.rows(); ++z)
    for (int x = 0; x < s.columns(); ++x) {
      const Vec3 c = s.cellCenter(x, z);
      // The lowest sphere's underside sits at the step height, so what is lower than a step does
      // not block. The highest sphere's top sits at the agent's height. For an agent too short for
      // that, high becomes low and one sphere is tested.
      const float low = c.y + std::max(s.stepHeight, 0.0f) + r;
      const float high = std::max(low, c.y + s.agentHeight - r);
      bool free = true;
      // Steps of 1.8 r are shorter than a sphere's width, so neighbours overlap and leave no gap.
      // With the cell at y = 0, r = 0.5, a step height of 0.4 and an agent height of 1.8, low is
      // 0.9 and high is 1.3: the centres are 0.9 and then min(1.3, 1.8) = 1.3, where the break
      // ends the loop.
      for (float y = low; free; y = std::min(high, y + 1.8f * r)) {
        physics.overlapSphere({c.x, y, c.z}, r, found, static_cast<uint32_t>(s.obstacleMask));
        for (const Collider* col : found) free = free && !blocksFloor(*col);
        if (y >= high) break;
      }
      // Each bool adds 0 or 1. The surface is asked at the cell's own centre, so both answers are
      // about the same cell.
      blocked += !free;
      differing += free != s.walkable(c);
    }
  return differing;
}

// The path is relative and used twice: under the shipped content folder to read the prefab, and
// under the test's own folder to write and load it.
constexpr const char* kPrefab = "prefabs/soldier_enemy.json";

// The world gets plain pointers to the physics, hooks and squad held here, so they have to outlive
// it. The hooks are one object for the whole test: handlers connected before a restart stay
// connected after it.
class Soldiers : public ::testing::Test, public WorldFixture {
 public:
  void SetUp() override {
    registerPhysicsTypes(registry);
    registerSoldierTypes(registry);
    // The name given to op is what a message is matched by, so it must stay "ApplyDamage" for the
    // soldiers' shots to reach this component.
    registry.add<StandInPlayer>("StandInPlayer").op("ApplyDamage", &StandInPlayer::ApplyDamage);
    registry.add<Striker>("Striker");
    registry.add<Pacer>("Pacer");
    registry.add<TriggerLog>("TriggerLog");
    // The real prefab, in the test's own content folder.
    std::ifstream in(std::string(SL_CONTENT_DIR) + "/" + kPrefab);
    std::stringstream text;
    text << in.rdbuf();
    // A fatal failure in SetUp makes the test framework skip the test's body, so a missing prefab
    // shows up here and not as a null soldier later.
    ASSERT_FALSE(text.str().empty());
    content.write(kPrefab, text.str());
    restart();
  }
  /// A fresh world with physics and the hooks.
  void restart() {
    // The old world goes first because it holds pointers to the old physics and squad. The squad
    // is replaced further down, when nothing of the old world can still use it. Types are
    // registered in SetUp alone, so a restart does not add them twice.
    world.reset();
    physics.reset();
    make();
    physics = std::make_unique<PhysicsWorld>(*world);
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
    world->setService<SoldierHooks>(&hooks);
    squad = std::make_unique<SoldierSquad>();
    world->setService<SoldierSquad>(squad.get());
  }
  // Members of this class are destroyed before those of its bases, so without this the world would
  // outlive the physics it points to.
  void TearDown() override {
    world.reset();
    physics.reset();
  }

  // The yaw is in degrees about the y axis: 0 faces +z and -90 faces -x.
  GameObject& soldier(Vec3 at, float yaw = 0) {
    GameObject* t = world->prefab(kPrefab);
    EXPECT_TRUE(t) << (log.lines().empty() ? "" : log.lines().back());
    return *world->instantiate(*t, at, Quat::euler(0, yaw, 0));
  }
  /// The player's pivot is its capsule's centre, as the player framework's is.
  StandInPlayer& player(Vec3 at) {
    GameObject& o = world->createObject("Player");
    o.setTag("Player");
    o.setPosition(at);
    auto& cap = o.addComponent<CapsuleCollider>();
    cap.radius = 0.4f;
    // Half of 1.8 is 0.9, which is why tests put the player at y = 0.9: the capsule then stands on
    // the floor at y = 0.
    cap.height = 1.8f;
    return o.addComponent<StandInPlayer>();
  }
  GameObject& wall(const std::string& name, Vec3 at, Vec3 size) {
    GameObject& o = world->createObject(name);
    o.setPosition(at);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  void floorAndSurface(float extent = 40) {
    // The box is 1 thick and centred at -0.5, so its top is at y = 0. The extent is the full
    // width: 40 covers -20 to 20 on x and z, and what a test places should lie inside that.
    wall("Floor", {0, -0.5f, 0}, {extent, 1, extent});
    GameObject& nav = world->createObject("Navigation");
    // The cells are not baked within this call. Tests add their walls after it and run at least
    // one frame before they ask the surface, so that the walls are in the bake.
    auto& s = nav.addComponent<NavSurface>();
    s.size = {extent, extent};
  }
  static EnemyHitBox& part(GameObject& s, const char* name) {
    GameObject* o = s.find(std::string("Body/") + name);
    EXPECT_TRUE(o) << name;
    return *o->getComponent<EnemyHitBox>();
  }
  // A second is 60 frames. Rounding, not cutting off, keeps a product that lands just under a
  // whole number from losing a frame; 0.9 s gives 54 frames.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

  std::unique_ptr<PhysicsWorld> physics;
  SoldierHooks hooks;
  std::unique_ptr<SoldierSquad> squad;
};

// ------------------------------------------------------------------ health and hit boxes

TEST_F(Soldiers, DamageLowersShieldsFirstThenHealth) {
  struct Case {
    float health, shields, damage;
    float expectHealth, expectShields;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With 30 shields, 50 damage uses up the shields and takes the remaining 20 from health, giving
  // 80. Negative damage must not heal. NaN needs its own case because each ordered comparison with
  // it is false, so a plain "d <= 0" test would let it through and spoil both values.
  const Case cases[] = {
      {100, 30, 20, 100, 10},  {100, 30, 50, 80, 0},    {100, 0, 30, 70, 0},
      {100, 30, -10, 100, 30}, {100, 30, nan, 100, 30}, {20, 5, 10, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    GameObject& o = world->createObject("Dummy");
    auto& h = o.addComponent<SoldierHealth>();
    h.health = c.health;
    h.shields = c.shields;
    h.applyDamage(c.damage);
    EXPECT_FLOAT_EQ(h.health, c.expectHealth);
    EXPECT_FLOAT_EQ(h.shields, c.expectShields);
    EXPECT_FALSE(h.dead);
  }
}

TEST_F(Soldiers, HitBoxesPassDamageTimesTheirMultiplier) {
  GameObject& s = soldier({0, 0, 0});
  auto& health = *s.getComponent<SoldierHealth>();
  // Health starts at 100 in the prefab, so 10 times 4 leaves 60. The torso and legs multiply by 1,
  // and the message at the end takes 1 times 4 from 45, leaving 41.
  part(s, "Head").applyDamage(10);
  EXPECT_FLOAT_EQ(health.health, 60) << "the head multiplies by 4";
  part(s, "Torso").applyDamage(10);
  EXPECT_FLOAT_EQ(health.health, 50);
  part(s, "Legs").ApplyDamage(5);
  EXPECT_FLOAT_EQ(health.health, 45);
  EXPECT_EQ(part(s, "Head").hits, 1);
  EXPECT_TRUE(part(s, "Torso").alive());
  // Damage by message, as scenes and other frameworks may send it.
  world->sendMessage(*s.find("Body/Head"), "ApplyDamage", 1.0f);
  EXPECT_FLOAT_EQ(health.health, 41);
}

TEST_F(Soldiers, TheDeathCheckRunsForEveryLaterDamageAndKillsOnce) {
  std::vector<bool> deadAtCheck;
  std::vector<float> healthAtCheck;
  // The values are copied during the call because the same damage goes on to kill the soldier;
  // read afterwards, dead would already be true.
  hooks.onDeathCheck.connect([&](SoldierHealth& h) {
    deadAtCheck.push_back(h.dead);
    healthAtCheck.push_back(h.health);
  });
  floorAndSurface();
  GameObject& s = soldier({0, 0, 0});
  seconds(0.1);
  auto& health = *s.getComponent<SoldierHealth>();
  // Health goes from 100 to 40, so the head shot that follows lands on exactly 0. That boundary
  // counts as death.
  part(s, "Torso").applyDamage(60);
  EXPECT_TRUE(deadAtCheck.empty()) << "health above 0: no check";

  part(s, "Head").applyDamage(10);  // 40 more: health 0
  ASSERT_EQ(deadAtCheck.size(), 1u);
  EXPECT_FALSE(deadAtCheck[0]) << "the hook runs at the start of the check, before the kill";
  EXPECT_FLOAT_EQ(healthAtCheck[0], 0);
  EXPECT_TRUE(health.dead);
  EXPECT_FALSE(health.enabled());
  EXPECT_FALSE(s.getComponent<SoldierAI>()->enabled());
  EXPECT_FALSE(s.getComponent<SoldierNavigation>()->enabled());
  EXPECT_FALSE(s.getComponent<NavAgent>()->enabled());
  EXPECT_FALSE(s.getComponent<CapsuleCollider>()->enabled()) << "the capsule gives way";
  EXPECT_FALSE(s.find("Body")->getComponent<Rigidbody>()->isKinematic) << "a ragdoll now";
  EXPECT_FALSE(part(s, "Head").alive());

  // The health component is switched off by now, yet it still takes damage: three hits of 5 bring
  // health from 0 to -15, and each runs the check again with dead already true.
  for (int i = 0; i < 3; ++i) part(s, "Torso").applyDamage(5);
  EXPECT_EQ(deadAtCheck, (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(health.deathChecks, 4);
  EXPECT_FLOAT_EQ(health.health, -15);

  // The capsule is off and the body is no longer kinematic, so the floor is what stops the fall.
  // Both limits are loose because a ragdoll's resting pose is not fixed.
  const float headY = s.find("Body/Head")->position().y;
  seconds(1.5);
  EXPECT_LT(s.find("Body/Head")->position().y, headY - 0.5f) << "the body falls";
  EXPECT_GT(s.find("Body/Head")->position().y, -0.2f) << "onto the floor, not through it";
}

TEST_F(Soldiers, AKillWithoutHooksStillKills) {
  // The service is taken away before the soldier is made, so the whole path from damage to death
  // runs with no hooks to call. The head shot deals 30 times 4 = 120, more than the 100 health.
  world->setService<SoldierHooks>(nullptr);
  GameObject& s = soldier({0, 0, 0});
  part(s, "Head").applyDamage(30);
  frames(2);
  EXPECT_TRUE(s.getComponent<SoldierHealth>()->dead);
}

TEST_F(Soldiers, TheHitBoxHookFiresOneFrameAfterEachDamage) {
  std::vector<int64_t> reports;
  std::vector<float> multipliers;
  hooks.onHitBoxDamaged.connect([&](EnemyHitBox& b) {
    reports.push_back(world->time().frameCount);
    multipliers.push_back(b.damageMultiplier);
  });
  GameObject& s = soldier({0, 0, 0});
  frames(2);
  const int64_t f0 = world->time().frameCount;
  auto& striker = world->createObject("Striker").addComponent<Striker>();
  striker.box = &part(s, "Head");
  // The two frames run next are f0 + 1 and f0 + 2, so the damage falls inside the second one's
  // updates and the reports are due in f0 + 3. Dealing it from an update is what tests damage in
  // the middle of a frame.
  striker.atFrame = f0 + 2;
  striker.times = 2;
  frames(2);
  EXPECT_TRUE(reports.empty()) << "nothing in the frame of the damage";
  frames(1);
  EXPECT_EQ(reports, (std::vector<int64_t>{f0 + 3, f0 + 3})) << "two damages, two reports";
  EXPECT_EQ(multipliers, (std::vector<float>{4, 4}));
  EXPECT_EQ(part(s, "Head").headshotClip, "headshot") << "what the game's head-shot test reads";

  // Damage in consecutive frames reports in consecutive frames; between frames counts as the
  // last frame's.
  reports.clear();
  striker.box = &part(s, "Torso");
  striker.atFrame = world->time().frameCount + 1;
  striker.times = 1;
  frames(1);
  // This call comes between frames, while the frame count still reads f1, so its report shares
  // frame f1 + 1 with the striker's.
  part(s, "Torso").applyDamage(1);
  frames(3);
  const int64_t f1 = striker.atFrame;
  EXPECT_EQ(reports, (std::vector<int64_t>{f1 + 1, f1 + 1}));

  // A box whose soldier is switched off before its step reports nothing, as a stopped sequence.
  reports.clear();
  part(s, "Legs").applyDamage(1);
  // Switching the soldier back on and running two more frames shows that the report was dropped,
  // not just held back until the soldier was active again.
  s.setActive(false);
  frames(2);
  s.setActive(true);
  frames(2);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Soldiers, AFlyingTriggerMeetsTheHitBoxItReaches) {
  GameObject& s = soldier({0, 0, 0});
  GameObject& bullet = world->createObject("Bullet");
  bullet.setPosition({0, 1.6f, 5});
  auto& zone = bullet.addComponent<SphereCollider>();
  // The zone is 0.1 wide and moves 0.1 each frame, so one position touches the next and no gap is
  // left to skip a collider. At y = 1.6 it passes at head height, from z = 5 to z = -0.9, and
  // misses the torso and legs.
  zone.radius = 0.05f;
  zone.isTrigger = true;
  auto& seen = bullet.addComponent<TriggerLog>();
  auto& headSide = s.find("Body/Head")->addComponent<TriggerLog>();
  for (int i = 0; i < 60; ++i) {
    bullet.setPosition({0, 1.6f, 5 - 0.1f * static_cast<float>(i)});
    frames(1);
  }
  // The capsule around the soldier is met as well; the game looks for the "HitBox" tag.
  EXPECT_EQ(seen.entered, (std::vector<std::string>{"SoldierEnemy", "Head"}));
  EXPECT_EQ(headSide.entered, (std::vector<std::string>{"Bullet"}));
}

// ------------------------------------------------------------------ the base AI

TEST_F(Soldiers, ASoldierThatSeesThePlayerTurnsAndShootsWhileOneBehindAWallDoesNot) {
  floorAndSurface();
  // Seen from the origin this is about 17 degrees off the soldier's facing (the tangent is 3 /
  // 10). The later check allows 10 degrees, so it fails if the soldier does not turn.
  StandInPlayer& target = player({3, 0.9f, 10});
  GameObject& open = soldier({0, 0, 0});
  auto& ai = *open.getComponent<SoldierAI>();
  ai.hitChance = 1;
  ai.farHitScale = 1;  // every shot hits, near or far
  // It faces -x, straight at the player, so the direction it looks in does not hide the player.
  // The wall spans z 8 to 12 and y 0 to 3 between them and is what blocks its sight.
  GameObject& hidden = soldier({12, 0, 10}, -90);
  wall("Wall", {7, 1.5f, 10}, {1, 3, 4});
  auto& blind = *hidden.getComponent<SoldierAI>();
  seconds(3);

  EXPECT_TRUE(ai.canSeePlayer);
  EXPECT_EQ(ai.state, SoldierAI::State::Attack) << "within firing range it stands and fires";
  const Vec3 toPlayer = (Vec3{3, 0, 10} - open.position()).normalized();
  EXPECT_GT(Vec3::dot(open.forward(), toPlayer), std::cos(10 * kDegToRad)) << "it turned";
  EXPECT_GE(ai.shotsFired, 4);
  EXPECT_EQ(target.hitsTaken, ai.shotsFired) << "every shot's damage arrived by message";
  EXPECT_FLOAT_EQ(target.taken, 8.0f * static_cast<float>(ai.shotsFired));

  EXPECT_FALSE(blind.canSeePlayer);
  EXPECT_FALSE(blind.alerted);
  EXPECT_EQ(blind.shotsFired, 0);
  EXPECT_NEAR(hidden.position().x, 12, 1e-4f) << "it does not move either";
}

TEST_F(Soldiers, ASightLineThroughACrowdStopsAtTheNearestSoldierInIt) {
  // A file of soldiers between a watcher and the player, made in shuffled order so that the
  // physics holds them in no order of distance; removed nearest first, each time the line must
  // stop at the nearest one left, and reach the player once none is.
  floorAndSurface();
  player({0, 0.9f, 16});
  GameObject& watcher = soldier({0, 0, -2});
  const int order[] = {7, 2, 11, 0, 9, 4, 13, 1, 6, 12, 3, 10, 5, 8};
  std::vector<GameObject*> file(std::size(order));
  // Each soldier is stored by its distance index and not by when it was made, so file[0] is the
  // nearest although it is the fourth one created.
  for (int i : order) file[static_cast<std::size_t>(i)] = &soldier({0, 0, static_cast<float>(i)});
  frames(1);
  const Vec3 eye = watcher.position() + Vec3{0, 1.05f, 0};  // torso height
  RaycastQuery q;
  q.maxDistance = 30;
  // The mask leaves out the layer of the soldiers' outer capsules, so the line meets the hit
  // boxes. The watcher and its children are ignored because the line starts inside its own torso.
  q.layerMask = static_cast<uint32_t>(kNotSoldierBodies);
  q.ignore = &watcher;
  q.ignoreDescendants = true;
  // The extra round, with nearest equal to the file's size, is the one in which all the soldiers
  // are off and the line must reach the player.
  for (std::size_t nearest = 0; nearest <= file.size(); ++nearest) {
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast(eye, {0, 0, 1}, hit, q));
    if (nearest == file.size()) {
      EXPECT_EQ(hit.object->name(), "Player");
      break;
    }
    // The hit lands on a part below the soldier, so the climb to the root is needed before
    // comparing with the stored objects.
    const GameObject* owner = hit.object;
    while (owner && owner->parent()) owner = owner->parent();
    EXPECT_EQ(owner, file[nearest]) << "soldier " << nearest << " hit " << hit.object->path();
    // The watcher stands at z = -2 and the torso's front is 0.15 before its centre. For soldier 3
    // that gives 3 + 2 - 0.15 = 4.85.
    EXPECT_NEAR(hit.distance, static_cast<float>(nearest) + 2 - 0.15f, 0.01f) << "its torso";
    // No frame runs between two rays, so the physics must drop the colliders of a switched-off
    // soldier at once.
    file[nearest]->setActive(false);
  }
}

TEST_F(Soldiers, ASoldierOutOfRangeClosesInAroundAWallThenFires) {
  floorAndSurface();
  StandInPlayer& target = player({0, 0.9f, 18});
  GameObject& s = soldier({0, 0, -10});
  auto& ai = *s.getComponent<SoldierAI>();
  // A low wall: it sees over it, but has to walk around it.
  wall("Low", {0, 0.5f, -5}, {6, 1, 1});
  seconds(1);
  EXPECT_EQ(ai.state, SoldierAI::State::Chase);
  EXPECT_GT(s.position().z, -10);
  seconds(8);
  EXPECT_EQ(ai.state, SoldierAI::State::Attack);
  EXPECT_LE(Vec3::distance(s.position(), {0, 0, 18}), ai.firingRange + 0.1f);
  EXPECT_GT(ai.shotsFired, 0);
  // The hit chance is left as the prefab sets it, so some shots may miss; the messages are
  // compared with shotsHit and not with shotsFired.
  EXPECT_EQ(target.hitsTaken, ai.shotsHit);
}

TEST_F(Soldiers, ShotsHitWithTheirChanceFromTheSeededRandomNumbers) {
  auto run = [&](uint64_t seed) {
    restart();
    // The restart makes a new world, so the seed has to be set after it, and before the soldier
    // draws its first number.
    world->random().reseed(seed);
    StandInPlayer& target = player({0, 0.9f, 8});
    GameObject& s = soldier({0, 0, 0});
    auto& ai = *s.getComponent<SoldierAI>();
    ai.hitChance = 0.5f;
    ai.fireRate = 10;
    seconds(10);
    // Ten shots a second for ten seconds is about 100; the limit of 90 leaves room for the
    // soldier's reaction before the first.
    EXPECT_GE(ai.shotsFired, 90);
    EXPECT_EQ(target.hitsTaken, ai.shotsHit);
    return std::pair<int, int>(ai.shotsHit, ai.shotsFired);
  };
  const auto first = run(7);
  const auto again = run(7);
  EXPECT_EQ(first, again) << "the same seed gives the same hits";
  EXPECT_GT(first.first, first.second * 3 / 10);
  EXPECT_LT(first.first, first.second * 7 / 10);
}

// ------------------------------------------------------------------ the AI's tuning

TEST_F(Soldiers, TheHitChanceFallsWithDistanceAndWhileThePlayerMoves) {
  auto& ai = *soldier({0, 0, 0}).getComponent<SoldierAI>();
  ai.hitChance = 0.5f;
  ai.closeRange = 5;
  ai.firingRange = 15;
  ai.farHitScale = 0.4f;
  ai.movingHitScale = 0.5f;
  ai.movingSpeed = 1;
  // Up to closeRange the full chance holds; from there the scale falls evenly to farHitScale at
  // firingRange. Distance 10 is halfway from 5 to 15, so the scale is 0.7 and the chance 0.35.
  // Beyond 15 it stays at 0.5 times 0.4 = 0.2. A speed of 0.9 is under movingSpeed and costs
  // nothing; a speed of 3 halves the result, giving 0.1 at distance 15.
  const struct {
    float distance, speed, chance;
  } cases[] = {{2, 0, 0.5f},  {5, 0, 0.5f},    {10, 0, 0.35f}, {15, 0, 0.2f},
               {30, 0, 0.2f}, {2, 0.9f, 0.5f}, {2, 3, 0.25f},  {15, 3, 0.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance) + ", speed " + std::to_string(c.speed));
    EXPECT_NEAR(ai.hitChanceAt(c.distance, c.speed), c.chance, 1e-5f);
  }
}

TEST_F(Soldiers, AMovingPlayerIsHitLessThanOneStandingStill) {
  // With a moving chance of 0, only a player at rest is hit; the shots still go.
  auto run = [&](bool moving) {
    restart();
    floorAndSurface();
    StandInPlayer& target = player({0, 0.9f, 8});
    if (moving) target.gameObject().addComponent<Pacer>();
    auto& ai = *soldier({0, 0, 0}).getComponent<SoldierAI>();
    ai.hitChance = 1;
    ai.farHitScale = 1;
    ai.movingHitScale = 0;
    ai.fireRate = 5;
    seconds(4);
    // Five shots a second for four seconds is about 20 at most. Without this lower limit the
    // moving run could pass with no hits simply because nothing was fired.
    EXPECT_GE(ai.shotsFired, 10);
    return std::pair<int, int>(target.hitsTaken, ai.shotsFired);
  };
  const auto still = run(false);
  EXPECT_EQ(still.first, still.second);
  EXPECT_EQ(run(true).first, 0);
}

TEST_F(Soldiers, ANewSightOfThePlayerWaitsTheReactionTimeBeforeTheFirstShot) {
  floorAndSurface();
  StandInPlayer& target = player({0, 0.9f, 8});
  auto& ai = *soldier({0, 0, 0}).getComponent<SoldierAI>();
  ai.reactionTime = 1;
  // At ten shots a second a shot would be due every 0.1 s, so the silence during the first 0.9 s
  // comes from the reaction time and not from the fire rate.
  ai.fireRate = 10;
  seconds(0.9);
  EXPECT_TRUE(ai.canSeePlayer);
  EXPECT_EQ(ai.shotsFired, 0) << "still bringing its rifle up";
  seconds(0.5);
  const int fired = ai.shotsFired;
  EXPECT_GT(fired, 0);

  // Out of sight and back: it reacts again, from the moment it sees the player anew.
  target.gameObject().setActive(false);
  // The hidden second must make the AI lose sight of the player. The count taken before it still
  // holds 0.9 s after the return, which shows that the reaction started over.
  seconds(1);
  EXPECT_FALSE(ai.canSeePlayer);
  target.gameObject().setActive(true);
  seconds(0.9);
  EXPECT_TRUE(ai.canSeePlayer);
  EXPECT_EQ(ai.shotsFired, fired);
  seconds(0.5);
  EXPECT_GT(ai.shotsFired, fired);
}

TEST_F(Soldiers, NoMoreThanMaxEngagedSoldiersFireAtOnceAndAPlaceFreedIsTaken) {
  // A limit of 0 means no limit, so all three fire. A limit of 5 is above the three soldiers
  // present, so again three fire.
  const struct { int limit, firing; } cases[] = {{0, 3}, {1, 1}, {2, 2}, {5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("maxEngaged " + std::to_string(c.limit));
    restart();
    floorAndSurface();
    player({0, 0.9f, 10});
    std::vector<SoldierAI*> ais;
    for (float x : {-4.0f, 0.0f, 4.0f}) {
      auto* ai = soldier({x, 0, 0}).getComponent<SoldierAI>();
      ai->maxEngaged = c.limit;
      ai->fireRate = 5;
      ai->reactionTime = 0;
      ais.push_back(ai);
    }
    seconds(2);
    // A soldier counts as firing if its shot count grows within one second; at five shots a second
    // one that holds a place has time for several. The call itself moves the world on by that
    // second.
    auto firingNow = [&] {
      std::vector<int> before;
      for (SoldierAI* ai : ais) before.push_back(ai->shotsFired);
      seconds(1);
      std::vector<SoldierAI*> out;
      for (std::size_t i = 0; i < ais.size(); ++i)
        if (ais[i]->shotsFired > before[i]) out.push_back(ais[i]);
      return out;
    };
    const auto firing = firingNow();
    EXPECT_EQ(static_cast<int>(firing.size()), c.firing);
    // With no limit the squad hands out no places, so it reports 0 although three soldiers are
    // firing.
    EXPECT_EQ(squad->engaged(), c.limit > 0 ? c.firing : 0);
    if (c.limit != 1) continue;
    // The one firing is switched off (a death does that): another takes its place.
    ASSERT_EQ(firing.size(), 1u);
    // The place is given back by the switch itself, as the next line checks before another frame
    // has run.
    firing[0]->setEnabled(false);
    EXPECT_FALSE(firing[0]->engaged);
    const auto next = firingNow();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0], firing[0]);
    EXPECT_TRUE(next[0]->engaged);
  }
}

TEST_F(Soldiers, TheAiHookRunsAtTheEndOfEveryLateUpdateAndCanFreezeTheSoldier) {
  floorAndSurface();
  // At 30 units the player is seen but out of firing range, so the soldier chases; that gives a
  // running animation and a moving position to check.
  player({0, 0.9f, 30});
  GameObject& s = soldier({0, 0, 0});
  auto& ai = *s.getComponent<SoldierAI>();
  Animator& animator = *s.find("Body")->getComponent<Animator>();
  std::vector<int64_t> calls;
  std::vector<std::string> animationAtCall;
  bool freeze = false;
  hooks.onAiLateUpdate.connect([&](SoldierAI& a) {
    calls.push_back(world->time().frameCount);
    animationAtCall.push_back(animator.state);
    if (freeze) {
      // What the game does during a kill shot.
      a.gameObject().getComponent<SoldierNavigation>()->setEnabled(false);
      a.gameObject().getComponent<NavAgent>()->setEnabled(false);
      a.setEnabled(false);
    }
  });
  frames(30);
  ASSERT_EQ(calls.size(), 30u) << "once per frame";
  for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i], calls[i - 1] + 1);
  EXPECT_EQ(ai.state, SoldierAI::State::Chase);
  EXPECT_EQ(animationAtCall.back(), "Run") << "the late update's own work is done before the hook";
  EXPECT_GT(s.position().z, 0.5f);

  freeze = true;
  // The hook still runs once in this frame and switches the parts off from inside itself. The
  // position is read and the calls are cleared after it, so that last call is not counted.
  frames(1);
  const Vec3 frozenAt = s.position();
  const int shots = ai.shotsFired;
  calls.clear();
  seconds(3);
  EXPECT_TRUE(calls.empty()) << "a switched-off AI has no late update";
  EXPECT_EQ(s.position(), frozenAt);
  EXPECT_EQ(ai.shotsFired, shots);
}

TEST_F(Soldiers, SwitchingOffNavigationAndAiStopsTheSoldier) {
  floorAndSurface();
  player({0, 0.9f, 30});
  GameObject& s = soldier({0, 0, 0});
  seconds(1);
  const float moved = s.position().z;
  EXPECT_GT(moved, 1);
  s.getComponent<SoldierNavigation>()->setEnabled(false);
  s.getComponent<NavAgent>()->setEnabled(false);
  s.getComponent<SoldierAI>()->setEnabled(false);
  const Vec3 at = s.position();
  seconds(2);
  EXPECT_EQ(s.position(), at);

  // The navigation interface alone switched off passes no requests on.
  GameObject& other = soldier({5, 0, 0});
  other.getComponent<SoldierNavigation>()->setEnabled(false);
  seconds(2);
  // The AI still decides to chase while the soldier stays put: the decision belongs to the AI, and
  // the switched-off interface is what would have carried it to the agent.
  EXPECT_EQ(other.getComponent<SoldierAI>()->state, SoldierAI::State::Chase);
  EXPECT_NEAR(other.position().z, 0, 1e-5f);
}

// ------------------------------------------------------------------ navigation

TEST_F(Soldiers, AnAgentReachesAPointAroundAnObstacle) {
  floorAndSurface(30);
  wall("Barrier", {0, 1, 0}, {8, 2, 1});  // x from -4 to 4, z from -0.5 to 0.5
  GameObject& walker = world->createObject("Walker");
  walker.setPosition({0, 0, -5});
  auto& agent = walker.addComponent<NavAgent>();
  agent.stoppingDistance = 0.2f;
  // The frame is needed before the destination is set, so that the surface is baked with the
  // barrier in it.
  frames(1);
  ASSERT_TRUE(agent.setDestination({0, 0, 5}));
  // The straight line is 10 long. Round one end it is at least about 6 to the corner at (4, -0.5),
  // 1 along the end and 6 more to the goal, 13 in all.
  EXPECT_GT(agent.remainingDistance(), 10.5f) << "the straight way is barred";
  bool crossedWall = false;
  // The cap of 600 frames, ten seconds, ends the loop for an agent that gets stuck; hasPath is
  // then still true and fails the check below.
  for (int i = 0; i < 600 && agent.hasPath(); ++i) {
    frames(1);
    const Vec3 p = walker.position();
    if (std::fabs(p.x) < 4 + 0.2f && std::fabs(p.z) < 0.5f + 0.2f) crossedWall = true;
  }
  EXPECT_FALSE(crossedWall);
  EXPECT_FALSE(agent.hasPath());
  // This is the stopping distance of 0.2 with a little slack.
  EXPECT_LE(Vec3::distance(walker.position(), {0, 0, 5}), 0.25f);
  EXPECT_NEAR(walker.position().y, 0, 1e-5f);
  EXPECT_GT(Vec3::dot(walker.forward(), {0, 0, 1}), 0.5f) << "it faces where it went";
}

TEST_F(Soldiers, TheSurfaceAnswersWhereNoPathExists) {
  floorAndSurface(20);
  // A closed box of walls around the goal.
  wall("N", {0, 1, 3}, {4, 2, 0.5f});
  wall("S", {0, 1, -3}, {4, 2, 0.5f});
  // The side walls are 6.5 long, so they reach z = 3.25 and -3.25, the outer faces of the two end
  // walls. The corners are closed and no path can slip through.
  wall("E", {2, 1, 0}, {0.5f, 2, 6.5f});
  wall("W", {-2, 1, 0}, {0.5f, 2, 6.5f});
  frames(1);
  NavSurface& surface = *world->findObjectOfType<NavSurface>();
  EXPECT_FALSE(surface.walkable({2, 0, 0}));
  EXPECT_TRUE(surface.walkable({0, 0, 0}));
  EXPECT_TRUE(surface.walkable({6, 0, 6}));
  std::vector<Vec3> corners;
  EXPECT_FALSE(surface.findPath({6, 0, 6}, {0, 0, 0}, corners));
  // A failed search must leave the list empty, so a caller finds no half-made route in it.
  EXPECT_TRUE(corners.empty());
  EXPECT_TRUE(surface.findPath({6, 0, 6}, {-6, 0, -6}, corners));
  // A goal inside a wall is moved to the nearest walkable cell.
  EXPECT_TRUE(surface.findPath({6, 0, 6}, {6, 0, 3}, corners));
  ASSERT_FALSE(corners.empty());
  EXPECT_TRUE(surface.walkable(corners.back()));
}

TEST_F(Soldiers, TheBakeBlocksTheCellsEveryShapeAndPoseReaches) {
  floorAndSurface(24);
  auto& surface = *world->findObjectOfType<NavSurface>();
  // Both settings are made before the first frame, so the first bake already uses them.
  surface.cellSize = 0.35f;
  surface.obstacleMask = ~(1 << 5);
  int turn = 0;
  auto place = [&](GameObject& o, Vec3 at) -> GameObject& {
    o.setPosition(at);
    // The angles come from a counter, so each object gets another pose but each run gets the same
    // ones. The fourth object has turn = 3: 51 % 50 = 1 degree of pitch and 111 degrees of yaw.
    o.setEulerAngles({static_cast<float>(turn * 17 % 50), static_cast<float>(turn * 37), 0});
    ++turn;
    return o;
  };
  // Turned boxes, spheres and capsules on every axis, some just below the step height or just
  // above a soldier, and scaled objects; then what never blocks: triggers, bodies, agents, the
  // player and a layer outside the mask.
  for (int i = 0; i < 6; ++i) {
    const float x = -9 + static_cast<float>(i) * 3.3f;
    place(world->createObject("Box"), {x, 0.6f + 0.4f * static_cast<float>(i % 3), -7})
        .addComponent<BoxCollider>()
        .size = {1 + 0.3f * static_cast<float>(i), 0.5f, 0.7f};
    place(world->createObject("Ball"), {x, 2.1f - 0.5f * static_cast<float>(i % 3), -3})
        .addComponent<SphereCollider>()
        .radius = 0.3f + 0.15f * static_cast<float>(i);
    auto& cap = place(world->createObject("Pipe"), {x, 1, 1}).addComponent<CapsuleCollider>();
    cap.direction = i % 3;
    cap.radius = 0.25f;
    cap.height = 1.5f + 0.5f * static_cast<float>(i);
  }
  GameObject& scaled = place(world->createObject("Scaled"), {4, 1, 5});
  scaled.setLocalScale({3, 0.5f, 1.5f});
  scaled.addComponent<BoxCollider>();
  place(world->createObject("Trigger"), {-4, 1, 5}).addComponent<BoxCollider>().isTrigger = true;
  GameObject& crate = place(world->createObject("Crate"), {0, 1, 8});
  crate.addComponent<BoxCollider>();
  // The crate is kinematic to show that having a body at all keeps it out of the bake, whether or
  // not the physics moves it.
  crate.addComponent<Rigidbody>().isKinematic = true;
  place(world->createObject("Walker"), {-8, 1, 8}).addComponent<NavAgent>();
  // The Walker holds the one agent in this world, so the search finds it; it needs a collider
  // here, or there would be nothing for the bake to leave out.
  world->findObjectOfType<NavAgent>()->gameObject().addComponent<CapsuleCollider>();
  player({8, 0.9f, 8});
  GameObject& masked = place(world->createObject("Masked"), {8, 1, -10});
  masked.setLayer(5);
  masked.addComponent<BoxCollider>().size = {3, 2, 3};
  frames(1);
  int blocked = 0;
  EXPECT_EQ(cellsDifferingFromQueryBake(surface, *physics, blocked), 0);
  // Two bakes that both found nothing would also agree, so a minimum number of blocked cells is
  // asked for.
  EXPECT_GT(blocked, 100);
  EXPECT_TRUE(surface.walkable({8, 0, -10})) << "its layer is outside the mask";
  EXPECT_TRUE(surface.walkable({0, 0, 8})) << "a body moves away";
  EXPECT_FALSE(surface.walkable({4, 0, 5}));
  // Moved and baked again.
  scaled.setPosition({-6, 1, 9});
  // No frame runs between the move and the bake, so the new pose has to be handed to the physics
  // first; otherwise Rebuild would work from the old one.
  physics->syncTransforms();
  surface.Rebuild();
  EXPECT_EQ(cellsDifferingFromQueryBake(surface, *physics, blocked), 0);
  EXPECT_TRUE(surface.walkable({4, 0, 5}));
  EXPECT_FALSE(surface.walkable({-6, 0, 9}));
}

TEST(NavSurfaceOfMissions, TheBakeMatchesEveryCellOfTheQueryBake) {
  // The largest floors and the ones with the most props.
  const struct { int episode, mission; } cases[] = {{3, 8}, {1, 19}, {2, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE("episode " + std::to_string(c.episode) + " mission " + std::to_string(c.mission));
    MissionApp m;
    ASSERT_TRUE(m.play(c.episode, c.mission));
    m.step(2);
    std::vector<NavSurface*> surfaces;
    m.world().findObjectsOfType(surfaces);
    PhysicsWorld& physics = *PhysicsWorld::of(m.world());
    int checked = 0;
    for (NavSurface* s : surfaces) {
      // Surfaces that are switched off or have no cells are passed over. The count at the end
      // makes sure that at least one was really compared.
      if (!s->gameObject().activeInHierarchy() || s->columns() == 0) continue;
      int blocked = 0;
      EXPECT_EQ(cellsDifferingFromQueryBake(*s, physics, blocked), 0) << s->gameObject().path();
      EXPECT_GT(blocked, 0) << s->gameObject().path();
      EXPECT_LT(blocked, s->columns() * s->rows()) << s->gameObject().path();
      ++checked;
    }
    EXPECT_GE(checked, 1);
  }
}

// ------------------------------------------------------------------ the missions' soldiers

/// The base AI of every soldier under `group`, inactive ones included.
std::vector<SoldierAI*> aisUnder(GameObject& group) {
  std::vector<SoldierAI*> out;
  // The walk uses its own stack and goes through the children directly, so objects that are
  // switched off are visited too. The result is in no useful order.
  std::vector<GameObject*> stack{&group};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (auto* ai = o->getComponent<SoldierAI>()) out.push_back(ai);
    for (GameObject* c : o->children()) stack.push_back(c);
  }
  return out;
}

TEST(MissionSoldiers, ANewcomerStandingStillInTheFirstMissionLivesTwentySeconds) {
  // A fresh store: the first lesson runs, as on a first play.
  MissionApp m;
  ASSERT_TRUE(m.play(1, 0));
  PlayerCharacter& p = *m.gm().FPSPlayerComponent;
  const double start = m.world().time().time;
  // Game time runs slower than the frames during the lesson's slow motion, so the loop measures
  // game time. The frame cap of 7200, two minutes at 60 a second, stops it if the clock hangs
  // back, and the next check then fails.
  for (int frame = 0; m.world().time().time - start < 20 && frame < 60 * 120; ++frame) m.step();
  ASSERT_GE(m.world().time().time - start, 20.0) << "20 s of game time went by";
  int shots = 0;
  for (SoldierAI* ai : aisUnder(*m.group())) shots += ai->shotsFired;
  EXPECT_GT(shots, 0) << "the soldiers did fire at the player";
  EXPECT_FALSE(p.dead());
  EXPECT_GT(p.hitPoints, 0);
  EXPECT_GT(m.gm().health->fillAmount, 0);
}

TEST(MissionSoldiers, EachEpisodesSoldiersGetNoEasierFromMissionToMission) {
  for (int episode = 1; episode <= 3; ++episode) {
    SCOPED_TRACE("episode " + std::to_string(episode));
    MissionApp m;
    ASSERT_TRUE(m.play(episode, 0));
    const auto& groups = episode == 1 ? m.gm().levels : m.gm().levels_2;
    ASSERT_GE(groups.size(), 10u);
    // How many may fire at once, with 0 (no limit) above every limit.
    auto engaged = [](const SoldierAI& ai) { return ai.maxEngaged > 0 ? ai.maxEngaged : 1000; };
    const SoldierAI* prev = nullptr;
    const SoldierAI* first = nullptr;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      SCOPED_TRACE("mission " + std::to_string(i));
      ASSERT_TRUE(groups[i]);
      const auto ais = aisUnder(*groups[i].get());
      ASSERT_FALSE(ais.empty());
      for (const SoldierAI* ai : ais) {
        EXPECT_EQ(ai->fireRate, ais[0]->fireRate) << "one mission, one setting";
        EXPECT_EQ(ai->reactionTime, ais[0]->reactionTime);
      }
      // The first soldier stands for its mission. The pointers to it and to earlier ones stay good
      // because all the groups belong to the one app that lives through this loop.
      const SoldierAI& ai = *ais[0];
      if (prev) {
        EXPECT_GE(ai.fireRate, prev->fireRate);
        EXPECT_GE(ai.hitChance, prev->hitChance);
        EXPECT_GE(ai.damage, prev->damage);
        EXPECT_LE(ai.reactionTime, prev->reactionTime);
        EXPECT_GE(engaged(ai), engaged(*prev));
      }
      if (!first) first = &ai;
      prev = &ai;
    }
    // From the first mission to the last it does get harder.
    EXPECT_GT(prev->fireRate * prev->hitChance * prev->damage,
              first->fireRate * first->hitChance * first->damage);
    EXPECT_LT(prev->reactionTime, first->reactionTime);
  }
}

// ------------------------------------------------------------------ the prefab

TEST_F(Soldiers, ThePrefabCarriesTheRolesTheGameLooksFor) {
  GameObject& s = soldier({0, 0, 0});
  EXPECT_EQ(s.tag(), "Flesh");
  EXPECT_EQ(s.layer(), kSoldierBodyLayer);
  ASSERT_TRUE(s.child(0));
  EXPECT_EQ(s.child(0)->name(), "Body") << "the ragdoll is the first child";
  for (const char* name : {"Head", "Torso", "Legs"}) {
    GameObject* o = s.find(std::string("Body/") + name);
    ASSERT_TRUE(o) << name;
    EXPECT_EQ(o->tag(), "HitBox");
    // The parts are on layer 0 and not on the soldier's body layer, so a ray that masks out the
    // body layer can still hit them.
    EXPECT_EQ(o->layer(), 0);
    EXPECT_EQ(o->getComponent<EnemyHitBox>()->health(), s.getComponent<SoldierHealth>());
    EXPECT_TRUE(o->getComponent<MeshRenderer>());
  }
  EXPECT_EQ(part(s, "Head").damageMultiplier, 4);
  EXPECT_EQ(part(s, "Torso").damageMultiplier, 1);
  const TypeInfo* box = registry.find("HitBox");
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->field("headshot"));
  EXPECT_TRUE(box->field("headshotClip"));

  // A shot that leaves the body layer out reaches the head; one that does not meets the capsule.
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({0, 1.6f, 10}, {0, 0, -1}, hit, kInfinity,
                               static_cast<uint32_t>(kNotSoldierBodies)));
  EXPECT_EQ(hit.object->name(), "Head");
  // This ray starts and points the same way as the one before but has no mask, so it meets the
  // root's capsule before it can reach the head.
  ASSERT_TRUE(physics->raycast({0, 1.6f, 10}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.object, &s);
  EXPECT_FALSE(logged("HitBox on"));
}

}  // namespace
}  // namespace sl::test
