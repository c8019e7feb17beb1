#pragma once
/// The physics facade: colliders, rigid bodies, ray casts and trigger contacts. Nothing above
/// this header sees the physics library behind it.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/world.h"

namespace sl {

class PhysicsWorld;
class Rigidbody;

/// Lifecycle order of colliders and rigid bodies: bodies enable before the behaviours of their
/// objects, so that a start hook can query them.
inline constexpr int kPhysicsBodyOrder = -500;

/// Base of the three collider shapes. Follows its object's transform; a trigger reports
/// contacts instead of blocking. The collider's layer is its object's layer.
class Collider : public Component {
 public:
  Collider() = default;
  /// A copy gets its own shape in the simulation once it is enabled.
  Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}

  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in local space.
  Vec3 center;

  /// The rigid body on this object or an ancestor, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// World-space bounds centre, for quick distance checks.
  Vec3 worldCenter() const;
  /// Code that changes `isTrigger`, `center` or a shape field of an enabled collider calls this:
  /// a collider at rest is looked at again only when its object moves or it is told. Fields set
  /// by name (scene files, the console) tell it themselves.
  void changed();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  friend class PhysicsWorld;
  friend class Rigidbody;
  struct Body;  ///< the physics library's object, owned by PhysicsWorld
  Body* body_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<SphereCollider>& t);
};

/// A capsule along its object's Y axis (direction 1), X (0) or Z (2).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<CapsuleCollider>& t);
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

/// Makes the colliders of its object move under physics (or follow the transform when
/// kinematic).
class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  /// A copy starts with the original's settings and velocity and gets its own body.
  Rigidbody(const Rigidbody& o)
      : Component(o),
        mass(o.mass),
        isKinematic(o.isKinematic),
        useGravity(o.useGravity),
        drag(o.drag),
        angularDrag(o.angularDrag),
        velocity_(o.velocity()),
        angularVelocity_(o.angularVelocity()) {}

  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0;
  float angularDrag = 0.05f;

  /// Linear velocity in world space (a kinematic body's follows its transform's motion).
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  /// Angular velocity in radians per second about world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& v);
  /// Pushes a dynamic body; kinematic bodies ignore forces. Force and Acceleration act over the
  /// next fixed step, Impulse and VelocityChange at once.
  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  /// Same as setting isKinematic: a kinematic body follows its transform and is moved by nothing.
  void setKinematic(bool k);

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<Rigidbody>& t);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  struct Body;  ///< the physics library's body, owned by PhysicsWorld
  Body* body_ = nullptr;
  /// The body after pending structure and settings are applied; null when none is built.
  Body* built();
  Vec3 velocity_, angularVelocity_;  ///< kept while no body exists yet
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

/// A solid collider with the world bounds of its shape, a little generous, for code that visits
/// the level once per collider instead of querying it once per point.
struct ColliderBounds {
  Collider* collider = nullptr;
  Vec3 min, max;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr uint32_t kAllLayers = 0xffffffffu;
/// How far a ray of unlimited length reaches: beyond it single precision loses the hit point.
inline constexpr float kRayReach = 10000;

/// The options of a ray cast, for callers that need more than the short form.
struct RaycastQuery {
  float maxDistance = kInfinity;
  uint32_t layerMask = kAllLayers;
  /// Its colliders are skipped; with `ignoreDescendants` those of its whole subtree as well (a
  /// soldier looking out past its own hit boxes).
  const GameObject* ignore = nullptr;
  bool ignoreDescendants = false;
  bool hitTriggers = false;
};

/// The physics of one world: steps in the world's fixed step, delivers trigger-enter contacts
/// to the components of both objects, answers queries. Registered as the world's service.
class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& w);
  /// Frees the simulation without reading any component: destroy it after the world.
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The physics of `w`, or null when the application runs without physics.
  static PhysicsWorld* of(World& w) { return w.service<PhysicsWorld>(); }

  /// Applies to bodies that use gravity, from the next fixed step.
  Vec3 gravity{0, -9.81f, 0};

  /// Closest hit along `direction` from `origin` within `maxDistance` on the layers of
  /// `layerMask`. Triggers are skipped unless `hitTriggers`; `ignore` (and every collider of
  /// its object) is skipped, so a shooter inside its own collider is not hit. A ray that starts
  /// inside a shape never hits that shape.
  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
               const GameObject* ignore = nullptr, bool hitTriggers = false) const;
  /// The same with every option in one query.
  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               const RaycastQuery& query) const;
  /// Solid colliders whose shapes touch the sphere; `out` is reused.
  void overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                     uint32_t layerMask = kAllLayers) const;
  /// Solid colliders on the layers of `layerMask` whose bounds meet the box from `min` to `max`,
  /// in creation order; `out` is reused. Every collider that overlapSphere could find inside
  /// the box is among them.
  void overlapBox(const Vec3& min, const Vec3& max, std::vector<ColliderBounds>& out,
                  uint32_t layerMask = kAllLayers) const;
  /// True when `c` has a shape in the simulation that touches the sphere: overlapSphere's test,
  /// for one collider.
  bool touchesSphere(const Collider& c, const Vec3& center, float radius) const;
  /// Stops (or restarts) collisions and contacts between two colliders. A collider that is one
  /// of several of a rigid body keeps that whole body from colliding with the other.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool collisionIgnored(const Collider& a, const Collider& b) const;

  /// Brings every collider to its object's pose now; the world does this each fixed step and
  /// after the updates, so only code that moves objects and queries in the same update needs it.
  void syncTransforms();
  /// Colliders that have a shape in the simulation (enabled, on active objects).
  std::size_t colliderCount() const;

  void fixedStep(float dt) override;
  void afterUpdate() override;

 private:
  struct Impl;
  /// Applies what changed about `r` before game code reads or pushes it.
  void prepare(Rigidbody& r);
  std::unique_ptr<Impl> impl_;
  friend class Collider;
  friend class Rigidbody;
};

/// Registers the collider and rigid-body components.
void registerPhysicsTypes(TypeRegistry& reg);

}  // namespace sl
