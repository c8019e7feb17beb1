// Colliders: their bodies come and go with the component's enabled state.

#include "physics_impl.h"

namespace sl {

// Looks up the rigid body a collider belongs to, ties the collider's physics body to the component
// hooks and describes the fields of the three shapes. The lookup starts at the collider's own
// object and climbs its parents, passing over rigid bodies that are not active and enabled. The
// hooks hand the collider to PhysicsWorld when the world has one, and destroying goes through the
// same path as disabling.
Rigidbody* Collider::attachedRigidbody() const {
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* r = o->getComponent<Rigidbody>(); r && r->isActiveAndEnabled()) return r;
  return nullptr;
}

Vec3 Collider::worldCenter() const {
  return gameObject().transformPoint(center);
}

void Collider::changed() {
  // Triggers and the parts of rigid bodies are looked at in every sync anyway.
  if (!body_ || !body_->watching) return;
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl_->queue(*body_);
}

void Collider::awake() {}

void Collider::onEnable() {
  // Without a physics service (tests of other modules, tools) a collider is plain data.
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl_->addCollider(*this);
}

void Collider::onDisable() {
  // onDestroy() comes through here too, so this may run for a collider without a body, such as one
  // enabled while there was no physics service.
  if (!body_) return;
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl_->removeCollider(*this);
}

void Collider::onDestroy() {
  onDisable();
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.order(kPhysicsBodyOrder)
      .field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.order(kPhysicsBodyOrder)
      .field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.order(kPhysicsBodyOrder)
      .field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

}  // namespace sl
