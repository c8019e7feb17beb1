// requires: sl_physics
// The physics facade: ray casts, overlaps, trigger contacts, ignored pairs, rigid bodies, poses
// following objects, and determinism.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// Writes down every trigger contact its object hears: "<own object>:<other object>".
class ContactLog : public Component {
 public:
  // One function-local list is shared by all logs of this class, so a test can read the order in
  // which different objects were told. It outlives a single test, which is why SetUp empties it.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  // The listener's own name comes first, so "Zone:Crate" means the zone heard of the crate. Both
  // sides of a contact can therefore be told apart in the shared list.
  void onTriggerEnter(Collider& other) override {
    lines().push_back(gameObject().name() + ":" + other.gameObject().name());
  }
};

// Fixture that joins a test world to a physics simulation. Objects are built with box() and
// sphere(), time is advanced with simulate() or frames(), and the results are read through ray
// casts, overlaps, poses and ContactLog. simulate() rounds to whole steps of 0.02 s, so
// simulate(0.1) runs 5 of them.
class Physics : public ::testing::Test, public WorldFixture {
 public:
  // make() has to come before PhysicsWorld, which takes the world by reference. The simulation is
  // then handed over twice, as a service and as a system to be run, both times as a raw pointer.
  void SetUp() override {
    ContactLog::lines().clear();
    registerPhysicsTypes(registry);
    registry.add<ContactLog>("ContactLog");
    make();
    physics = std::make_unique<PhysicsWorld>(*world);
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
  }
  void TearDown() override {
    // As the application does: the world first, then the physics it used.
    world.reset();
    // The world was given raw pointers to this object as a service and a system, so it must be
    // gone before this is destroyed.
    physics.reset();
  }

  // The position goes through setPosition, so it is a world position even when a parent is given.
  // Size and trigger flag are written after addComponent without a call to changed(); several
  // tests cast a ray straight afterwards without running a frame, so a collider just added must
  // still be seen with these values.
  GameObject& box(const std::string& name, Vec3 pos, Vec3 size = Vec3::one(), int layer = 0,
                  bool trigger = false, GameObject* parent = nullptr) {
    GameObject& o = world->createObject(name, parent);
    o.setLayer(layer);
    o.setPosition(pos);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  GameObject& sphere(const std::string& name, Vec3 pos, float radius, bool trigger = false) {
    GameObject& o = world->createObject(name);
    o.setPosition(pos);
    auto& c = o.addComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return o;
  }
  /// Runs fixed steps worth `seconds` of game time at 50 frames per second, one step a frame.
  void simulate(double seconds) { frames(static_cast<int>(std::lround(seconds * 50)), 0.02); }

  // Ownership stays here; the world holds raw pointers to it.
  std::unique_ptr<PhysicsWorld> physics;
};

// ------------------------------------------------------------------ ray casts

TEST_F(Physics, RayCastsHonourLayersLengthTriggersAndTheIgnoredObject) {
  GameObject& shooter = box("Shooter", {0, 0, 0});
  // The boxes sit on the z axis with a depth of 1, so the near face lies half a unit before the
  // centre: 2.5 for this trigger, 4.5 for Near and 9.5 for Far.
  box("Trigger", {0, 0, 3}, Vec3::one(), 0, true);
  GameObject& near = box("Near", {0, 0, 5}, Vec3::one(), 3);
  box("Far", {0, 0, 10});
  const Vec3 fwd = Vec3::forward();
  const Vec3 behind{0, 0, -5};

  struct Case {
    const char* what;
    Vec3 origin;
    RaycastQuery q;
    const char* expect;  ///< object hit, or null for a miss
    float distance;
  };
  RaycastQuery all;
  RaycastQuery noLayer3 = all;
  // Clears bit 3, the layer Near was put on, and leaves the other layers visible.
  noLayer3.layerMask = kAllLayers & ~(1u << 3);
  RaycastQuery short4 = all;
  // A length of 4 does pass the trigger's face at 2.5, but triggers are skipped by default, and
  // Near starts at 4.5, so nothing is left to hit.
  short4.maxDistance = 4;
  RaycastQuery reach46 = all;
  // Reaches 0.1 past Near's face at 4.5.
  reach46.maxDistance = 4.6f;
  RaycastQuery triggers = all;
  triggers.hitTriggers = true;
  RaycastQuery skipNear = all;
  skipNear.ignore = &near;
  // Ignoring the shooter makes no difference from inside its box, so this query is used from z =
  // -5. There the first face left is Near's, at 4.5 - (-5) = 9.5.
  RaycastQuery skipShooter = all;
  skipShooter.ignore = &shooter;
  const Case cases[] = {
      {"a ray starting inside the shooter's own box skips it; triggers are skipped",
       {},
       all,
       "Near",
       4.5f},
      {"a mask without layer 3 sees past Near", {}, noLayer3, "Far", 9.5f},
      {"too short to reach anything", {}, short4, nullptr, 0},
      {"just long enough", {}, reach46, "Near", 4.5f},
      {"triggers when asked", {}, triggers, "Trigger", 2.5f},
      {"the ignored object is skipped", {}, skipNear, "Far", 9.5f},
      {"from behind, the shooter is hit", behind, all, "Shooter", 4.5f},
      {"from behind with the shooter ignored", behind, skipShooter, "Near", 9.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = physics->raycast(c.origin, fwd, hit, c.q);
    if (!c.expect) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.object->name(), c.expect);
    // Asking for the base type finds the box collider, since each of these objects carries just
    // one collider.
    EXPECT_EQ(hit.collider, hit.object->getComponent<Collider>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray runs along +z, so the hit lies at origin plus distance. From behind that is -5 + 4.5
    // = -0.5, the shooter's rear face.
    EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
    // A surface normal points back against the ray, not along it.
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  }

  RaycastHit hit;
  // The direction has length 2, yet the distance must come out as 4.5 world units and not as 2.25
  // multiples of the direction.
  EXPECT_TRUE(physics->raycast({}, {0, 0, 2}, hit)) << "the direction need not be unit length";
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_FALSE(physics->raycast({}, {}, hit)) << "a zero direction hits nothing";
  EXPECT_FALSE(physics->raycast({}, {0, 0, -1}, hit)) << "nothing behind the shooter";
}

TEST_F(Physics, RaysMeetEachShapeOnItsSurface) {
  GameObject& cap = world->createObject("Capsule");
  cap.setPosition({0, 0, 5});
  auto& c = cap.addComponent<CapsuleCollider>();
  c.radius = 0.5f;
  // The height includes the round caps: with radius 0.5 the cap centres sit at y = -0.5 and 0.5. A
  // ray at y = 0.8 passes 0.3 above the upper centre and meets the cap 0.4 in front of it, since
  // 0.3² + 0.4² = 0.5². That gives the distance 5 - 0.4 = 4.6 and the normal (0, 0.6, -0.8).
  c.height = 2;
  GameObject& lying = world->createObject("Lying");
  lying.setPosition({10, 0, 5});
  auto& l = lying.addComponent<CapsuleCollider>();
  l.radius = 0.5f;
  l.height = 3;
  // Direction 0 lays the capsule along x. Its ends are then at 10 ± 1.5, so a ray from x = 15
  // travels 3.5, and the straight part reaches from x = 9 to 11.
  l.direction = 0;
  sphere("Ball", {20, 0, 5}, 1);
  GameObject& turned = box("Turned", {30, 0, 5}, {1, 1, 3});
  // A quarter turn about y swings the 3-unit side from z to x. The ray along z now meets a half
  // depth of 0.5 and travels 4.5, and the ray along x meets a half length of 1.5 and travels 3.5.
  // Without the turn the two distances would be swapped.
  turned.setEulerAngles({0, 90, 0});
  struct Case {
    const char* what;
    Vec3 origin, direction;
    const char* expect;
    float distance;
    Vec3 normal;
  };
  const Case cases[] = {
      {"capsule side", {0, 0, 0}, {0, 0, 1}, "Capsule", 4.5f, {0, 0, -1}},
      {"capsule cap seen from the side",
       {0, 0.8f, 0},
       {0, 0, 1},
       "Capsule",
       4.6f,
       {0, 0.6f, -0.8f}},
      {"capsule top", {0, 5, 5}, {0, -1, 0}, "Capsule", 4, {0, 1, 0}},
      {"past the capsule's top", {0, 1.01f, 0}, {0, 0, 1}, nullptr, 0, {}},
      {"lying capsule end", {15, 0, 5}, {-1, 0, 0}, "Lying", 3.5f, {1, 0, 0}},
      {"lying capsule from above", {11, 5, 5}, {0, -1, 0}, "Lying", 4.5f, {0, 1, 0}},
      {"sphere", {20, 0, 0}, {0, 0, 1}, "Ball", 4, {0, 0, -1}},
      {"sphere edge missed", {21.01f, 0, 0}, {0, 0, 1}, nullptr, 0, {}},
      {"turned box's long side", {30, 0, 0}, {0, 0, 1}, "Turned", 4.5f, {0, 0, -1}},
      {"turned box's end", {25, 0, 5}, {1, 0, 0}, "Turned", 3.5f, {-1, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RaycastHit hit;
    const bool got = physics->raycast(k.origin, k.direction, hit);
    if (!k.expect) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.object->name(), k.expect);
    EXPECT_NEAR(hit.distance, k.distance, 1e-3f);
    // Comparing the whole normal catches a hit computed on the bounding box, whose normal would be
    // axis-aligned on the capsule's cap.
    EXPECT_NEAR(hit.normal.x, k.normal.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, k.normal.y, 1e-3f);
    EXPECT_NEAR(hit.normal.z, k.normal.z, 1e-3f);
  }
}

TEST_F(Physics, RayIgnoringDescendantsLooksOutOfItsOwnBody) {
  GameObject& soldier = box("Soldier", {0, 0, 0}, {2, 2, 2});
  // The arm spans z = 1 to 2, so a ray from the origin starts outside it. Starting inside a
  // collider cannot be what removes it; that takes ignoreDescendants.
  box("Arm", {0, 0, 1.5f}, Vec3::one(), 0, false, &soldier);
  box("Wall", {0, 0, 6});
  RaycastQuery q;
  q.ignore = &soldier;
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit, q));
  EXPECT_EQ(hit.object->name(), "Arm") << "without the flag only the object itself is skipped";
  q.ignoreDescendants = true;
  ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit, q));
  EXPECT_EQ(hit.object->name(), "Wall");
}

