#pragma once
// The physics library behind the facade: the Bullet world and the bodies of colliders and rigid
// bodies. Private to engine/physics; nothing outside this folder includes Bullet.
//
// Model:
//  - a solid collider with a live rigid body on its object or an ancestor is a child shape of that
//    body's compound; every other collider has an object of its own (static, or a ghost when it
//    is a trigger) that follows its scene object's pose;
//  - structure (which collider belongs where) is settled lazily by flush(), before each step and
//    each query, so that components may enable in any order;
//  - poses are taken from the scene objects by sync() at every fixed step and after the updates;
//    a static collider is looked at only when its object (or an ancestor) moved or it was told of
//    a change (World::takeMoved, Collider::changed); triggers and rigid bodies at every sync;
//    dynamic bodies write their pose back after each step.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "physics/physics.h"
#include "pose_source.h"

namespace sl {

inline btVector3 toBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

// A NaN or infinity that reaches Bullet ends up in its broadphase, which turns coordinates into
// integers: every value handed over is checked with these first.
inline bool isFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool isFinite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool isFinite(const btTransform& t) {
  const btMatrix3x3& b = t.getBasis();
  return isFinite(t.getOrigin()) && isFinite(b[0]) && isFinite(b[1]) && isFinite(b[2]);
}

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

/// A collider's shape in world units (object scale applied); a change rebuilds the shape.
struct ShapeForm {
  ShapeKind kind = ShapeKind::Box;
  int axis = 1;  ///< capsule axis
  /// Box: half extents. Sphere: radius in x. Capsule: radius in x, total height in y.
  Vec3 dims;
  bool operator==(const ShapeForm&) const = default;
};

/// A collider's own settings that shape its body.
using ShapeParams = std::array<float, 7>;

/// Tags in btCollisionObject::getUserIndex, telling what the user pointer names.
enum : int { kOwnObject = 1, kRigidObject = 2 };

struct Collider::Body {
  // What a sync reads of a collider that did not move comes first, in as few cache lines as
  // possible: triggers and the parts of rigid bodies are checked at every sync.
  /// Valid for the body's whole life: the collider frees its body in its disable and destroy
  /// hooks, and the physics frees bodies without reading them once the world is gone.
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  /// The collider's own object (static or trigger ghost), null while it is a part of a rigid body.
  /// Declared after the shape, so that it is destroyed first.
  std::unique_ptr<btCollisionObject> object;
  ShapeKind kind = ShapeKind::Box;
  bool trigger = false;  ///< what the body was placed as
  ShapeParams params{};
  /// What form and pose were last computed from.
  PoseSource source;

  uint64_t serial = 0;               ///< creation order, for a deterministic order of contacts
  ShapeForm form;                    ///< what `shape` was built from
  float bound = 0;                   ///< radius of a sphere about the shape's centre that holds it
  Rigidbody::Body* rigid = nullptr;  ///< the rigid body whose compound holds `shape`
  int child = -1;                    ///< index in that compound
  /// Own object: the world pose last given to it. Part: its pose relative to the rigid body.
  btTransform pose = btTransform::getIdentity();
  bool placed = false;    ///< placement settled since the last structural change
  bool queued = false;    ///< listed for the next sync's visit
  bool watching = false;  ///< its object tells the world when it moves
  /// The object's pose was refused as non-finite and logged; cleared by the next good one.
  bool poseRefused = false;
};

struct Rigidbody::Body {
  Rigidbody* rigidbody = nullptr;  ///< valid for the body's whole life, as Collider::Body's
  uint64_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider::Body*> parts;
  bool dirty = true;  ///< parts changed: rebuild the compound before the next use
  bool inWorld = false;
  // What the body was built from; a change is applied at the next sync.
  float mass = 1;
  bool kinematic = false;
  bool gravity = true;
  float drag = 0, angularDrag = 0;
  Vec3 gravityVector;
  /// The pose last written to the object (dynamic) or read from it (kinematic): a different pose
  /// found on the object means game code moved it.
  Vec3 pose;
  Quat rotation;
  PoseSource source;         ///< what `pose` was last compared against
  bool poseRefused = false;  ///< as Collider::Body's
};

/// The sweep and prune broadphase, with its ray tree open to a nearest-first walk.
struct RayBroadphase final : btAxisSweep3 {
  using btAxisSweep3::btAxisSweep3;
  const btDbvtBroadphase* rayTree() const { return m_raycastAccelerator; }
};

struct PhysicsWorld::Impl {
  /// One collider touching another, as seen by the trigger pass.
  struct Touch {
    uint64_t a = 0, b = 0;  ///< body serials, a < b
    Collider::Body* first = nullptr;
    Collider::Body* second = nullptr;
    bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Touch& o) const { return a == o.a && b == o.b; }
  };

  /// Two colliders that must not collide, as asked by ignoreCollision.
  struct IgnoredPair {
    Ref<Collider> a, b;
  };

  explicit Impl(World& w);
  ~Impl();

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  /// Sweep and prune: a small move costs a few swaps, where a tree would search for new pairs.
  /// Rays and box queries still go through its internal tree.
  RayBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  btGhostPairCallback ghostPairs;
  Vec3 gravity;

  std::vector<Collider::Body*> colliders;  ///< live collider bodies in creation order
  std::vector<Rigidbody::Body*> rigids;    ///< live rigid bodies in creation order
  std::vector<Collider::Body*> triggers;   ///< the colliders placed as ghosts
  std::vector<IgnoredPair> ignored;
  /// Static colliders to look at in the next sync: moved, told of a change, or new.
  std::vector<Collider::Body*> queued;
  // Scratch of sync(), kept so that a steady scene does not allocate.
  std::vector<Ref<GameObject>> moved;
  std::vector<Collider::Body*> visiting;
  /// The registered types of the colliders seen so far: telling a moved object's colliders
  /// from its other components by type is much cheaper than a dynamic cast per component.
  std::vector<const TypeInfo*> colliderTypes;
  bool structureDirty = false;
  uint64_t nextSerial = 1;

