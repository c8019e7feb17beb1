// Ray casts and sphere overlaps. Bullet's broadphase finds the candidates; the shapes are boxes,
// spheres and capsules, which exact tests answer faster than the library's general convex cast.

#include <algorithm>
#include <cmath>
#include <string>

#include "physics_impl.h"

namespace sl {

namespace {

/// Entry of a ray from `o` along unit `d` into a sphere; false from inside or behind.
bool raySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
  const btVector3 oc = o - c;
  const float b = oc.dot(d);
  const float cc = oc.length2() - r * r;
  // cc is the squared distance to the centre less the squared radius, so it is negative only for
  // an origin inside the sphere.
  if (cc < 0) return false;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  // The smaller root is the entry. From (0,0,-5) along +z into a unit sphere at the origin, b is
  // -5, cc 24 and disc 1, so t is 4. With the sphere behind, b is 5 and t is -6, which the last
  // test rejects.
  t = -b - std::sqrt(disc);
  return t >= 0;
}

}  // namespace

bool PhysicsWorld::Impl::inSimulation(const Collider::Body& b) const {
  const btCollisionObject* o = objectOf(b);
  return o && o->getBroadphaseHandle();
}

bool PhysicsWorld::Impl::sphereMeets(const Collider::Body& b, const btVector3& c, float radius) {
  const btTransform pose = simPose(b);
  const float reach = radius + b.bound;
  if ((pose.getOrigin() - c).length2() > reach * reach) return false;
  return touchesSphere(b, pose, c, radius);
}

void PhysicsWorld::Impl::boundsOf(const Collider::Body& b, const btTransform& pose, Vec3& min,
                                  Vec3& max) {
  // Padded past single precision's rounding at the broadphase's extent.
  constexpr float kPad = 0.01f;
  const btMatrix3x3& m = pose.getBasis();
  const Vec3& d = b.form.dims;
  btVector3 half(0, 0, 0);
  switch (b.kind) {
    case ShapeKind::Box:
      half = m.absolute() * btVector3(d.x, d.y, d.z);
      break;
    case ShapeKind::Sphere:
      half = btVector3(d.x, d.x, d.x);
      break;
    case ShapeKind::Capsule: {
      const float core = std::max(0.0f, d.y * 0.5f - d.x);
      const btVector3 axis = m.getColumn(b.form.axis).absolute() * core;
      half = axis + btVector3(d.x, d.x, d.x);
      break;
    }
  }
  half += btVector3(kPad, kPad, kPad);
  const btVector3& o = pose.getOrigin();
  min = fromBt(o - half);
  max = fromBt(o + half);
}

bool PhysicsWorld::Impl::visible(const Collider::Body& b, uint32_t mask, const GameObject* ignore,
                                 bool ignoreDescendants, bool hitTriggers) {
  if (b.trigger && !hitTriggers) return false;
  const GameObject& o = b.collider->gameObject();
  const int layer = o.layer();
  // The range test must come before the shift, which is undefined for a negative count or one
  // above 31. An object on such a layer is seen by no mask.
  if (layer < 0 || layer > 31 || !(mask & (1u << static_cast<unsigned>(layer)))) return false;
  if (ignore) {
    if (&o == ignore) return false;
    if (ignoreDescendants)
      for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p == ignore) return false;
  }
  return true;
}

btTransform PhysicsWorld::Impl::simPose(const Collider::Body& b) {
  // A part stores its pose relative to the rigid body, so it has to be combined with the body's
  // current transform; an own object's pose is already in world space.
  if (b.rigid && b.rigid->body) return b.rigid->body->getWorldTransform() * b.pose;
  return b.pose;
}