TEST_F(Physics, HitsOnABodyOfSeveralCollidersNameThePartThatWasHit) {
  GameObject& body = world->createObject("Body");
  // Kinematic, so that gravity does not pull the body down during the frame below.
  body.addComponent<Rigidbody>().isKinematic = true;
  GameObject& head = box("Head", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 0, false, &body);
  box("Chest", {0, 1, 0}, Vec3::one(), 0, false, &body);
  // The parts were placed while the body stood at the origin, so this move carries them along to z
  // = 5. The head's front face is then at 5 - 0.25 = 4.75 and the chest's at 4.5.
  body.setPosition({0, 0, 5});
  frames(1);
  RaycastHit hit;
  // The head covers y = 1.75 to 2.25 and the chest 0.5 to 1.5, so the rays at y = 2 and y = 1 can
  // each meet just one part.
  ASSERT_TRUE(physics->raycast({0, 2, 0}, Vec3::forward(), hit));
  EXPECT_EQ(hit.object, &head);
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
  // The collider sits on a child and the Rigidbody on the parent, so the link has to be found up
  // the tree.
  EXPECT_EQ(hit.collider->attachedRigidbody(), body.getComponent<Rigidbody>());
  ASSERT_TRUE(physics->raycast({0, 1, 0}, Vec3::forward(), hit));
  EXPECT_EQ(hit.object->name(), "Chest");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(Physics, OverlapSphereFindsSolidCollidersByShapeNotBounds) {
  sphere("Ball", {0, 0, 0}, 1);
  // The corner nearest the origin is (0.8, 0.8), about 1.13 away and so outside the sphere, while
  // the box's faces start at 0.8 on both axes.
  box("Corner", {1.3f, 1.3f, 0});  // bounds overlap a radius-1 sphere at the origin, shape not
  // Its near face is at x = 0.9, inside the radius of 1.
  box("Side", {1.4f, 0, 0});
  box("Sensor", {0, 0, 0.5f}, Vec3::one(), 0, true);
  // The box reaches from y = -1.5 to -0.5 and would count by shape; the mask below leaves out its
  // layer, 5.
  box("Hidden", {0, -1, 0}, Vec3::one(), 5);
  GameObject& pole = world->createObject("Pole");
  pole.setPosition({0, 1.9f, 0});
  pole.addComponent<CapsuleCollider>();  // radius 0.5, height 2: its bottom is at 0.9
  GameObject& far = world->createObject("FarPole");
  // Its bottom is at 2.1 - 1 = 1.1, just beyond the radius, where the first pole's is just within
  // it.
  far.setPosition({0, 2.1f, 0});
  far.addComponent<CapsuleCollider>();
  std::vector<Collider*> out;
  physics->overlapSphere({}, 1, out, kAllLayers & ~(1u << 5));
  std::vector<std::string> names;
  for (Collider* c : out) names.push_back(c->gameObject().name());
  // The comparison is ordered: the result has to follow the order in which the objects were
  // created.
  EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Side", "Pole"}));
  // The vector still holds the three colliders found above, so it is empty afterwards only if the
  // call clears it first.
  physics->overlapSphere({0, 10, 0}, 1, out);
  EXPECT_TRUE(out.empty());
}

// ------------------------------------------------------------------ poses follow objects

TEST_F(Physics, TeleportedCollidersAreFoundWhereTheyNowAre) {
  GameObject& b = box("Crate", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit));
  b.setPosition({0, 0, 8});
  // Takes the place of a frame: without it or a frame in between, a query has no promise of seeing
  // the new position.
  physics->syncTransforms();
  ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f) << "seen at once after syncTransforms";
  b.setPosition({0, 0, 3});
  frames(1);
  ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f) << "seen by the next frame";
  // The box is now 3 deep, so its near face moves from 2.5 to 3 - 1.5 = 1.5.
  b.setLocalScale({1, 1, 3});
  frames(1);
  ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f) << "a scaled object scales its shape";
}