  // Scratch of the trigger pass, kept so that a steady scene does not allocate.
  std::vector<Touch> touching, touchingNow;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enters;
  btManifoldArray manifolds;

  // Lifetime of bodies, called by the components' hooks.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addRigid(Rigidbody& r);
  void removeRigid(Rigidbody& r);

  /// Settles where every collider belongs and rebuilds changed rigid bodies.
  void flush();
  /// Takes the poses of what moved or changed from the scene objects.
  void sync();
  /// Lists a static collider for the next sync's look (triggers and parts are looked at always).
  void queue(Collider::Body& b);
  void step(float dt);
  void writeBack();
  void collectContacts();
  void deliverContacts();

  // Pieces of the above.
  void place(Collider::Body& b);
  void detach(Collider::Body& b);
  void makeOwnObject(Collider::Body& b);
  void destroyOwnObject(Collider::Body& b);
  void rebuildRigid(Rigidbody::Body& r);
  void applyRigidSettings(Rigidbody::Body& r);
  bool rigidSettingsChanged(const Rigidbody::Body& r) const;
  /// Inlined into the sync loops: most calls find nothing changed.
  [[gnu::always_inline]] inline void syncOwn(Collider::Body& b);
  /// syncOwn's work once something changed; kept apart so that the check for colliders at rest,
  /// the common case, stays a short call.
  [[gnu::noinline]] void placeOwn(Collider::Body& b, const GameObject& owner,
                                  const ShapeParams& params);
  void syncRigid(Rigidbody::Body& r);
  std::unique_ptr<btCollisionShape> buildShape(Collider::Body& b, const ShapeForm& form) const;
  ShapeForm formOf(const Collider::Body& b) const;
  static ShapeParams paramsOf(const Collider::Body& b);
  static void setForm(Collider::Body& b, const ShapeForm& form);
  static btTransform worldPoseOf(const Collider& c);
  /// World position of `local` (in o's space) and o's world rotation, in one walk up the
  /// hierarchy, composed as GameObject::transformPoint and rotation() compose them.
  static void compose(const GameObject& o, const Vec3& local, Vec3& position, Quat& rotation);
  Rigidbody::Body* rigidFor(const Collider& c) const;
  void applyIgnores(const Collider::Body& b);
  void releaseIgnores(const Collider::Body& b);
  void addOwnToWorld(Collider::Body& b);
  /// Logs that a non-finite `what` for `o` was refused and the last good value kept.
  void refuse(const GameObject& o, std::string_view what) const;
  /// Logs a refused pose once, until the object has a good pose again.
  void refusePose(const GameObject& o, bool& latch) const;
  /// Puts a body whose simulated state is no longer finite back at its last good pose, at rest.
  void resetBody(Rigidbody::Body& r);
  bool gravityRefused = false;
  /// True when the broadphase has room for one more object; logs once about `what` otherwise.
  bool admit(const GameObject& what);
  bool warnedFull = false;
  static btTransform relativePose(const Collider& c, const GameObject& rigidObject);
  btCollisionObject* objectOf(const Collider::Body& b) const;
  void forgetTouches(const Collider::Body& b);

  /// The collider body behind a hit on `o` (child `index` of a compound).
  static Collider::Body* bodyOf(const btCollisionObject* o, int index);
  /// True when queries with these options see `b`.
  static bool visible(const Collider::Body& b, uint32_t mask, const GameObject* ignore,
                      bool ignoreDescendants, bool hitTriggers);
  bool pairIgnored(const Collider* a, const Collider* b) const;
  /// Turns Bullet's collision check between the objects of two colliders on or off.
  void setObjectsIgnored(const Collider::Body& a, const Collider::Body& b, bool ignore);
  /// Bounds of the broadphase, and how many objects it holds.
  static constexpr float kWorldExtent = 4096;
  static constexpr int kMaxObjects = 16384;

  /// The pose of `b`'s shape in the simulation: its own object's, or its rigid body's with the
  /// part's offset.
  static btTransform simPose(const Collider::Body& b);
  /// Exact shape tests in the simulation's poses, for the queries.
  static bool touchesSphere(const Collider::Body& b, const btTransform& pose,
                            const btVector3& center, float radius);
  /// overlapSphere's test of one body: a bounding-sphere cut, then the exact shape test.
  static bool sphereMeets(const Collider::Body& b, const btVector3& center, float radius);
  /// World bounds of `b`'s shape at `pose`, a little generous, so that they never cut away a
  /// point an exact test would find.
  static void boundsOf(const Collider::Body& b, const btTransform& pose, Vec3& min, Vec3& max);
  /// The body has a shape in the broadphase, which is what queries see.
  bool inSimulation(const Collider::Body& b) const;
  /// First hit of a ray from outside the shape within `maxT`; a ray that starts inside misses.
  static bool rayHitsShape(const Collider::Body& b, const btTransform& pose,
                           const btVector3& origin, const btVector3& dir, float maxT, float& t,
                           btVector3& normal);

  struct RayCallback;
  /// Walks the ray tree nearest node first and hands `cb` the leaves its ray enters before the
  /// closest hit found so far: a ray through a crowd tests the few shapes in front, not all.
  void rayTestNearestFirst(RayCallback& cb);
  /// The walk's stack, kept so that a steady scene's rays do not allocate.
  std::vector<std::pair<const btDbvtNode*, float>> rayStack;
};

}  // namespace sl
