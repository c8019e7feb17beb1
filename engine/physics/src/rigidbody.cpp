// Rigid bodies: settings, velocities and forces on top of the physics world's body.

#include <cmath>
#include <string>

#include "physics_impl.h"

namespace sl {

// Turns velocity, force and torque calls into changes on a Bullet body, and keeps plain velocities
// to stand in while no such body exists. Setters and pushes reject non-finite input, then go
// through built(), which has the physics world bring the body up to date with the component's
// fields, so a mass changed just before a push already counts. Disabling hands the body's last
// velocities back to the component.
Rigidbody::Body* Rigidbody::built() {
  if (!body_) return nullptr;
  PhysicsWorld* p = PhysicsWorld::of(world());
  if (!p) return nullptr;
  p->prepare(*this);
  return body_ && body_->body ? body_ : nullptr;
}

// Flushing first settles pending collider changes; the comparisons then catch fields written since
// the last build. A new mass or kinematic state needs a full rebuild, while gravity and drag are
// only reapplied.
void PhysicsWorld::prepare(Rigidbody& r) {
  impl_->flush();
  if (Rigidbody::Body* b = r.body_) {
    if (b->dirty || !b->inWorld || r.isKinematic != b->kinematic || r.mass != b->mass)
      impl_->rebuildRigid(*b);
    else if (impl_->rigidSettingsChanged(*b))
      impl_->applyRigidSettings(*b);
  }
}

// Bullet's value wins while a body exists, since stepping changes it; removeRigid() copies it into
// velocity_ before the body goes.
Vec3 Rigidbody::velocity() const {
  if (body_ && body_->body) return fromBt(body_->body->getLinearVelocity());
  return velocity_;
}

namespace {

/// False, with a log line naming the body's object, for a value the simulation cannot take.
bool acceptable(Rigidbody& r, const Vec3& v, const char* what) {
  if (isFinite(v)) return true;
  r.world().log().warn("Physics: refused a non-finite " + std::string(what) + " for " +
                       r.gameObject().path() + "; keeping the last good value");
  return false;
}

}  // namespace

void Rigidbody::setVelocity(const Vec3& v) {
  if (!acceptable(*this, v, "velocity")) return;
  // Stored before built(), because a body constructed there starts from velocity_.
  velocity_ = v;
  if (Body* body = built()) {
    btRigidBody* b = body->body.get();
    b->setLinearVelocity(toBt(v));
    b->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (body_ && body_->body) return fromBt(body_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& v) {
  if (!acceptable(*this, v, "angular velocity")) return;
  angularVelocity_ = v;
  if (Body* body = built()) {
    btRigidBody* b = body->body.get();
    b->setAngularVelocity(toBt(v));
    b->activate(true);
  }
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  if (isKinematic || !acceptable(*this, f, "force")) return;
  Body* body = built();
  btRigidBody* b = body ? body->body.get() : nullptr;
  if (!b) {
    // No simulation: keep what an instant change would have done.
    if (mode == ForceMode::VelocityChange) velocity_ += f;
    // An impulse of 10 on mass 2 adds 5. Force and Acceleration need a step's duration, so they
    // are dropped here.
    if (mode == ForceMode::Impulse && mass > 0) velocity_ += f / mass;
    return;
  }
  b->activate(true);
  const btVector3 v = toBt(f);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(v);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by mass again: mass 2 and acceleration 3 apply a force of 6, which yields
      // 3.
      b->applyCentralForce(v * (1 / b->getInvMass()));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(v);
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + v);
      break;
  }
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
  if (isKinematic || !acceptable(*this, t, "torque")) return;
  Body* body = built();
  btRigidBody* b = body ? body->body.get() : nullptr;
  if (!b) {
    // An impulse would need the inertia of a built shape, so only a direct velocity change is
    // kept.
    if (mode == ForceMode::VelocityChange) angularVelocity_ += t;
    return;
  }
  b->activate(true);
  const btVector3 v = toBt(t);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(v);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(v);
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + v);
      break;
    case ForceMode::Acceleration: {
      // Forces act for one fixed step, so an acceleration is that step's change of velocity.
      const btScalar dt = time().fixedDeltaTime;
      b->setAngularVelocity(b->getAngularVelocity() + v * dt);
      break;
    }
  }
}

void Rigidbody::setKinematic(bool k) {
  // Takes effect when prepare() or syncRigid() next sees the field differ and rebuilds the body.
  isKinematic = k;
}

void Rigidbody::awake() {}

void Rigidbody::onEnable() {
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl_->addRigid(*this);
}

void Rigidbody::onDisable() {
  // removeRigid() clears body_, so onDestroy() after a disable does nothing more.
  if (!body_) return;
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->impl_->removeRigid(*this);
}

void Rigidbody::onDestroy() {
  onDisable();
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.order(kPhysicsBodyOrder)
      .field("mass", &Rigidbody::mass)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("useGravity", &Rigidbody::useGravity)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag);
}

}  // namespace sl