// Colliders whose tree did not move are skipped cheaply; every way of moving an object must
// still reach the colliders on it and below it.
TEST_F(Physics, CollidersFollowEveryWayOfMovingThemOrAnAncestor) {
  using Move = std::function<void(GameObject & root, GameObject & mid, GameObject & crate,
                                  GameObject & other)>;
  // Each entry moves the crate, or something above it, in a different way. The crate starts 4
  // along x from mid, and mid starts 5 along z from root, so turning either one swings the crate
  // far enough: a quarter turn of mid moves it by 4√2, about 5.7.
  const std::pair<const char*, Move> cases[] = {
      {"setLocalPosition",
       [](GameObject& r, GameObject&, GameObject&, GameObject&) {
         r.setLocalPosition(r.localPosition() + Vec3{0, 0, 6});
       }},
      {"setLocalRotation", [](GameObject&, GameObject& m, GameObject&,
                              GameObject&) { m.setLocalRotation(Quat::euler(0, 90, 0)); }},
      {"setLocalEulerAngles",
       [](GameObject&, GameObject& m, GameObject&, GameObject&) {
         m.setLocalEulerAngles({0, 180, 0});
       }},
      {"setLocalScale",
       [](GameObject& r, GameObject&, GameObject&, GameObject&) {
         // Scaling the root stretches the offsets below it as well: the crate goes from (4, 0, 5)
         // to (8, 0, 10) relative to the root, about 6.4 away.
         r.setLocalScale({2, 2, 2});
       }},
      {"setPosition",
       [](GameObject& r, GameObject& m, GameObject&, GameObject&) {
         m.setPosition(r.position() + Vec3{0, 0, -5});
       }},
      {"setRotation", [](GameObject& r, GameObject&, GameObject&,
                         GameObject&) { r.setRotation(Quat::euler(0, 90, 0)); }},
      {"rotateSelf",
       [](GameObject&, GameObject& m, GameObject&, GameObject&) {
         m.rotate({0, 90, 0}, Space::Self);
       }},
      {"rotateWorld",
       [](GameObject& r, GameObject&, GameObject&, GameObject&) {
         r.rotate({0, -90, 0}, Space::World);
       }},
      {"translate",
       [](GameObject& r, GameObject&, GameObject&, GameObject&) {
         r.translate({0, 0, 6});
       }},
      {"lookAt",
       [](GameObject&, GameObject& m, GameObject&, GameObject&) {
         m.lookAt(m.position() + Vec3{-10, 0, 0});
       }},
      {"setPositionAndRotation",
       [](GameObject& r, GameObject&, GameObject&, GameObject&) {
         r.setPositionAndRotation(r.position() + Vec3{0, 0, 10}, Quat::euler(0, 45, 0));
       }},
      {"setParentLocal",
       [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.setParent(&o, false); }},
      {"setParentThenMoveNewTree",
       [](GameObject&, GameObject&, GameObject& c, GameObject& o) {
         // With true the crate keeps its world pose while changing parent, so it does not move
         // yet. The move of the new parent is what has to reach it. With false, as in the case
         // above, the local pose is kept and the object jumps.
         c.setParent(&o, true);
         o.setPosition(o.position() + Vec3{0, 0, 6});
       }},
      {"rootOfItsOwnThenParentedUnderAMovedTree",
       [this](GameObject&, GameObject&, GameObject& c, GameObject& o) {
         c.detach();
         // The frame lets physics see the crate as the root of its own tree. It then has to notice
         // both the new parent and that parent's move.
         frames(1);
         c.setParent(&o, true);
         o.setPosition(o.position() + Vec3{0, 0, 6});
       }},
  };
  // Looks straight down from 10 above the point and accepts only this very crate. Crates of
  // earlier cases share its name, so the test is on the address.
  const auto crateBelow = [&](const Vec3& p, const GameObject& crate) {
    RaycastHit hit;
    return physics->raycast(p + Vec3{0, 10, 0}, Vec3{0, -1, 0}, hit, 20) && hit.object == &crate;
  };
  float x = 0;
  for (const auto& [name, move] : cases) {
    SCOPED_TRACE(name);
    GameObject& root = world->createObject(std::string("Root_") + name);
    root.setPosition({x, 0, 0});
    GameObject& mid = world->createObject("Mid", &root);
    mid.setLocalPosition({0, 0, 5});
    GameObject& crate = box("Crate", {x + 4, 0, 5}, Vec3::one(), 0, false, &mid);
    GameObject& other = world->createObject(std::string("Other_") + name);
    other.setPosition({x, 0, 40});
    // Quiet frames before the move give physics the chance to treat the crate as one that did not
    // move, which is the state the move has to break.
    frames(2);
    const Vec3 before = crate.position();
    ASSERT_TRUE(crateBelow(before, crate));
    move(root, mid, crate, other);
    const Vec3 after = crate.position();
    // 3 units is more than the crate's width, even after doubling its scale, so the ray at the old
    // place cannot still touch it.
    ASSERT_GT((after - before).length(), 3.0f) << "the case must move the crate";
    frames(1);
    EXPECT_TRUE(crateBelow(after, crate)) << "found where it now is";
    EXPECT_FALSE(crateBelow(before, crate)) << "gone from where it was";
    // Earlier trees stay in the world, so each case gets its own stretch of x.
    x += 100;
  }
}

