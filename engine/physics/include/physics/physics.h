#pragma once
/// The physics facade: colliders, rigid bodies, ray casts and trigger contacts. Nothing above
/// this header sees the physics library behind it.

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

/// Base of the three collider shapes. Follows its object's transform; a trigger reports
/// contacts instead of blocking. The collider's layer is its object's layer.
class Collider : public Component {
 public:
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in local space.
  Vec3 center;

  /// The rigid body on this object or an ancestor, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// World-space bounds centre, for quick distance checks.
  Vec3 worldCenter() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  friend class PhysicsWorld;
  struct Body;  ///< the physics library's object, owned by PhysicsWorld
  Body* body_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

/// A capsule along its object's Y axis (direction 1), X (0) or Z (2).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

/// Makes the colliders of its object move under physics (or follow the transform when
/// kinematic).
class Rigidbody : public Component {
 public:
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0;
  float angularDrag = 0.05f;

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& v);
  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void setKinematic(bool k);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  Vec3 velocity_, angularVelocity_;  ///< kept while no body exists yet
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr uint32_t kAllLayers = 0xffffffffu;

/// The physics of one world: steps in the world's fixed step, delivers trigger-enter contacts
/// to the components of both objects, answers queries. Registered as the world's service.
class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& w);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The physics of `w`, or null when the application runs without physics.
  static PhysicsWorld* of(World& w) { return w.service<PhysicsWorld>(); }

  Vec3 gravity{0, -9.81f, 0};

  /// Closest hit along `direction` from `origin` within `maxDistance` on the layers of
  /// `layerMask`. Triggers are skipped unless `hitTriggers`; `ignore` (and every collider of
  /// its object) is skipped, so a shooter inside its own collider is not hit.
  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
               const GameObject* ignore = nullptr, bool hitTriggers = false) const;
  /// Solid colliders whose shapes touch the sphere; `out` is reused.
  void overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                     uint32_t layerMask = kAllLayers) const;
  /// Stops (or restarts) collisions and contacts between two colliders.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool collisionIgnored(const Collider& a, const Collider& b) const;

  void fixedStep(float dt) override;
  void afterUpdate() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  friend class Collider;
  friend class Rigidbody;
};

/// Registers the collider and rigid-body components.
void registerPhysicsTypes(TypeRegistry& reg);

}  // namespace sl
