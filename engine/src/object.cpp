/*
 * Keeps an object's place in the tree, its tag and active state, and its world pose. Local pose is
 * what is stored; world position, rotation and scale are worked out from the parent chain on
 * demand and cached, so a change to a local value must be followed by touchTree(). Active changes
 * go through refreshActive() and the world's hooks, in an order that differs between switching on
 * and off. Templates and staged objects take the same changes without tag registration or hooks.
 */
#include "engine/object.h"

#include "engine/world.h"

namespace sl {

GameObject::GameObject(World& w, std::string name) : world_(&w), name_(std::move(name)) {}

GameObject::~GameObject() = default;

const std::string& GameObject::tag() const {
  return world_->tagName(tag_);
}

bool GameObject::compareTag(std::string_view t) const {
  return world_->tagName(tag_) == t;
}

void GameObject::setTag(std::string_view t) {
  int id = world_->tagId(t);
  if (id == tag_) return;
  bool listed = !isTemplate_ && !staged_;
  // Unregistered while tag_ still holds the old id and registered once it holds the new one, so
  // each call sees the tag it concerns.
  if (listed) world_->unregisterTag(*this);
  tag_ = id;
  if (listed) world_->registerTag(*this);
}

void GameObject::setActive(bool a) {
  if (activeSelf_ == a) return;
  activeSelf_ = a;
  if (isTemplate_ || staged_) return;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  bool now = a && parentActive;
  // Under an inactive parent the object's own switch changes but its state in the hierarchy does
  // not, so there is nothing to announce.
  if (now == activeInHierarchy_) return;
  if (now) {
    // Flags first when switching on, so the hooks run with the subtree already marked active.
    refreshActive(parentActive);
    world_->onActivated(*this);
  } else {
    // Disable hooks see the subtree still marked active, as it was when they were enabled.
    world_->onDeactivated(*this);
    refreshActive(parentActive);
  }
}

// Recomputes the flag downwards, each object handing its own result to its children. It goes on
// even where a flag did not change, and an object with activeSelf_ off keeps everything under it
// inactive.
void GameObject::refreshActive(bool parentActive) {
  const bool now = !isTemplate_ && !staged_ && parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    world_->activeChanged();
  }
  for (GameObject* c : children_) c->refreshActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* p, bool keepWorld) {
  if (p == parent_) return;
  // The walk starts at p itself, so parenting an object to itself is refused as well. A loop would
  // make every walk to the root endless.
  for (GameObject* a = p; a; a = a->parent_)
    if (a == this) {
      world_->log().warn("Cannot parent " + path() + " under its own descendant " + p->path());
      return;
    }
  // Read before relinking: afterwards these would be computed from the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = activeInHierarchy_;
  // Both trees change: the one it leaves and the one it joins.
  touchTree();
  // This count includes the object's own watchers, so it is taken off the old chain of ancestors
  // and added to the new one as a whole.
  const int watching = static_cast<int>(watchersBelow_);
  if (parent_) {
    if (watching != 0) parent_->addWatchersBelow(-watching);
    std::erase(parent_->children_, this);
  }
  parent_ = p;
  if (p) {
    p->children_.push_back(this);
    if (watching != 0) p->addWatchersBelow(watching);
  }
  touchTree();
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    // A world scale of 6 under a parent scaled by 2 gives a local 3. An axis where the parent's
    // scale is 0 takes the world value undivided.
    Vec3 ps = p ? p->lossyScale() : Vec3::one();
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
    touchTree();
  }
  if (isTemplate_ || staged_) return;
  bool nowActive = activeSelf_ && (p ? p->activeInHierarchy_ : true);
  if (nowActive != wasActive) {
    if (nowActive) {
      refreshActive(p ? p->activeInHierarchy_ : true);
      world_->onActivated(*this);
    } else {
      activeInHierarchy_ = true;
      world_->onDeactivated(*this);
      refreshActive(p ? p->activeInHierarchy_ : true);
    }
  }
}

// Follows one child name per slash-separated part, taking the first child that matches. "Arm/Hand"
// looks for Arm here, then Hand under it; an empty path gives this object and a missing part gives
// null.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

GameObject* GameObject::root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

Vec3 GameObject::position() const {
  // Each cached pose value has its own bit in cached_, so one can be filled without the others. A
  // fill must be followed by noteCached(), which tells the ancestors that their subtree holds a
  // cached value again.
  if (!(cached_ & kPosCached)) {
    worldPos_ = parent_ ? parent_->transformPoint(localPos_) : localPos_;
    cached_ |= kPosCached;
    noteCached();
  }
  return worldPos_;
}

void GameObject::setPosition(const Vec3& p) {
  localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touchTree();
}

Quat GameObject::rotation() const {
  if (!(cached_ & kRotCached)) {
    worldRot_ = parent_ ? (parent_->rotation() * localRot_).normalized() : localRot_;
    cached_ |= kRotCached;
    noteCached();
  }
  return worldRot_;
}