TEST_F(Physics, AStaticColliderChangedInPlaceIsSeenOnceToldOrSetByName) {
  const std::pair<const char*, std::function<void(BoxCollider&)>> cases[] = {
      {"size from code",
       [](BoxCollider& c) {
         // A depth of 9 stretches the wall to z = 4.5, over the probe at z = 3.5. Writing the
         // field is not enough for a collider already in the simulation; changed() announces it.
         c.size = {1, 1, 9};
         c.changed();
       }},
      {"center by name",
       [](BoxCollider& c) {
         // There is no call to changed() in the two cases that go through the field table: setting
         // by name has to announce the change itself.
         const FieldInfo* f = c.type().field("center");
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(f->set(&c, nlohmann::json::array({0, 0, 4}), nullptr), "");
       }},
      {"size by name",
       [](BoxCollider& c) {
         EXPECT_EQ(c.type().field("size")->set(&c, nlohmann::json::array({1, 1, 9}), nullptr), "");
       }},
  };
  float x = 0;
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    GameObject& wall = box(std::string("Wall_") + name, {x, 0, 0});
    // The wall must already be in the simulation with its old shape, otherwise the change would be
    // picked up as part of adding it.
    frames(2);
    RaycastHit hit;
    // The wall starts with a depth of 1 and ends at z = 0.5, so this column is empty until the
    // change.
    const Vec3 probe{x, 10, 3.5f};
    ASSERT_FALSE(physics->raycast(probe, Vec3{0, -1, 0}, hit, 20)) << "nothing there yet";
    change(*wall.getComponent<BoxCollider>());
    frames(1);
    EXPECT_TRUE(physics->raycast(probe, Vec3{0, -1, 0}, hit, 20) && hit.object == &wall);
    x += 50;
  }
  // A wall turned into a trigger stops blocking rays once told.
  GameObject& gate = box("Gate", {x, 0, 0});
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({x, 10, 0}, Vec3{0, -1, 0}, hit, 20));
  gate.getComponent<BoxCollider>()->isTrigger = true;
  // Rays skip triggers by default, so once the flag is taken up the same ray goes through the
  // gate.
  gate.getComponent<BoxCollider>()->changed();
  frames(1);
  EXPECT_FALSE(physics->raycast({x, 10, 0}, Vec3{0, -1, 0}, hit, 20));
}

TEST_F(Physics, ACollidersOnADeactivatedObjectIsGoneUntilReactivated) {
  GameObject& b = box("Door", {0, 0, 5});
  // The sensor shares the door's place and is the only one with a log, so a contact gives one line
  // and not two.
  box("Sensor", {0, 0, 5}, Vec3::one(), 0, true).addComponent<ContactLog>();
  frames(1);
  EXPECT_EQ(physics->colliderCount(), 2u);
  // Drops the contact made when both appeared, so that the check further down sees just the one
  // from coming back.
  ContactLog::lines().clear();
  b.setActive(false);
  // Read without a frame in between: deactivating takes the collider out at once. The sensor
  // remains in the count, although rays pass through it.
  EXPECT_EQ(physics->colliderCount(), 1u);
  RaycastHit hit;
  EXPECT_FALSE(physics->raycast({}, Vec3::forward(), hit));
  b.setActive(true);
  frames(2);
  ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit));
  EXPECT_EQ(hit.object, &b);
  EXPECT_EQ(ContactLog::lines(), (std::vector<std::string>{"Sensor:Door"}))
      << "coming back inside a trigger is a new contact";
  world->destroy(b);
  frames(1);
  EXPECT_EQ(physics->colliderCount(), 1u);
  EXPECT_FALSE(physics->raycast({}, Vec3::forward(), hit));
}

// ------------------------------------------------------------------ trigger contacts

TEST_F(Physics, TriggerEnterReachesBothObjectsOnceWhenRealContactBegins) {
  GameObject& zone = sphere("Zone", {0, 0, 0}, 1, true);
  zone.addComponent<ContactLog>();
  GameObject& crate = box("Crate", {5, 0, 0});
  crate.addComponent<ContactLog>();
  // Neither object has a Rigidbody here; trigger contacts are expected between plain colliders
  // too.
  simulate(0.1);
  EXPECT_TRUE(ContactLog::lines().empty());

  crate.setPosition({1.3f, 1.3f, 0});  // bounding boxes overlap, shapes do not
  simulate(0.1);
  EXPECT_TRUE(ContactLog::lines().empty()) << "bounds alone are no contact";

  // The crate's near face is now at x = 0.7, inside the sphere of radius 1.
  crate.setPosition({1.2f, 0, 0});
  simulate(0.5);
  // The trigger is told first and the other object second. 25 steps of staying in touch add
  // nothing.
  EXPECT_EQ(ContactLog::lines(), (std::vector<std::string>{"Zone:Crate", "Crate:Zone"}))
      << "once for each side, however long they stay";

  // Leaving writes no line, because the log only listens for the start of a contact. The next
  // entry adds two, which makes four.
  crate.setPosition({5, 0, 0});
  simulate(0.1);
  crate.setPosition({0.5f, 0, 0});
  simulate(0.1);
  EXPECT_EQ(ContactLog::lines().size(), 4u) << "leaving and coming back is a new contact";
}

