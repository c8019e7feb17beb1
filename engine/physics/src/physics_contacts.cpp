// Trigger contacts and ignored pairs.
//
// Bullet's overlap lists are bounding-box overlaps only. Each trigger is a ghost that keeps its
// own list of overlapping pairs; after the step the ghost's pairs are run through the narrow
// phase and a pair counts as touching only when a manifold point has no gap.

#include <algorithm>

#include "physics_impl.h"

namespace sl {

Collider::Body* PhysicsWorld::Impl::bodyOf(const btCollisionObject* o, int index) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kOwnObject) return static_cast<Collider::Body*>(o->getUserPointer());
  if (o->getUserIndex() != kRigidObject) return nullptr;
  const auto* r = static_cast<const Rigidbody::Body*>(o->getUserPointer());
  if (index >= 0 && static_cast<std::size_t>(index) < r->parts.size())
    return r->parts[static_cast<std::size_t>(index)];
  return r->parts.size() == 1 ? r->parts[0] : nullptr;
}

void PhysicsWorld::Impl::collectContacts() {
  touchingNow.clear();
  for (Collider::Body* t : triggers) {
    auto* ghost = static_cast<btPairCachingGhostObject*>(t->object.get());
    btHashedOverlappingPairCache* cache = ghost->getOverlappingPairCache();
    dispatcher.dispatchAllCollisionPairs(cache, dynamics.getDispatchInfo(), &dispatcher);
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      manifolds.resize(0);
      if (pairs[i].m_algorithm) pairs[i].m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold* pm = manifolds[m];
        const bool ghostFirst = pm->getBody0() == ghost;
        const btCollisionObject* other = ghostFirst ? pm->getBody1() : pm->getBody0();
        for (int k = 0; k < pm->getNumContacts(); ++k) {
          const btManifoldPoint& pt = pm->getContactPoint(k);
          if (pt.getDistance() > 0) continue;
          Collider::Body* ob = bodyOf(other, ghostFirst ? pt.m_index1 : pt.m_index0);
          if (!ob || ob == t || pairIgnored(t->collider, ob->collider)) continue;
          Touch touch;
          const bool tFirst = t->serial < ob->serial;
          touch.first = tFirst ? t : ob;
          touch.second = tFirst ? ob : t;
          touch.a = touch.first->serial;
          touch.b = touch.second->serial;
          touchingNow.push_back(touch);
        }
      }
    }
  }
  std::sort(touchingNow.begin(), touchingNow.end());
  touchingNow.erase(std::unique(touchingNow.begin(), touchingNow.end()), touchingNow.end());

  // A contact begins when a pair touches now and did not at the previous step.
  enters.clear();
  auto prev = touching.begin();
  for (const Touch& now : touchingNow) {
    while (prev != touching.end() && *prev < now) ++prev;
    if (prev != touching.end() && *prev == now) continue;
    enters.emplace_back(Ref<Collider>(now.first->collider), Ref<Collider>(now.second->collider));
  }
  touching.swap(touchingNow);
}

void PhysicsWorld::Impl::deliverContacts() {
  // Receivers may disable or destroy colliders: every delivery re-reads both ends.
  for (std::size_t i = 0; i < enters.size(); ++i) {
    const Ref<Collider> ra = enters[i].first, rb = enters[i].second;
    Collider* a = ra.get();
    Collider* b = rb.get();
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    world.triggerEnter(a->gameObject(), *b);
    a = ra.get();
    b = rb.get();
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    world.triggerEnter(b->gameObject(), *a);
  }
  enters.clear();
}

void PhysicsWorld::Impl::forgetTouches(const Collider::Body& b) {
  std::erase_if(touching, [&](const Touch& t) { return t.first == &b || t.second == &b; });
}

// ------------------------------------------------------------------ ignored pairs

bool PhysicsWorld::Impl::pairIgnored(const Collider* a, const Collider* b) const {
  for (const IgnoredPair& p : ignored) {
    const Collider* x = p.a.get();
    const Collider* y = p.b.get();
    if ((x == a && y == b) || (x == b && y == a)) return true;
  }
  return false;
}

btCollisionObject* PhysicsWorld::Impl::objectOf(const Collider::Body& b) const {
  if (b.object) return b.object.get();
  if (b.rigid && b.rigid->body) return b.rigid->body.get();
  return nullptr;
}

void PhysicsWorld::Impl::setObjectsIgnored(const Collider::Body& a, const Collider::Body& b,
                                           bool ignore) {
  btCollisionObject* oa = objectOf(a);
  btCollisionObject* ob = objectOf(b);
  // Parts of one body never collide with each other anyway.
  if (!oa || !ob || oa == ob) return;
  // Bullet keeps a list per object; keep one entry per pair so that a release really releases.
  if (ignore) {
    if (oa->checkCollideWithOverride(ob)) oa->setIgnoreCollisionCheck(ob, true);
    if (ob->checkCollideWithOverride(oa)) ob->setIgnoreCollisionCheck(oa, true);
  } else {
    while (!oa->checkCollideWithOverride(ob)) oa->setIgnoreCollisionCheck(ob, false);
    while (!ob->checkCollideWithOverride(oa)) ob->setIgnoreCollisionCheck(oa, false);
  }
  // Contacts found before the change would keep pushing: drop the pairs' cached narrow phase.
  btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
  if (oa->getBroadphaseHandle()) cache->cleanProxyFromPairs(oa->getBroadphaseHandle(), &dispatcher);
  if (ob->getBroadphaseHandle()) cache->cleanProxyFromPairs(ob->getBroadphaseHandle(), &dispatcher);
  for (btCollisionObject* g : {oa, ob}) {
    btCollisionObject* other = g == oa ? ob : oa;
    // Every ghost here is a pair-caching one: triggers are made that way.
    if (btGhostObject::upcast(g) && other->getBroadphaseHandle())
      static_cast<btPairCachingGhostObject*>(g)->getOverlappingPairCache()->cleanProxyFromPairs(
          other->getBroadphaseHandle(), &dispatcher);
  }
}

void PhysicsWorld::Impl::applyIgnores(const Collider::Body& b) {
  for (const IgnoredPair& p : ignored) {
    const Collider* x = p.a.get();
    const Collider* y = p.b.get();
    const Collider* other = x == b.collider ? y : (y == b.collider ? x : nullptr);
    if (other && other->body_) setObjectsIgnored(b, *other->body_, true);
  }
}

void PhysicsWorld::Impl::releaseIgnores(const Collider::Body& b) {
  // Bullet remembers ignored objects by address; a later object at the same address must not
  // inherit the entry.
  for (const IgnoredPair& p : ignored) {
    const Collider* x = p.a.get();
    const Collider* y = p.b.get();
    const Collider* other = x == b.collider ? y : (y == b.collider ? x : nullptr);
    if (other && other->body_) setObjectsIgnored(b, *other->body_, false);
  }
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  impl_->flush();
  auto& list = impl_->ignored;
  std::erase_if(list, [](const auto& p) { return !p.a || !p.b; });
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) {
    return (p.a == &a && p.b == &b) || (p.a == &b && p.b == &a);
  });
  if (ignore == (it != list.end())) return;
  if (ignore)
    list.push_back({Ref<Collider>(&a), Ref<Collider>(&b)});
  else
    list.erase(it);
  if (a.body_ && b.body_) impl_->setObjectsIgnored(*a.body_, *b.body_, ignore);
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const {
  return impl_->pairIgnored(&a, &b);
}

}  // namespace sl