void GameObject::setRotation(const Quat& q) {
  // The inverse of the parent's rotation cancels it when rotation() multiplies the two again;
  // normalizing keeps rounding errors from building up.
  localRot_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
  touchTree();
}

void GameObject::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

Vec3 GameObject::lossyScale() const {
  if (!(cached_ & kScaleCached)) {
    worldScale_ = parent_ ? parent_->lossyScale().scaled(localScale_) : localScale_;
    cached_ |= kScaleCached;
    noteCached();
  }
  return worldScale_;
}

void GameObject::touchTree() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  // The version sits on the root and counts changes anywhere in its tree, even when the
  // invalidation below is skipped.
  ++r->treeVersion_;
  const uint32_t epoch = world_->poseEpoch_;
  if (!quietFor(epoch)) invalidateSubtree(epoch);
}

void GameObject::invalidateSubtree(uint32_t epoch) {
  cached_ = 0;
  cacheFree_ = true;
  // movedMark_ keeps a watched object from being listed twice in moved_ for the same epoch.
  if (watchers_ != 0 && movedMark_ != epoch) {
    movedMark_ = epoch;
    world_->moved_.push_back(Ref<GameObject>(this));
  }
  listedMark_ = epoch;
  for (GameObject* c : children_)
    if (!c->quietFor(epoch)) c->invalidateSubtree(epoch);
}

void GameObject::noteCached() const {
  // Every ancestor's subtree now holds a cached pose; one already holding one says the same of
  // the rest of the chain.
  for (const GameObject* g = this; g && g->cacheFree_; g = g->parent_) g->cacheFree_ = false;
}

void GameObject::addWatchersBelow(int d) {
  for (GameObject* g = this; g; g = g->parent_) {
    g->watchersBelow_ = static_cast<uint32_t>(static_cast<int>(g->watchersBelow_) + d);
    // A new watcher is not listed yet: no ancestor's subtree is wholly listed any more.
    if (d > 0) g->listedMark_ = 0;
  }
}

// Watches are counted, so several can overlap; switching off with none left does nothing.
void GameObject::watchPose(bool on) {
  if (on) {
    ++watchers_;
    addWatchersBelow(1);
  } else if (watchers_ > 0) {
    --watchers_;
    addWatchersBelow(-1);
  }
}

// Scales, turns, then moves, and hands the result to the parent. Without rotation, x = 3 at scale
// 2 and position 10 becomes 16.
Vec3 GameObject::transformPoint(const Vec3& p) const {
  Vec3 local = localPos_ + localRot_ * p.scaled(localScale_);
  return parent_ ? parent_->transformPoint(local) : local;
}

// Undoes transformPoint() from the root downwards, in reverse order: 16 - 10, divided by 2, is 3
// again. An axis with scale 0 is left undivided.
Vec3 GameObject::inverseTransformPoint(const Vec3& p) const {
  Vec3 inParent = parent_ ? parent_->inverseTransformPoint(p) : p;
  Vec3 v = localRot_.inverse() * (inParent - localPos_);
  return {localScale_.x != 0 ? v.x / localScale_.x : v.x,
          localScale_.y != 0 ? v.y / localScale_.y : v.y,
          localScale_.z != 0 ? v.z / localScale_.z : v.z};
}

void GameObject::translate(const Vec3& d, Space s) {
  setPosition(position() + (s == Space::Self ? rotation() * d : d));
}

void GameObject::rotate(const Vec3& e, Space s) {
  Quat q = Quat::euler(e);
  // Multiplying on the right turns about the object's own axes; on the left, about the world's.
  if (s == Space::Self) {
    localRot_ = (localRot_ * q).normalized();
    touchTree();
  } else {
    setRotation(q * rotation());
  }
}

void GameObject::lookAt(const Vec3& target, const Vec3& upv) {
  Vec3 d = target - position();
  // A target closer than about a millionth of a unit gives no usable direction, so the rotation
  // stays.
  if (d.lengthSquared() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, upv));
}

Component* GameObject::getComponent(const TypeInfo& t) const {
  for (auto& c : components_)
    if (&c->type() == &t && !c->destroyed_) return c.get();
  return nullptr;
}

Component& GameObject::addComponent(const TypeInfo& t) {
  std::unique_ptr<Component> c = t.create();
  // Stays valid when components_ grows, since the vector moves the owning pointers and not the
  // components.
  Component& ref = *c;
  c->object_ = this;
  c->type_ = &t;
  c->seq_ = world_->nextSeq_++;
  world_->handles().add(*c);
  components_.push_back(std::move(c));
  // Companions first, so that the host's awake already finds them.
  for (const TypeInfo* ct : t.companions)
    if (!getComponent(*ct)) addComponent(*ct);
  world_->componentAdded(ref);
  return ref;
}

}  // namespace sl