TEST_F(Physics, TriggersMeetTriggersAndBodiesOnceEach) {
  GameObject& a = sphere("A", {0, 0, 0}, 1, true);
  a.addComponent<ContactLog>();
  // The centres are 1.5 apart and the radii add up to 2, so the two triggers overlap from the
  // start.
  GameObject& b = sphere("B", {1.5f, 0, 0}, 1, true);
  b.addComponent<ContactLog>();
  simulate(0.1);
  EXPECT_EQ(ContactLog::lines(), (std::vector<std::string>{"A:B", "B:A"}))
      << "two triggers touching make one contact, not one per ghost";

  // A falling body enters a trigger below it.
  ContactLog::lines().clear();
  // The ball falls along x = 0, which is 1.5 from B's centre, while their radii add up to 1.25. It
  // meets A and passes B by.
  GameObject& ball = sphere("Ball", {0, 5, 0}, 0.25f);
  ball.addComponent<Rigidbody>();
  ball.addComponent<ContactLog>();
  // Long enough to fall about 7 units, right through the zone and out below, so entering must not
  // be reported again on the way.
  simulate(1.2);
  EXPECT_EQ(ContactLog::lines(), (std::vector<std::string>{"A:Ball", "Ball:A"}));
}

TEST_F(Physics, AReceiverThatDeactivatesItsObjectStopsTheOtherDelivery) {
  class Vanish : public Component {
   public:
    // Switches its own object off in the middle of the delivery, before the other side has been
    // told.
    void onTriggerEnter(Collider&) override { gameObject().setActive(false); }
  };
  registry.add<Vanish>("Vanish");
  GameObject& pickup = sphere("Pickup", {0, 0, 0}, 1, true);
  pickup.addComponent<Vanish>();
  box("Player", {0.5f, 0, 0}).addComponent<ContactLog>();
  simulate(0.1);
  EXPECT_FALSE(pickup.activeSelf());
  // The trigger's side is told first. Once its collider is gone, the player must not be handed a
  // contact with it.
  EXPECT_TRUE(ContactLog::lines().empty()) << "the trigger's collider went away first";
  EXPECT_EQ(physics->colliderCount(), 1u);
}

// ------------------------------------------------------------------ ignored pairs

TEST_F(Physics, IgnoredPairsNeitherCollideNorReportContacts) {
  GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& crate = box("Crate", {0, 2, 0});
  crate.addComponent<Rigidbody>();
  GameObject& other = box("Other", {3, 2, 0});
  other.addComponent<Rigidbody>();
  auto& floorC = *floor.getComponent<Collider>();
  auto& crateC = *crate.getComponent<Collider>();
  // Given as crate and floor but asked below as floor and crate: the order within a pair does not
  // matter.
  physics->ignoreCollision(crateC, floorC);
  EXPECT_TRUE(physics->collisionIgnored(floorC, crateC));
  EXPECT_FALSE(physics->collisionIgnored(floorC, *other.getComponent<Collider>()));
  simulate(1.5);
  // 1.5 s of free fall is about 11 units, so -2 is passed easily, while a crate held by the floor
  // would stop at 0.5.
  EXPECT_LT(crate.position().y, -2) << "falls through the floor it ignores";
  EXPECT_NEAR(other.position().y, 0.5f, 0.05f) << "the other crate rests on the floor";

  // A trigger ignoring a collider hears nothing of it; released, it hears the next contact.
  GameObject& zone = sphere("Zone", {20, 0, 0}, 1, true);
  zone.addComponent<ContactLog>();
  // The walker stands right inside the zone and never moves, so it is the ignored pair alone that
  // keeps the log empty.
  GameObject& walker = box("Walker", {20, 0, 0});
  physics->ignoreCollision(*zone.getComponent<Collider>(), *walker.getComponent<Collider>());
  simulate(0.2);
  EXPECT_TRUE(ContactLog::lines().empty());
  // Passing false lifts the ignoring. The overlap that was there all along then counts as a
  // contact that begins now.
  physics->ignoreCollision(*zone.getComponent<Collider>(), *walker.getComponent<Collider>(), false);
  EXPECT_FALSE(
      physics->collisionIgnored(*zone.getComponent<Collider>(), *walker.getComponent<Collider>()));
  simulate(0.2);
  // Only the zone carries a log, so there is no line for the walker's side.
  EXPECT_EQ(ContactLog::lines(), (std::vector<std::string>{"Zone:Walker"}));
}

TEST_F(Physics, AnIgnoredPairSurvivesAColliderBeingSwitchedOffAndOn) {
  GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& crate = box("Crate", {0, 2, 0});
  crate.addComponent<Rigidbody>();
  physics->ignoreCollision(*crate.getComponent<Collider>(), *floor.getComponent<Collider>());
  // Deactivating takes the floor's collider out of the simulation and activating puts it back. The
  // pair has to outlast that, or the crate would land and rest at 0.5.
  floor.setActive(false);
  floor.setActive(true);
  simulate(1.5);
  EXPECT_LT(crate.position().y, -2);
}

// ------------------------------------------------------------------ rigid bodies

TEST_F(Physics, ADynamicBodyFallsAndWritesItsPoseBack) {
  GameObject& ball = sphere("Ball", {0, 10, 0}, 0.5f);
  auto& rb = ball.addComponent<Rigidbody>();
  // Velocity is updated before position, so step n drops the ball by n · 9.81 · 0.0004. Over 50
  // steps the factors add up to 1275, a fall of about 5.003 to y = 4.997. The exact parabola would
  // give 5.095, well outside the tolerance.
  simulate(1.0);
  // Semi-implicit Euler over 50 steps of 0.02 s.
  EXPECT_NEAR(ball.position().y, 10 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);
  EXPECT_NEAR(ball.position().x, 0, 1e-6f);

  GameObject& floater = sphere("Floater", {5, 10, 0}, 0.5f);
  auto& f = floater.addComponent<Rigidbody>();
  f.useGravity = false;
  f.mass = 2;
  f.addForce({4, 0, 0}, ForceMode::Impulse);
  // Read before any step has run: an impulse shows in the velocity at once, here 4 / 2 = 2.
  EXPECT_NEAR(f.velocity().x, 2, 1e-5f) << "an impulse changes velocity by impulse / mass";
  simulate(1.0);
  EXPECT_NEAR(floater.position().y, 10, 1e-4f);
  // Starts at x = 5 and drifts at 2 for one second, with no drag slowing it by default.
  EXPECT_NEAR(floater.position().x, 7, 1e-3f);
}

