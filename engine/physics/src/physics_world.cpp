// The physics world: body lifetime, where each collider belongs, poses in and out, the step.
// Queries live in physics_queries.cpp, trigger contacts and ignored pairs in physics_contacts.cpp.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "physics_impl.h"

namespace sl {

namespace {

/// Below this a shape dimension is treated as a content mistake.
constexpr float kMinExtent = 1e-3f;

float atLeastMin(float v) {
  return v > kMinExtent ? v : kMinExtent;
}

float maxOf(const Vec3& v) {
  return std::max(v.x, std::max(v.y, v.z));
}

Vec3 absOf(const Vec3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

bool isDescendantOrSelf(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

/// Bullet damping is the fraction of velocity lost per second; drag is a rate.
float dampingOf(float drag) {
  return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f;
}

}  // namespace

// ------------------------------------------------------------------ world

PhysicsWorld::Impl::Impl(World& w)
    : world(w),
      dispatcher(&config),
      broadphase(btVector3(-kWorldExtent, -kWorldExtent, -kWorldExtent),
                 btVector3(kWorldExtent, kWorldExtent, kWorldExtent), kMaxObjects),
      dynamics(&dispatcher, &broadphase, &solver, &config),
      gravity{0, -9.81f, 0} {
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
  // Poses are pushed in by sync(), which updates the bounds of what it moves.
  dynamics.setForceUpdateAllAabbs(false);
  dynamics.setGravity(toBt(gravity));
}

PhysicsWorld::Impl::~Impl() {
  // The scene's components may already be gone: free Bullet objects without reading them.
  for (Rigidbody::Body* r : rigids) {
    if (r->inWorld) dynamics.removeRigidBody(r->body.get());
    delete r;
  }
  for (Collider::Body* b : colliders) {
    if (b->object) dynamics.removeCollisionObject(b->object.get());
    delete b;
  }
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
}

PhysicsWorld::PhysicsWorld(World& w) : impl_(std::make_unique<Impl>(w)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
  if (!(gravity == impl_->gravity)) {
    if (isFinite(gravity)) {
      impl_->gravity = gravity;
      impl_->dynamics.setGravity(toBt(gravity));
      impl_->gravityRefused = false;
    } else if (!impl_->gravityRefused) {
      impl_->gravityRefused = true;
      impl_->world.log().warn("Physics: refused a non-finite gravity; keeping the last good one");
    }
  }
  impl_->step(dt);
}

void PhysicsWorld::afterUpdate() {
  impl_->flush();
  impl_->sync();
}

void PhysicsWorld::syncTransforms() {
  afterUpdate();
}

std::size_t PhysicsWorld::colliderCount() const {
  impl_->flush();
  return impl_->colliders.size();
}

// ------------------------------------------------------------------ refusals

void PhysicsWorld::Impl::refuse(const GameObject& o, std::string_view what) const {
  world.log().warn("Physics: refused a non-finite " + std::string(what) + " for " + o.path() +
                   "; keeping the last good value");
}

void PhysicsWorld::Impl::refusePose(const GameObject& o, bool& latch) const {
  // Poses are read at every step: one line when the pose goes bad, not one per step.
  if (latch) return;
  latch = true;
  refuse(o, "pose");
}

void PhysicsWorld::Impl::resetBody(Rigidbody::Body& r) {
  btRigidBody& body = *r.body;
  world.log().warn("Physics: the simulation of " + r.rigidbody->gameObject().path() +
                   " left the finite range; it is put back where it last was, at rest");
  const btTransform t(toBt(r.rotation), toBt(r.pose));
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  // The world inertia follows the rotation: a broken one would break the next step again.
  body.updateInertiaTensor();
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  // Bullet takes a body whose bounds overflowed out of the simulation; this one goes on.
  body.forceActivationState(ACTIVE_TAG);
  body.setDeactivationTime(0);
  if (body.getBroadphaseHandle()) dynamics.updateSingleAabb(&body);
}

// ------------------------------------------------------------------ lifetime

void PhysicsWorld::Impl::addCollider(Collider& c) {
  assert(!c.body_ && "collider enabled twice");
  auto* b = new Collider::Body;
  b->collider = &c;
  b->serial = nextSerial++;
  if (dynamic_cast<const SphereCollider*>(&c))
    b->kind = ShapeKind::Sphere;
  else if (dynamic_cast<const CapsuleCollider*>(&c))
    b->kind = ShapeKind::Capsule;
  else
    b->kind = ShapeKind::Box;
  c.body_ = b;
  colliders.push_back(b);
  if (std::find(colliderTypes.begin(), colliderTypes.end(), &c.type()) == colliderTypes.end())
    colliderTypes.push_back(&c.type());
  structureDirty = true;
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
  Collider::Body* b = c.body_;
  if (!b) return;
  detach(*b);
  forgetTouches(*b);
  std::erase(colliders, b);
  c.body_ = nullptr;
  delete b;
}

void PhysicsWorld::Impl::addRigid(Rigidbody& r) {
  assert(!r.body_ && "rigid body enabled twice");
  auto* b = new Rigidbody::Body;
  b->rigidbody = &r;
  b->serial = nextSerial++;
  r.body_ = b;
  rigids.push_back(b);
  // Solid colliders on this object and below may now belong to it.
  const GameObject* self = &r.gameObject();
  for (Collider::Body* c : colliders)
    if (isDescendantOrSelf(&c->collider->gameObject(), self)) c->placed = false;
  structureDirty = true;
}

void PhysicsWorld::Impl::removeRigid(Rigidbody& r) {
  Rigidbody::Body* b = r.body_;
  if (!b) return;
  if (b->body) {
    r.velocity_ = fromBt(b->body->getLinearVelocity());
    r.angularVelocity_ = fromBt(b->body->getAngularVelocity());
    for (Collider::Body* p : b->parts) releaseIgnores(*p);
    if (b->inWorld) dynamics.removeRigidBody(b->body.get());
  }
  for (Collider::Body* p : b->parts) {
    p->rigid = nullptr;
    p->child = -1;
    p->placed = false;
    structureDirty = true;
  }
  std::erase(rigids, b);
  r.body_ = nullptr;
  delete b;
}

// ------------------------------------------------------------------ structure

void PhysicsWorld::Impl::flush() {
  if (!structureDirty) return;
  structureDirty = false;
  for (Collider::Body* b : colliders)
    if (!b->placed) place(*b);
  for (Rigidbody::Body* r : rigids)
    if (r->dirty || (!r->inWorld && !warnedFull)) rebuildRigid(*r);
}

Rigidbody::Body* PhysicsWorld::Impl::rigidFor(const Collider& c) const {
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->body_) return r->body_;
  return nullptr;
}

void PhysicsWorld::Impl::place(Collider::Body& b) {
  const bool trigger = b.collider->isTrigger;
  // Triggers keep objects of their own so that they can report contacts.
  Rigidbody::Body* want = trigger ? nullptr : rigidFor(*b.collider);
  b.placed = true;
  if (trigger == b.trigger && want == b.rigid && (want || b.object)) return;
  detach(b);
  b.trigger = trigger;
  if (want) {
    want->parts.push_back(&b);
    b.rigid = want;
    want->dirty = true;
  } else {
    makeOwnObject(b);
  }
}

void PhysicsWorld::Impl::detach(Collider::Body& b) {
  if (b.object) destroyOwnObject(b);
  if (Rigidbody::Body* r = b.rigid) {
    releaseIgnores(b);
    std::erase(r->parts, &b);
    b.rigid = nullptr;
    b.child = -1;
    // The compound holds this collider's shape: rebuild it before the shape can go.
    rebuildRigid(*r);
  }
}

void PhysicsWorld::Impl::makeOwnObject(Collider::Body& b) {
  ShapeForm form = formOf(b);
  if (!b.shape || !(form == b.form)) {
    b.shape = buildShape(b, form);
    setForm(b, form);
  }
  std::unique_ptr<btCollisionObject> o;
  if (b.trigger) {
    auto g = std::make_unique<btPairCachingGhostObject>();
    g->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    g->setActivationState(DISABLE_DEACTIVATION);
    o = std::move(g);
    triggers.push_back(&b);
  } else {
    o = std::make_unique<btCollisionObject>();
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Static objects sleep so that the step does not refresh their bounds; sync() does that
    // when one moves.
    o->setActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionShape(b.shape.get());
  o->setUserPointer(&b);
  o->setUserIndex(kOwnObject);
  const btTransform pose = worldPoseOf(*b.collider);
  if (isFinite(pose)) {
    b.pose = pose;
    b.poseRefused = false;
  } else {
    refusePose(b.collider->gameObject(), b.poseRefused);
  }
  b.source.invalidate();
  o->setWorldTransform(b.pose);
  o->setInterpolationWorldTransform(b.pose);
  b.object = std::move(o);
  if (!b.trigger) {
    // A static collider is looked at only when its object says it moved.
    b.collider->gameObject().watchPose(true);
    b.watching = true;
  }
  addOwnToWorld(b);
  applyIgnores(b);
}

bool PhysicsWorld::Impl::admit(const GameObject& what) {
  if (dynamics.getNumCollisionObjects() < kMaxObjects - 1) return true;
  if (!warnedFull) {
    warnedFull = true;
    world.log().warn("Physics: more than " + std::to_string(kMaxObjects - 1) +
                     " colliders and bodies; " + what.path() +
                     " and any further ones are left out of the simulation");
  }
  return false;
}

void PhysicsWorld::Impl::addOwnToWorld(Collider::Body& b) {
  using F = btBroadphaseProxy::CollisionFilterGroups;
  if (!admit(b.collider->gameObject())) return;
  if (b.trigger)
    dynamics.addCollisionObject(b.object.get(), F::DefaultFilter, F::AllFilter);
  else
    dynamics.addCollisionObject(b.object.get(), F::StaticFilter, F::AllFilter ^ F::StaticFilter);
}

void PhysicsWorld::Impl::destroyOwnObject(Collider::Body& b) {
  if (b.watching) {
    b.collider->gameObject().watchPose(false);
    b.watching = false;
  }
  if (b.queued) {
    std::erase(queued, &b);
    b.queued = false;
  }
  releaseIgnores(b);
  dynamics.removeCollisionObject(b.object.get());
  if (b.trigger) std::erase(triggers, &b);
  b.object.reset();
}

void PhysicsWorld::Impl::rebuildRigid(Rigidbody::Body& r) {
  Rigidbody& rb = *r.rigidbody;
  const GameObject& owner = rb.gameObject();
  if (r.inWorld) {
    dynamics.removeRigidBody(r.body.get());
    r.inWorld = false;
  }
  const int count = static_cast<int>(r.parts.size());
  auto compound = std::make_unique<btCompoundShape>(false, count);
  // Shapes replaced here stay alive until the old compound that points at them is gone.
  std::vector<std::unique_ptr<btCollisionShape>> retired;
  for (int i = 0; i < count; ++i) {
    Collider::Body& p = *r.parts[static_cast<std::size_t>(i)];
    ShapeForm form = formOf(p);
    if (!p.shape || !(form == p.form)) {
      if (p.shape) retired.push_back(std::move(p.shape));
      p.shape = buildShape(p, form);
      setForm(p, form);
    }
    const btTransform rel = relativePose(*p.collider, owner);
    if (isFinite(rel)) {
      p.pose = rel;
      p.poseRefused = false;
    } else {
      refusePose(p.collider->gameObject(), p.poseRefused);
    }
    p.source.invalidate();
    p.child = i;
    compound->addChildShape(p.pose, p.shape.get());
  }

  const bool kinematic = rb.isKinematic;
  float mass = rb.mass;
  if (!kinematic && !(mass > 0 && std::isfinite(mass))) {
    rb.reportSetupProblem("mass",
                          "mass must be a number above 0; using 1 (set \"mass\" in the scene)");
    mass = 1;
  }
  btVector3 inertia(0, 0, 0);
  if (!kinematic && count > 0) compound->calculateLocalInertia(mass, inertia);
  Vec3 position;
  Quat rotation;
  compose(owner, Vec3{}, position, rotation);
  if (isFinite(position) && isFinite(rotation)) {
    r.pose = position;
    r.rotation = rotation;
    r.poseRefused = false;
  } else {
    refusePose(owner, r.poseRefused);
  }
  const btTransform pose(toBt(r.rotation), toBt(r.pose));
  if (!r.body) {
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, compound.get(),
                                                  inertia);
    info.m_startWorldTransform = pose;
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setLinearVelocity(toBt(rb.velocity_));
    r.body->setAngularVelocity(toBt(rb.angularVelocity_));
    r.body->setUserPointer(&r);
    r.body->setUserIndex(kRigidObject);
  } else {
    r.body->setCollisionShape(compound.get());
    r.body->setMassProps(kinematic ? 0 : mass, inertia);
  }
  r.compound = std::move(compound);
  retired.clear();

  btRigidBody& body = *r.body;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  body.updateInertiaTensor();
  if (kinematic)
    body.forceActivationState(DISABLE_DEACTIVATION);
  else
    body.forceActivationState(ACTIVE_TAG);
  body.setDeactivationTime(0);

  r.mass = rb.mass;
  r.kinematic = kinematic;
  applyRigidSettings(r);
  r.source.invalidate();

  using F = btBroadphaseProxy::CollisionFilterGroups;
  // A body without solid colliders still moves under gravity but touches nothing.
  int group = kinematic ? F::StaticFilter : F::DefaultFilter;
  int mask = count == 0 ? 0 : (kinematic ? F::AllFilter ^ F::StaticFilter : F::AllFilter);
  r.dirty = false;
  if (!admit(owner)) return;
  dynamics.addRigidBody(&body, group, mask);
  r.inWorld = true;
  for (Collider::Body* p : r.parts) applyIgnores(*p);
}

bool PhysicsWorld::Impl::rigidSettingsChanged(const Rigidbody::Body& r) const {
  const Rigidbody& rb = *r.rigidbody;
  return rb.useGravity != r.gravity || rb.drag != r.drag || rb.angularDrag != r.angularDrag ||
         !(r.gravityVector == gravity);
}

void PhysicsWorld::Impl::applyRigidSettings(Rigidbody::Body& r) {
  const Rigidbody& rb = *r.rigidbody;
  r.gravity = rb.useGravity;
  r.drag = rb.drag;
  r.angularDrag = rb.angularDrag;
  r.gravityVector = gravity;
  if (!r.body) return;
  r.body->setGravity(rb.useGravity ? toBt(gravity) : btVector3(0, 0, 0));
  r.body->setDamping(dampingOf(rb.drag), dampingOf(rb.angularDrag));
}

// ------------------------------------------------------------------ shapes and poses

ShapeForm PhysicsWorld::Impl::formOf(const Collider::Body& b) const {
  const Collider& c = *b.collider;
  const Vec3 s = absOf(c.gameObject().lossyScale());
  ShapeForm form;
  form.kind = b.kind;
  switch (b.kind) {
    case ShapeKind::Box: {
      const Vec3& size = static_cast<const BoxCollider&>(c).size;
      form.dims = absOf(size.scaled(s)) * 0.5f;
      break;
    }
    case ShapeKind::Sphere: {
      form.dims = {std::fabs(static_cast<const SphereCollider&>(c).radius) * maxOf(s), 0, 0};
      break;
    }
    case ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      const int axis = cap.direction >= 0 && cap.direction <= 2 ? cap.direction : 1;
      const float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
      const float radial =
          axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      const float r = std::fabs(cap.radius) * radial;
      form.axis = axis;
      form.dims = {r, std::max(std::fabs(cap.height) * along, 2 * r), 0};
      break;
    }
  }
  // A broken scale or size reads as no size at all: buildShape says so once, and the form stays
  // equal to itself (NaN is not), so the shape is not rebuilt at every step.
  if (!isFinite(form.dims)) form.dims = {};
  return form;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::buildShape(Collider::Body& b,
                                                                 const ShapeForm& form) const {
  const Collider& c = *b.collider;
  auto complain = [&](const char* field, const char* what) {
    c.reportSetupProblem(field, std::string(what) + "; using a tiny shape instead");
  };
  switch (form.kind) {
    case ShapeKind::Box: {
      if (!(form.dims.x > 0 && form.dims.y > 0 && form.dims.z > 0))
        complain("size",
                 "\"size\" must be above 0 on every axis (and the object's scale non-zero)");
      btVector3 half(atLeastMin(form.dims.x), atLeastMin(form.dims.y), atLeastMin(form.dims.z));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin rounds the box's edges; keep it small against thin boxes.
      box->setMargin(std::min(0.04f, 0.5f * std::min(half.x(), std::min(half.y(), half.z()))));
      return box;
    }
    case ShapeKind::Sphere:
      if (!(form.dims.x > 0)) complain("radius", "\"radius\" must be above 0");
      return std::make_unique<btSphereShape>(atLeastMin(form.dims.x));
    case ShapeKind::Capsule: {
      if (!(form.dims.x > 0)) complain("radius", "\"radius\" must be above 0");
      const float r = atLeastMin(form.dims.x);
      // Bullet's height is the distance between the cap centres.
      const float h = std::max(0.0f, form.dims.y - 2 * r);
      if (form.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (form.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::setForm(Collider::Body& b, const ShapeForm& form) {
  b.form = form;
  const Vec3& d = form.dims;
  b.bound = form.kind == ShapeKind::Box      ? d.length()
            : form.kind == ShapeKind::Sphere ? d.x
                                             : 0.5f * d.y;
}

ShapeParams PhysicsWorld::Impl::paramsOf(const Collider::Body& b) {
  const Collider& c = *b.collider;
  ShapeParams p{c.center.x, c.center.y, c.center.z, 0, 0, 0, 0};
  switch (b.kind) {
    case ShapeKind::Box: {
      const Vec3& size = static_cast<const BoxCollider&>(c).size;
      p[3] = size.x;
      p[4] = size.y;
      p[5] = size.z;
      break;
    }
    case ShapeKind::Sphere:
      p[3] = static_cast<const SphereCollider&>(c).radius;
      break;
    case ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      p[3] = cap.radius;
      p[4] = cap.height;
      p[5] = static_cast<float>(cap.direction);
      break;
    }
  }
  return p;
}

void PhysicsWorld::Impl::compose(const GameObject& o, const Vec3& local, Vec3& position,
                                 Quat& rotation) {
  Vec3 p = local;
  Quat q = Quat::identity();
  for (const GameObject* g = &o; g; g = g->parent()) {
    p = g->localPosition() + g->localRotation() * p.scaled(g->localScale());
    q = g->localRotation() * q;
  }
  position = p;
  rotation = q.normalized();
}

btTransform PhysicsWorld::Impl::worldPoseOf(const Collider& c) {
  Vec3 p;
  Quat q;
  compose(c.gameObject(), c.center, p, q);
  return btTransform(toBt(q), toBt(p));
}

btTransform PhysicsWorld::Impl::relativePose(const Collider& c, const GameObject& rigidObject) {
  // Composed from local values only, so that the rounding of poses written back by the step
  // never looks like a change.
  Vec3 p = c.center;
  Quat q = Quat::identity();
  for (const GameObject* o = &c.gameObject(); o && o != &rigidObject; o = o->parent()) {
    p = o->localPosition() + o->localRotation() * p.scaled(o->localScale());
    q = o->localRotation() * q;
  }
  // The body's frame carries the object's rotation but not its scale.
  p = p.scaled(rigidObject.lossyScale());
  return btTransform(toBt(q.normalized()), toBt(p));
}

// ------------------------------------------------------------------ poses in and out

void PhysicsWorld::Impl::syncOwn(Collider::Body& b) {
  const GameObject& owner = b.collider->gameObject();
  const ShapeParams params = paramsOf(b);
  if (b.source.unchanged(owner) && params == b.params) return;
  placeOwn(b, owner, params);
}

void PhysicsWorld::Impl::queue(Collider::Body& b) {
  if (b.queued) return;
  b.queued = true;
  queued.push_back(&b);
}

void PhysicsWorld::Impl::sync() {
  // Static colliders at rest (most of a level) are not visited: only those whose objects moved,
  // those told of a change, and the triggers, which ride on anything.
  world.takeMoved(moved);
  for (const Ref<GameObject>& r : moved)
    if (const GameObject* o = r.get())
      for (const auto& comp : o->components()) {
        const TypeInfo* t = &comp->type();
        if (std::find(colliderTypes.begin(), colliderTypes.end(), t) == colliderTypes.end())
          continue;
        auto* c = static_cast<Collider*>(comp.get());
        if (c->body_ && c->body_->watching) queue(*c->body_);
      }
  visiting.clear();
  for (Collider::Body* b : queued) {
    b->queued = false;
    visiting.push_back(b);
  }
  queued.clear();
  for (Collider::Body* t : triggers) visiting.push_back(t);
  // In creation order, as a visit of every collider would meet them.
  const auto bySerial = [](const Collider::Body* a, const Collider::Body* b) {
    return a->serial < b->serial;
  };
  if (!std::is_sorted(visiting.begin(), visiting.end(), bySerial))
    std::sort(visiting.begin(), visiting.end(), bySerial);
  for (Collider::Body* b : visiting) {
    if (b->collider->isTrigger != b->trigger) {
      b->placed = false;
      structureDirty = true;
      continue;
    }
    if (b->object) syncOwn(*b);
  }
  for (Rigidbody::Body* r : rigids) {
    for (Collider::Body* p : r->parts)
      if (p->collider->isTrigger != p->trigger) {
        p->placed = false;
        structureDirty = true;
      }
    syncRigid(*r);
  }
  if (structureDirty) flush();
}

void PhysicsWorld::Impl::placeOwn(Collider::Body& b, const GameObject& owner,
                                  const ShapeParams& params) {
  b.source.record(owner);
  b.params = params;
  btCollisionObject* o = b.object.get();
  const ShapeForm form = formOf(b);
  if (!(form == b.form)) {
    // A new shape needs fresh pairs: take the object out while it changes.
    dynamics.removeCollisionObject(o);
    std::unique_ptr<btCollisionShape> old = std::move(b.shape);
    b.shape = buildShape(b, form);
    setForm(b, form);
    o->setCollisionShape(b.shape.get());
    addOwnToWorld(b);
  }
  const btTransform t = worldPoseOf(*b.collider);
  if (!isFinite(t)) return refusePose(owner, b.poseRefused);
  b.poseRefused = false;
  if (t == b.pose) return;
  o->setWorldTransform(t);
  o->setInterpolationWorldTransform(t);
  if (o->getBroadphaseHandle()) dynamics.updateSingleAabb(o);
  b.pose = t;
}

void PhysicsWorld::Impl::syncRigid(Rigidbody::Body& r) {
  Rigidbody& rb = *r.rigidbody;
  if (!r.inWorld && !r.dirty && warnedFull) return;  // left out: the broadphase is full
  if (r.dirty || !r.inWorld || rb.isKinematic != r.kinematic || rb.mass != r.mass) {
    rebuildRigid(r);
    return;
  }
  if (rigidSettingsChanged(r)) applyRigidSettings(r);
  const GameObject& owner = rb.gameObject();
  for (Collider::Body* p : r.parts) {
    const GameObject& part = p->collider->gameObject();
    const ShapeParams params = paramsOf(*p);
    if (p->source.unchanged(part) && params == p->params) continue;
    // Below the body's object every level moves the part; from it up only scale matters.
    int below = 0;
    for (const GameObject* g = &part; g && g != &owner; g = g->parent()) ++below;
    p->source.record(part, below);
    p->params = params;
    if (!(formOf(*p) == p->form)) {
      rebuildRigid(r);
      return;
    }
    const btTransform rel = relativePose(*p->collider, owner);
    if (!isFinite(rel)) {
      refusePose(part, p->poseRefused);
      continue;
    }
    p->poseRefused = false;
    if (!(rel == p->pose)) {
      p->pose = rel;
      r.compound->updateChildTransform(p->child, rel, true);
    }
  }
  if (r.source.unchanged(owner)) return;
  r.source.record(owner);
  Vec3 pos;
  Quat rot;
  compose(owner, Vec3{}, pos, rot);
  if (!isFinite(pos) || !isFinite(rot)) return refusePose(owner, r.poseRefused);
  r.poseRefused = false;
  if (pos == r.pose && rot == r.rotation) return;
  // A kinematic body follows its object; a dynamic one was moved by game code: a teleport.
  btRigidBody& body = *r.body;
  const btTransform t(toBt(rot), toBt(pos));
  body.setWorldTransform(t);
  if (!r.kinematic) {
    body.setInterpolationWorldTransform(t);
    body.activate(true);
  }
  dynamics.updateSingleAabb(&body);
  r.pose = pos;
  r.rotation = rot;
}

void PhysicsWorld::Impl::step(float dt) {
  flush();
  sync();
  // One internal step of exactly dt: the world's fixed step is the substep.
  dynamics.stepSimulation(dt, 0);
  writeBack();
  // Triggers riding on bodies that just moved take their new poses before contacts are read.
  for (Collider::Body* t : triggers)
    if (t->collider->isTrigger == t->trigger) syncOwn(*t);
  collectContacts();
  deliverContacts();
}

void PhysicsWorld::Impl::writeBack() {
  for (Rigidbody::Body* r : rigids) {
    if (!r->inWorld || r->kinematic) continue;
    btRigidBody& body = *r->body;
    // A huge push can overflow the integration; such a state must neither reach the object nor
    // be stepped again.
    if (!isFinite(body.getWorldTransform()) || !isFinite(body.getLinearVelocity()) ||
        !isFinite(body.getAngularVelocity())) {
      resetBody(*r);
      continue;
    }
    if (!body.isActive()) continue;
    const btTransform& t = body.getWorldTransform();
    GameObject& o = r->rigidbody->gameObject();
    o.setPosition(fromBt(t.getOrigin()));
    o.setRotation(fromBt(t.getRotation()));
    // Read back what the object now says, so that the next sync sees no change (a parent with a
    // broken pose leaves the last good one in place, for a reset to go back to).
    Vec3 pos;
    Quat rot;
    compose(o, Vec3{}, pos, rot);
    if (isFinite(pos) && isFinite(rot)) {
      r->pose = pos;
      r->rotation = rot;
    }
  }
}

}  // namespace sl