bool PhysicsWorld::Impl::rayHitsShape(const Collider::Body& b, const btTransform& pose,
                                      const btVector3& origin, const btVector3& dir, float maxT,
                                      float& t, btVector3& normal) {
  const btMatrix3x3& basis = pose.getBasis();
  // The ray in the shape's frame.
  const btVector3 o = pose.invXform(origin);
  // A rotation's transpose is its inverse. Directions take no translation, and lengths are kept,
  // so t measured in this frame is also the world distance.
  const btVector3 d = basis.transpose() * dir;
  const Vec3& dims = b.form.dims;
  switch (b.kind) {
    case ShapeKind::Box: {
      const float h[3] = {dims.x, dims.y, dims.z};
      // The ray is inside the box where its intervals between the three pairs of faces overlap:
      // tmin is the latest entry, tmax the earliest exit. With half extents 1, origin (-3,0,0) and
      // direction +x, the x faces give 2 and 4, so the hit is at 2 with normal (-1,0,0).
      float tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces is between them for its whole length or not at all;
        // dividing by its near-zero component could give infinities or NaN.
        if (std::fabs(d[i]) < 1e-12f) {
          if (std::fabs(o[i]) > h[i]) return false;
          continue;
        }
        const float inv = 1 / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          sign = d[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      // A negative tmin means that the origin is inside the box or the box lies behind it. From
      // the centre of a unit-half-extent box along +x, tmin is -1.
      if (axis < 0 || tmin < 0 || tmin > maxT) return false;
      t = tmin;
      btVector3 n(0, 0, 0);
      n[axis] = sign;
      normal = basis * n;
      return true;
    }
    case ShapeKind::Sphere: {
      if (!raySphere(o, d, btVector3(0, 0, 0), dims.x, t) || t > maxT) return false;
      normal = basis * ((o + d * t) / dims.x);
      return true;
    }
    case ShapeKind::Capsule: {
      const int a = b.form.axis;
      const float r = dims.x;
      // The height includes both caps: height 2 and radius 0.5 leave a core reaching 0.5 either
      // way. A height below the diameter gives 0, which makes the capsule a sphere.
      const float half = std::max(0.0f, dims.y * 0.5f - r);
      // Starting inside (within r of the core segment) is no hit, as for the other shapes.
      btVector3 core(0, 0, 0);
      core[a] = std::clamp(o[a], -half, half);
      if ((o - core).length2() < r * r) return false;
      float best = BT_LARGE_FLOAT;
      btVector3 n;
      // The side: the infinite cylinder, kept where it lies between the caps.
      btVector3 oRad = o, dRad = d;
      oRad[a] = 0;
      dRad[a] = 0;
      const float qa = dRad.length2();
      // A ray along the capsule's axis never crosses the side, and qa would be a zero divisor;
      // only the end spheres can be hit then.
      if (qa > 1e-12f) {
        const float qb = oRad.dot(dRad);
        const float qc = oRad.length2() - r * r;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0) {
          const float ts = (-qb - std::sqrt(disc)) / qa;
          const float along = o[a] + d[a] * ts;
          if (ts >= 0 && std::fabs(along) <= half) {
            best = ts;
            n = (oRad + dRad * ts) / r;
          }
        }
      }
      // For a ray starting outside, the nearest entry among the side and the two end spheres is
      // where it enters the capsule.
      for (float end : {-half, half}) {
        btVector3 c(0, 0, 0);
        c[a] = end;
        float tc;
        if (raySphere(o, d, c, r, tc) && tc < best) {
          best = tc;
          n = (o + d * tc - c) / r;
        }
      }
      // If nothing was hit, best is still BT_LARGE_FLOAT, so this also rejects a plain miss for
      // any shorter maxT.
      if (best > maxT) return false;
      t = best;
      normal = basis * n;
      return true;
    }
  }
  return false;
}