// A frame at a high time scale once ran only 8 steps and dropped the rest of its game time, so
// bodies fell in slow motion while everything else ran fast.
TEST_F(Physics, BodiesKeepPaceWithGameTimeAtEveryTimeScale) {
  box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  int round = 0;
  for (const float scale : {1.0f, 19.0f, 50.0f, 100.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    // Spreads the rounds out: the landers come down at x = -5, -3, -1 and 1, all over the floor,
    // which ends at ±10, and the fallers start at x = 100, 120, 140 and 160.
    const float x = 2.0f * static_cast<float>(round++);
    // Far beside the floor: falls freely all the way.
    GameObject& faller = sphere("Faller", {100 + 10 * x, 1000, 0}, 0.5f);
    auto& falling = faller.addComponent<Rigidbody>();
    GameObject& lander = sphere("Lander", {x - 5, 5, 0}, 0.5f);
    lander.addComponent<Rigidbody>();
    ASSERT_TRUE(world->setTimeScale(scale));
    const double start = world->time().time;
    while (world->time().time - start < 5) frames(1);
    // Measured again because the last frame may overshoot the 5 seconds, by more the higher the
    // scale is. The expected speed must follow the time that really passed.
    const double elapsed = world->time().time - start;
    // Within two steps of the game time that passed.
    EXPECT_NEAR(falling.velocity().y, -9.81 * elapsed, 9.81 * 0.02 * 2);
    EXPECT_NEAR(lander.position().y, 0.5f, 0.05f) << "at rest on the floor";
  }
}

TEST_F(Physics, ForceModesFollowTheirDefinitions) {
  struct Case {
    ForceMode mode;
    float expectVelocity;  ///< after one step with mass 2 and a push of 10
  };
  // Force and Acceleration act over the step and so carry the factor 0.02, while Impulse and
  // VelocityChange act at once. Mass divides only Force and Impulse. The results are 0.1, 0.2, 5
  // and 10.
  const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2},
                        {ForceMode::VelocityChange, 10.0f}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject& o = sphere("Ball", {x += 10, 0, 0}, 0.5f);
    auto& rb = o.addComponent<Rigidbody>();
    rb.mass = 2;
    rb.useGravity = false;
    rb.addForce({10, 0, 0}, c.mode);
    simulate(0.02);
    EXPECT_NEAR(rb.velocity().x, c.expectVelocity, 1e-4f);
    // A second step without a new push: a force that lingered would bring 0.1 up to 0.2.
    simulate(0.02);
    EXPECT_NEAR(rb.velocity().x, c.expectVelocity, 1e-4f) << "forces last one step only";
  }
}

TEST_F(Physics, AKinematicBodyFollowsItsTransformAndCarriesItsMotion) {
  GameObject& lift = box("Lift", {0, 0, 5});
  auto& rb = lift.addComponent<Rigidbody>();
  rb.isKinematic = true;
  simulate(0.5);
  EXPECT_NEAR(lift.position().y, 0, 1e-6f) << "no gravity for a kinematic body";
  rb.addForce({0, 100, 0}, ForceMode::VelocityChange);
  simulate(0.1);
  EXPECT_NEAR(lift.position().y, 0, 1e-6f) << "forces do not move it";

  for (int i = 1; i <= 5; ++i) {
    lift.setPosition({0.1f * static_cast<float>(i), 0, 5});
    // One step for each new position, so the body moves 0.1 in 0.02 s and its velocity has to come
    // out as 5.
    world->step(0.02);
  }
  EXPECT_NEAR(rb.velocity().x, 0.1f / 0.02f, 1e-3f);
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({0.5f, 0, 0}, Vec3::forward(), hit));
  EXPECT_EQ(hit.object, &lift);

  // Turned dynamic (a ragdoll), it starts to fall from where it is.
  rb.setKinematic(false);
  const float y0 = lift.position().y;
  simulate(0.5);
  // Half a second of falling is about 1.3 units, so 0.5 leaves ample room.
  EXPECT_LT(lift.position().y, y0 - 0.5f);
}

TEST_F(Physics, ADynamicBodyMovedByGameCodeTeleports) {
  GameObject& ball = sphere("Ball", {0, 10, 0}, 0.5f);
  auto& rb = ball.addComponent<Rigidbody>();
  simulate(0.5);
  const float vy = rb.velocity().y;
  // Writing the pose of a dynamic body must win over the simulated one, and must not reset its
  // speed.
  ball.setPosition({3, 20, 0});
  simulate(0.02);
  EXPECT_NEAR(ball.position().x, 3, 1e-5f);
  // After half a second the ball falls at about 4.9, so a single step takes it some 0.1 below 20.
  EXPECT_GT(ball.position().y, 19.8f);
  EXPECT_LT(rb.velocity().y, vy) << "it keeps falling from the new place";
}

TEST_F(Physics, BodiesFromSceneFilesRestOnTheFloor) {
  writeScenes({{"s", R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Crate", "position": [0, 3, 0], "components": [
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "Rigidbody", "mass": 3, "drag": 0.1, "angularDrag": 0.2}]},
      {"name": "Barrel", "position": [3, 3, 0], "components": [
        {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "direction": 1},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
      {"name": "Ball", "position": [-3, 3, 0],
       "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true,
                       "center": [0, 1, 0]}]}]})"}});
  world->loadBuildList();
  ASSERT_TRUE(world->loadScene(0));
  // Time enough for the crate to drop the 2.5 units to the floor and settle.
  simulate(3);
  GameObject* crate = world->find("Crate");
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->getComponent<Rigidbody>()->mass, 3);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  // Kinematic and without gravity, so it hangs where the file put it.
  EXPECT_NEAR(world->find("Barrel")->position().y, 3, 1e-6f);
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({3, 10, 0}, {0, -1, 0}, hit));
  // Centre 3 plus half the height of 2 gives 4. Were the caps added on top, it would be 4.5.
  EXPECT_NEAR(hit.point.y, 4, 1e-3f) << "a capsule's height includes its caps";
  RaycastQuery q;
  q.hitTriggers = true;
  ASSERT_TRUE(physics->raycast({-3, 10, 0}, {0, -1, 0}, hit, q));
  // Position 3, plus the offset of 1, plus the radius of 0.5. The ball is a trigger, so the query
  // has to ask for those.
  EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f) << "the centre offsets the shape";
}

