#include "player/pool_root.h"

#include <algorithm>
#include <cmath>

#include "engine/presentation.h"
#include "engine/world.h"
#include "player/bullet_decal.h"
#include "player/point_sound.h"
#include "player/stuck_arrow.h"
#include "update_order.h"

namespace sl {

namespace {
// Lifts a decal off its surface so that it does not flicker into it.
constexpr float kDecalLift = 0.01f;
}  // namespace

PoolRoot* PoolRoot::of(World& w) {
  return w.service<PoolRoot>();
}

void PoolRoot::awake() {
  // The scene's pool is reachable as a service, so that hits and sounds find it without a search.
  world().setService<PoolRoot>(this);
  if (decalTemplate) {
    decals_.reserve(static_cast<std::size_t>(std::max(0, decalCount)));
    for (int i = 0; i < decalCount; ++i)
      if (GameObject* d = makeDecal()) decals_.emplace_back(d);
  }
  voices_.reserve(static_cast<std::size_t>(std::max(0, voiceCount)));
  for (int i = 0; i < voiceCount; ++i) {
    GameObject& v = world().createObject("Voice", &gameObject());
    voices_.emplace_back(&v.addComponent<AudioSource>());
    v.addComponent<PointSound>();
  }
  scratch_.reserve(64);
}

void PoolRoot::onDestroy() {
  if (world().service<PoolRoot>() == this) world().setService<PoolRoot>(nullptr);
}

GameObject* PoolRoot::makeDecal() {
  GameObject* t = decalTemplate.get();
  if (!t) return nullptr;
  GameObject* d = world().instantiate(*t, gameObject().position(), Quat::identity(), &gameObject());
  if (d) d->setActive(false);
  return d;
}

GameObject* PoolRoot::placeDecal(const Vec3& point, const Vec3& normal, GameObject* stickTo) {
  if (decals_.empty()) return nullptr;
  Ref<GameObject>& slot = decals_[nextDecal_];
  nextDecal_ = (nextDecal_ + 1) % decals_.size();
  // A decal goes with the object it was stuck to when that object is destroyed.
  if (!slot) slot = makeDecal();
  GameObject* d = slot.get();
  if (!d) return nullptr;
  d->setActive(false);
  d->setParent(stickTo ? stickTo : &gameObject(), true);
  const Vec3 n = normal.lengthSquared() > 0 ? normal.normalized() : Vec3::up();
  const Vec3 upHint = std::fabs(n.y) > 0.99f ? Vec3::forward() : Vec3::up();
  d->setPositionAndRotation(point + n * kDecalLift, Quat::lookRotation(-n, upHint));
  d->setActive(true);
  return d;
}

AudioSource* PoolRoot::voice() {
  if (voices_.empty()) return nullptr;
  AudioSource* v = voices_[nextVoice_].get();
  nextVoice_ = (nextVoice_ + 1) % voices_.size();
  return v;
}

void PoolRoot::reclaim(GameObject& from) {
  scratch_.clear();
  for (GameObject* ch : from.children()) scratch_.push_back(ch);
  // Walk first, change after: moving a decal changes the child lists being walked.
  for (std::size_t i = 0; i < scratch_.size(); ++i)
    for (GameObject* ch : scratch_[i]->children()) scratch_.push_back(ch);
  for (GameObject* g : scratch_) {
    if (auto* decal = g->getComponent<BulletDecal>()) {
      GameObject* r = decal->root ? decal->root.get() : g;
      r->setParent(&gameObject(), true);
      r->setActive(false);
    } else if (auto* arrow = g->getComponent<StuckArrow>()) {
      arrow->release();
    }
  }
  scratch_.clear();
}

void PoolRoot::reclaimFrom(World& w, GameObject& from) {
  if (PoolRoot* pool = of(w)) {
    pool->reclaim(from);
    return;
  }
  std::vector<GameObject*> all;
  for (GameObject* ch : from.children()) all.push_back(ch);
  for (std::size_t i = 0; i < all.size(); ++i)
    for (GameObject* ch : all[i]->children()) all.push_back(ch);
  for (GameObject* g : all) {
    if (auto* decal = g->getComponent<BulletDecal>()) {
      GameObject* r = decal->root ? decal->root.get() : g;
      r->detach();
      r->setActive(false);
    } else if (auto* arrow = g->getComponent<StuckArrow>()) {
      arrow->release();
    }
  }
}

// The pool wakes with the first types, so that its decals and voices exist before anything
// places or plays one.
void PoolRoot::describe(TypeBuilder<PoolRoot>& t) {
  t.order(player_order::kControls)
      .field("decalTemplate", &PoolRoot::decalTemplate)
      .field("decalCount", &PoolRoot::decalCount)
      .field("voiceCount", &PoolRoot::voiceCount);
}

}  // namespace sl