/// Closest hit among the broadphase's candidates that pass the query's filters.
struct PhysicsWorld::Impl::RayCallback final : btBroadphaseRayCallback {
  RayCallback(const RaycastQuery& query, const btVector3& from, const btVector3& dir, float reach)
      : q(query), origin(from), direction(dir), best(reach) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // Stays at the full reach during the cast; closer hits shorten only `best`, which limits the
    // exact tests.
    m_lambda_max = reach;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kOwnObject) {
      const auto& b = *static_cast<const Collider::Body*>(o->getUserPointer());
      if (mayHit(b.pose.getOrigin(), b.bound)) test(b, b.pose);
    } else if (o->getUserIndex() == kRigidObject) {
      const btTransform& w = o->getWorldTransform();
      for (const Collider::Body* p :
           static_cast<const Rigidbody::Body*>(o->getUserPointer())->parts)
        if (mayHit(w * p->pose.getOrigin(), p->bound)) test(*p, w * p->pose);
    }
    return true;
  }

  /// False when the ray passes wide of the sphere of `radius` about `centre` that holds a
  /// shape, or meets it only behind the origin or beyond the closest hit so far: then the exact
  /// test could not hit. A ray through a crowd passes most of its shapes this way.
  bool mayHit(const btVector3& centre, float radius) const {
    const float r = radius * 1.001f + 1e-3f;  // past the rounding of the exact tests
    const btVector3 v = centre - origin;
    const float along = v.dot(direction);
    if (along < -r || along > best + r) return false;
    return v.length2() - along * along <= r * r;
  }

  void test(const Collider::Body& b, const btTransform& pose) {
    float t;
    btVector3 n;
    // Layers first (a crowd's body capsules are off most masks), then the shape; the walk up
    // the scene for the ignored subtree runs only for a hit that would be the closest. Of two
    // hits at one distance the older collider's stays, whatever order the tree hands them in.
    if (!visible(b, q.layerMask, nullptr, false, q.hitTriggers)) return;
    if (!rayHitsShape(b, pose, origin, direction, best, t, n)) return;
    if (hit && !(t < best || (t == best && b.serial < hit->serial))) return;
    if (!visible(b, q.layerMask, q.ignore, q.ignoreDescendants, q.hitTriggers)) return;
    hit = &b;
    best = t;
    normal = n;
  }

  // Held by reference, so the query must outlive the callback.
  const RaycastQuery& q;
  btVector3 origin, direction;
  // Starts as the ray's reach and shrinks to the closest hit so far, serving as maxT for the next
  // shape. Since it starts at the limit, the first hit is accepted even when it lies exactly
  // there.
  float best;
  const Collider::Body* hit = nullptr;
  btVector3 normal{0, 0, 0};
};

void PhysicsWorld::Impl::rayTestNearestFirst(RayCallback& cb) {
  // A node is entered where the ray's slab intervals overlap; the tree's volumes hold every
  // shape's bounds, so a node first entered beyond the best hit holds nothing closer. The slack
  // covers rounding between these bounds and the exact shape tests.
  constexpr float kSlack = 1e-3f;
  const btVector3& o = cb.origin;
  const btVector3& inv = cb.m_rayDirectionInverse;
  auto entry = [&](const btDbvtNode* n, float& t) {
    const btVector3& lo = n->volume.Mins();
    const btVector3& hi = n->volume.Maxs();
    float near = 0, far = cb.best + kSlack;
    for (int i = 0; i < 3; ++i) {
      float t1 = (lo[i] - o[i]) * inv[i], t2 = (hi[i] - o[i]) * inv[i];
      if (t1 > t2) std::swap(t1, t2);
      near = std::max(near, t1);
      far = std::min(far, t2);
      if (near > far) return false;
    }
    t = near;
    return true;
  };
  const btDbvtBroadphase* tree = broadphase.rayTree();
  if (!tree) return;
  if (rayStack.capacity() == 0) rayStack.reserve(64);
  for (const btDbvt& set : tree->m_sets) {
    rayStack.clear();
    float t = 0;
    if (set.m_root && entry(set.m_root, t)) rayStack.emplace_back(set.m_root, t);
    while (!rayStack.empty()) {
      const auto [node, at] = rayStack.back();
      rayStack.pop_back();
      if (at > cb.best + kSlack) continue;  // a closer hit was found since it was pushed
      if (node->isleaf()) {
        cb.process(static_cast<const btBroadphaseProxy*>(node->data));
        continue;
      }
      float t0 = 0, t1 = 0;
      const bool in0 = entry(node->childs[0], t0), in1 = entry(node->childs[1], t1);
      // The nearer child goes on top, so that it is walked first.
      if (in0 && in1) {
        if (t0 <= t1) {
          rayStack.emplace_back(node->childs[1], t1);
          rayStack.emplace_back(node->childs[0], t0);
        } else {
          rayStack.emplace_back(node->childs[0], t0);
          rayStack.emplace_back(node->childs[1], t1);
        }
      } else if (in0) {
        rayStack.emplace_back(node->childs[0], t0);
      } else if (in1) {
        rayStack.emplace_back(node->childs[1], t1);
      }
    }
  }
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask, const GameObject* ignore,
                           bool hitTriggers) const {
  // ignoreDescendants is not among the parameters and keeps the default of RaycastQuery.
  RaycastQuery q;
  q.maxDistance = maxDistance;
  q.layerMask = layerMask;
  q.ignore = ignore;
  q.hitTriggers = hitTriggers;
  return raycast(origin, direction, hit, q);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           const RaycastQuery& query) const {
  impl_->flush();
  if (!isFinite(origin) || !isFinite(direction) || std::isnan(query.maxDistance)) {
    impl_->world.log().warn(
        "Physics: refused a ray cast with a non-finite origin, direction or length" +
        (query.ignore ? " from " + query.ignore->path() : std::string()) + "; it hits nothing");
    return false;
  }
  float len = direction.length();
  Vec3 unit = direction;
  if (std::isinf(len)) {
    // A long but finite direction overflows its length: scale it down first.
    unit = direction / std::max(std::fabs(direction.x),
                                std::max(std::fabs(direction.y), std::fabs(direction.z)));
    len = unit.length();
  }
  if (!(len > 1e-12f) || !(query.maxDistance > 0)) return false;
  const Vec3 dir = unit / len;
  const float reach = std::min(query.maxDistance, kRayReach);
  Impl::RayCallback cb(query, toBt(origin), toBt(dir), reach);
  impl_->rayTestNearestFirst(cb);
  if (!cb.hit) return false;
  hit.collider = cb.hit->collider;
  hit.object = &hit.collider->gameObject();
  hit.distance = cb.best;
  hit.point = origin + dir * cb.best;
  const btScalar n = cb.normal.length();
  hit.normal = n > 0 ? fromBt(cb.normal / n) : -dir;
  return true;
}