TEST_F(Physics, AMasslessBodyIsReportedAndStillSimulated) {
  GameObject& o = sphere("Odd", {0, 5, 0}, 0.5f);
  o.addComponent<Rigidbody>().mass = 0;
  simulate(0.5);
  EXPECT_TRUE(logged("Rigidbody on Odd: mass must be a number above 0"));
  // The bad mass is reported, but gravity still moves the body.
  EXPECT_LT(o.position().y, 5);
}

// ------------------------------------------------------------------ non-finite input

int countLogged(const Log& log, const std::string& text) {
  int n = 0;
  // Counts lines and not occurrences, so a line holding the text twice counts once.
  for (const std::string& l : log.lines())
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

TEST_F(Physics, NonFiniteVelocitiesForcesAndTorquesAreRefusedNamingTheObject) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    void (*push)(Rigidbody&, Vec3);
  };
  const Case cases[] = {
      {"velocity", [](Rigidbody& r, Vec3 v) { r.setVelocity(v); }},
      {"angular velocity", [](Rigidbody& r, Vec3 v) { r.setAngularVelocity(v); }},
      {"force", [](Rigidbody& r, Vec3 v) { r.addForce(v, ForceMode::VelocityChange); }},
      {"torque", [](Rigidbody& r, Vec3 v) { r.addTorque(v, ForceMode::VelocityChange); }},
  };
  float x = 0;
  for (const Case& c : cases) {
    // NaN and both infinities, each in a different component, so checking a single axis or only
    // for NaN would not do.
    for (Vec3 bad : {Vec3{nan, 0, 0}, Vec3{0, kInfinity, 0}, Vec3{0, 0, -kInfinity}}) {
      SCOPED_TRACE(c.what);
      // Emptied for each push, so the message found below belongs to this one.
      log.clear();
      x += 10;
      GameObject& o = sphere("Ball" + std::to_string(static_cast<int>(x)), {x, 0, 0}, 0.5f);
      auto& rb = o.addComponent<Rigidbody>();
      rb.useGravity = false;
      rb.setVelocity({1, 0, 0});
      rb.setAngularVelocity({0, 1, 0});
      c.push(rb, bad);
      EXPECT_TRUE(logged("Physics: refused a non-finite " + std::string(c.what) + " for " +
                         o.name() + "; keeping the last good value"));
      // Checked before any step runs: the refused value must not get in even for a moment, and the
      // good one must still be there.
      EXPECT_EQ(rb.velocity(), (Vec3{1, 0, 0}));
      EXPECT_EQ(rb.angularVelocity(), (Vec3{0, 1, 0}));
      simulate(0.02);
      EXPECT_NEAR(o.position().x, x + 0.02f, 1e-4f) << "it goes on with the good velocity";
    }
  }
}

TEST_F(Physics, ANonFinitePoseIsRefusedOnceAndTheLastGoodOneKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    // child puts the collider on an object below the holder, which keeps the Rigidbody. The bad
    // pose then arrives through a part and not through the body itself.
    bool rigid, kinematic, trigger, child;
  };
  const Case cases[] = {{"static collider", false, false, false, false},
                        {"trigger", false, false, true, false},
                        {"dynamic body", true, false, false, false},
                        {"kinematic body", true, true, false, false},
                        {"collider below a body", true, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    GameObject& holder = world->createObject("Holder");
    holder.setPosition({0, 0, 5});
    GameObject& o = c.child ? world->createObject("Part", &holder) : holder;
    auto& col = o.addComponent<BoxCollider>();
    col.isTrigger = c.trigger;
    if (c.rigid) {
      auto& rb = holder.addComponent<Rigidbody>();
      rb.isKinematic = c.kinematic;
      rb.useGravity = false;
    }
    // Two steps with a good pose, so that there is a last good one to fall back on.
    simulate(0.04);
    o.setPosition({nan, 0, kInfinity});
    // Five steps with the bad pose still in place, which would give five lines if each step
    // complained.
    simulate(0.1);
    EXPECT_EQ(countLogged(log, "Physics: refused a non-finite pose for " + o.path()), 1)
        << "one line, not one per step";
    RaycastHit hit;
    RaycastQuery q;
    // Needed for the trigger case; for the others it changes nothing.
    q.hitTriggers = true;
    ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit, q)) << "still where it last was";
    EXPECT_EQ(hit.collider, &col);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    o.setPosition({0, 0, 8});
    simulate(0.04);
    ASSERT_TRUE(physics->raycast({}, Vec3::forward(), hit, q));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f) << "a good pose is taken again";
    // Takes the part below it along, so the next case finds the ray's path clear.
    world->destroy(holder);
    frames(1);
  }
}

TEST_F(Physics, ABodyWhoseSimulationOverflowsIsPutBackAtRest) {
  GameObject& o = sphere("Rocket", {0, 2, 0}, 0.5f);
  auto& rb = o.addComponent<Rigidbody>();
  rb.useGravity = false;
  simulate(0.04);
  // Each push is finite; their sum is not.
  const float big = std::numeric_limits<float>::max();
  // Two pushes of the largest float add up to infinity. Each one passes the check on its input, so
  // the overflow has to be caught after the simulation has used it.
  rb.addForce({big, 0, 0}, ForceMode::VelocityChange);
  rb.addForce({big, 0, 0}, ForceMode::VelocityChange);
  rb.addTorque({0, big, 0}, ForceMode::VelocityChange);
  rb.addTorque({0, big, 0}, ForceMode::VelocityChange);
  simulate(0.02);
  EXPECT_TRUE(logged("Physics: the simulation of Rocket left the finite range"));
  // Exact comparisons: the body goes back to its last good pose and to a full stop, not to
  // something near them.
  EXPECT_EQ(o.position(), (Vec3{0, 2, 0}));
  EXPECT_EQ(rb.velocity(), Vec3{});
  EXPECT_EQ(rb.angularVelocity(), Vec3{});
  rb.setVelocity({1, 0, 0});
  simulate(0.2);
  EXPECT_NEAR(o.position().x, 0.2f, 1e-3f) << "the body is still simulated";
}