bool PhysicsWorld::Impl::touchesSphere(const Collider::Body& b, const btTransform& pose,
                                       const btVector3& center, float radius) {
  const btVector3 local = pose.invXform(center);
  const Vec3& d = b.form.dims;
  switch (b.kind) {
    case ShapeKind::Box: {
      // Clamping gives the box point nearest the centre, or the centre itself when inside. With
      // half extents 1, centre (3,0,0) and radius 2, nearest is (1,0,0) and 4 <= 4 counts as
      // touching.
      const btVector3 nearest(std::clamp(local.x(), -d.x, d.x), std::clamp(local.y(), -d.y, d.y),
                              std::clamp(local.z(), -d.z, d.z));
      return (local - nearest).length2() <= radius * radius;
    }
    case ShapeKind::Sphere: {
      const float r = radius + d.x;
      return local.length2() <= r * r;
    }
    case ShapeKind::Capsule: {
      const float half = std::max(0.0f, d.y * 0.5f - d.x);
      btVector3 core(0, 0, 0);
      // The nearest point of the core segment reduces the capsule to a sphere test with the radii
      // added.
      core[b.form.axis] = std::clamp(local[b.form.axis], -half, half);
      const float r = radius + d.x;
      return (local - core).length2() <= r * r;
    }
  }
  return false;
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                 uint32_t layerMask) const {
  impl_->flush();
  out.clear();
  if (!isFinite(center) || std::isnan(radius)) {
    impl_->world.log().warn(
        "Physics: refused a sphere overlap with a non-finite centre or radius; it finds nothing");
    return;
  }
  if (!(radius >= 0)) return;
  const btVector3 c = toBt(center);
  // In creation order, so that the answer does not depend on the broadphase's layout. The exact
  // test of a primitive costs no more than a bounds test would.
  for (const Collider::Body* b : impl_->colliders) {
    if (!impl_->inSimulation(*b)) continue;
    if (!Impl::visible(*b, layerMask, nullptr, false, false)) continue;
    if (Impl::sphereMeets(*b, c, radius)) out.push_back(b->collider);
  }
}

bool PhysicsWorld::touchesSphere(const Collider& c, const Vec3& center, float radius) const {
  impl_->flush();
  const Collider::Body* b = c.body_;
  if (!b || !impl_->inSimulation(*b) || !isFinite(center) || !(radius >= 0)) return false;
  return Impl::sphereMeets(*b, toBt(center), radius);
}

void PhysicsWorld::overlapBox(const Vec3& min, const Vec3& max, std::vector<ColliderBounds>& out,
                              uint32_t layerMask) const {
  impl_->flush();
  out.clear();
  if (!isFinite(min) || !isFinite(max)) return;
  for (const Collider::Body* b : impl_->colliders) {
    if (!impl_->inSimulation(*b)) continue;
    if (!Impl::visible(*b, layerMask, nullptr, false, false)) continue;
    ColliderBounds e;
    e.collider = b->collider;
    Impl::boundsOf(*b, Impl::simPose(*b), e.min, e.max);
    if (e.min.x > max.x || e.min.y > max.y || e.min.z > max.z || e.max.x < min.x ||
        e.max.y < min.y || e.max.z < min.z)
      continue;
    out.push_back(e);
  }
}

}  // namespace sl