TEST_F(Physics, RaysAndOverlapsWithNonFiniteInputFindNothingAndSaySo) {
  GameObject& shooter = box("Shooter", {0, 0, 0});
  box("Wall", {0, 0, 5});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec3 origin, direction;
    float maxDistance;
  };
  // The last case is refused for a NaN length. An infinite length is no error; the cast after this
  // loop uses one and must hit.
  for (const Case& c :
       {Case{{nan, 0, 0}, Vec3::forward(), kInfinity},
        Case{{0, 0, kInfinity}, Vec3::forward(), kInfinity}, Case{{}, {0, nan, 1}, kInfinity},
        Case{{}, {0, 0, -kInfinity}, 10}, Case{{}, Vec3::forward(), nan}}) {
    log.clear();
    RaycastHit hit;
    EXPECT_FALSE(physics->raycast(c.origin, c.direction, hit, c.maxDistance, kAllLayers, &shooter));
    EXPECT_TRUE(
        logged("Physics: refused a ray cast with a non-finite origin, direction or length "
               "from Shooter"));
  }
  RaycastHit hit;
  // Squaring 3e38 overflows a float, so taking the length in the plain way would give infinity and
  // lose the direction.
  ASSERT_TRUE(physics->raycast({}, {0, 0, 3e38f}, hit, kInfinity, kAllLayers, &shooter))
      << "a long but finite direction is a direction";
  EXPECT_EQ(hit.object->name(), "Wall");

  std::vector<Collider*> out;
  log.clear();
  physics->overlapSphere({nan, 0, 0}, 100, out);
  EXPECT_TRUE(out.empty());
  physics->overlapSphere({}, nan, out);
  EXPECT_TRUE(out.empty());
  // One line for the bad centre and one for the bad radius.
  EXPECT_EQ(countLogged(log, "Physics: refused a sphere overlap"), 2);
}

TEST_F(Physics, ANonFiniteGravityIsRefusedOnce) {
  GameObject& o = sphere("Ball", {0, 10, 0}, 0.5f);
  auto& rb = o.addComponent<Rigidbody>();
  // A public field with no setter to refuse the value, so the check has to come when the
  // simulation reads it.
  physics->gravity = {0, std::numeric_limits<float>::quiet_NaN(), 0};
  simulate(0.2);
  // Ten steps read the bad value, but the message must appear once.
  EXPECT_EQ(countLogged(log, "Physics: refused a non-finite gravity"), 1);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 1e-3f) << "the last good gravity still pulls";
}

// ------------------------------------------------------------------ determinism

/// Poses of a little pile of bodies after two seconds, as one number.
uint64_t pileHash(Physics& t) {
  World& w = *t.world;
  t.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<GameObject*> bodies;
  for (int i = 0; i < 12; ++i) {
    // Appended, not concatenated: g++ 12 at -O3 warns falsely about the latter.
    std::string name = "B";
    name += std::to_string(i);
    // Slight shifts in x and z, a gap of 1.1 in height, and tilts and masses that differ make the
    // boxes strike one another and tumble. Small differences in contact handling would then show
    // up in the final poses.
    GameObject& o =
        t.box(name, {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                     0.2f * static_cast<float>(i % 2)});
    o.setEulerAngles({7.0f * static_cast<float>(i), 13.0f * static_cast<float>(i), 0});
    o.addComponent<Rigidbody>().mass = 1 + 0.5f * static_cast<float>(i % 4);
    bodies.push_back(&o);
  }
  // 120 steps of 1/60 s are the two seconds, at a step length other than the 0.02 used by
  // simulate().
  for (int i = 0; i < 120; ++i) w.step(1.0 / 60.0);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    // Hashing the raw bits makes the comparison stricter than ==: a change in the last digit
    // counts, and so does 0 against -0.
    std::memcpy(&bits, &f, sizeof bits);
    // Multiplying after each xor makes the result depend on the order of the values, so two bodies
    // that swapped poses would give another hash.
    h = (h ^ bits) * 1099511628211ull;
  };
  for (GameObject* o : bodies) {
    Vec3 p = o->position();
    Quat q = o->rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
  }
  return h;
}

class Determinism : public Physics {
 public:
  // googletest leaves this pure virtual. An empty body lets the fixture be created by hand, as
  // often as one test needs.
  void TestBody() override {}
};

TEST(PhysicsDeterminism, TheSameSimulationGivesTheSamePosesBitForBit) {
  uint64_t first = 0, second = 0;
  float spread = 0;
  // Each round builds a new world and simulation and tears them down again, so nothing carries
  // over. SetUp and TearDown are called here because googletest does so only for tests it runs
  // itself.
  for (uint64_t* out : {&first, &second}) {
    Determinism run;
    run.SetUp();
    *out = pileHash(run);
    // Has to be read before TearDown destroys the world. B11 is the top box and starts at 1 + 1.1
    // · 11 = 13.1, so ending below 10 shows that it fell.
    spread = run.world->find("B11")->position().y;
    run.TearDown();
  }
  EXPECT_EQ(first, second);
  EXPECT_LT(spread, 10) << "the pile did fall, so the hash covers a real simulation";
}

// ------------------------------------------------------------------ without physics

TEST(PhysicsAbsent, CollidersAndBodiesAreInertWithoutAPhysicsService) {
  // Uses the world fixture on its own: the component types are registered, but no PhysicsWorld is
  // added as a service or system.
  WorldFixture f;
  registerPhysicsTypes(f.registry);
  f.make();
  GameObject& o = f.world->createObject("Crate");
  o.addComponent<BoxCollider>();
  auto& rb = o.addComponent<Rigidbody>();
  rb.addForce({0, 2, 0}, ForceMode::VelocityChange);
  f.frames(10);
  // Gravity is on by default, so the crate staying at 0 shows that nothing simulates it.
  EXPECT_EQ(o.position().y, 0);
  EXPECT_EQ(rb.velocity().y, 2) << "the instant change is kept for when a simulation exists";
  // Nothing is asserted here: switching off and on must simply get through without a physics
  // service to leave and join.
  o.setActive(false);
  o.setActive(true);
}

}  // namespace
}  // namespace sl::test
