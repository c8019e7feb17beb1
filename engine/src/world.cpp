// World: object lifetime, activation, the component lifecycle, scenes and lookups.
// The per-frame order lives in world_frame.cpp.

#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content_file.h"
#include "engine/presentation.h"
#include "scene_builder.h"

namespace sl {

World::World(TypeRegistry& registry, Log& log, std::filesystem::path contentDir)
    : registry_(registry), log_(log), contentDir_(std::move(contentDir)), scheduler_(time_, log) {
  // Tag id 0. tags_ and tagged_ grow side by side, so one id indexes both a tag's name and its
  // bucket of objects.
  tags_.push_back("Untagged");
  tagged_.emplace_back();
}

World::~World() {
  // The statics belong to this run: a handle into this world would outlive it, and a later
  // world (a test's next one) must start as a fresh program does.
  registry_.resetStatics();
  // No hooks run here: the program is ending. Handles go first so that nothing resolves.
  for (auto* list : {&objects_, &staged_, &templates_})
    for (auto& o : *list) releaseHandles(*o);
}

bool World::setTimeScale(float s) {
  // NaN compares false with both bounds, so isfinite has to catch it. A refused value leaves the
  // current scale in place.
  if (!std::isfinite(s) || s < 0 || s > kMaxTimeScale) {
    log_.warn("Time scale must be a number from 0 to " +
              std::to_string(static_cast<int>(kMaxTimeScale)) + ", got " + std::to_string(s));
    return false;
  }
  time_.timeScale = s;
  return true;
}

void World::setFixedDeltaTime(float dt) {
  // Zero, negative, infinite and NaN steps are ignored without a message, and the previous step
  // stays.
  if (dt > 0 && std::isfinite(dt)) time_.fixedDeltaTime = dt;
}

std::size_t World::nextServiceId() {
  // Slot numbers are handed out once per type and never reused; atomic so that worlds on other
  // threads (tests, tools) may number their types too.
  static std::atomic<std::size_t> next{0};
  // Relaxed order is enough: callers need distinct numbers, and no other memory is published
  // through this counter.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void World::removeSystem(WorldSystem* s) {
  std::erase(systems_, s);
}

// ------------------------------------------------------------------ pass lists

bool World::runsBefore(const Component* a, const Component* b) {
  // The type's order decides first and the creation number breaks ties: order 0 with seq 9 runs
  // before order 5 with seq 2.
  int oa = a->type_->order, ob = b->type_->order;
  if (oa != ob) return oa < ob;
  return a->seq_ < b->seq_;
}

// While a pass walks items, an insert could shift or reallocate the vector under it, so the
// newcomer waits in adds until settle. live counts it at once.
void World::PassList::add(Component* c) {
  ++live;
  if (iterating) {
    adds.push_back(c);
    return;
  }
  items.insert(std::upper_bound(items.begin(), items.end(), c, &World::runsBefore), c);
}

// During a pass the slot is set to null instead of erased, so the other positions hold; whoever
// walks items must therefore skip nulls. A component found in neither list changes nothing, which
// lets goDead call this for one that was not listed yet.
void World::PassList::remove(Component* c) {
  auto it = std::find(items.begin(), items.end(), c);
  if (it != items.end()) {
    --live;
    if (iterating) {
      *it = nullptr;
      holes = true;
    } else {
      items.erase(it);
    }
    return;
  }
  // A component added and removed within the same pass is still waiting in adds.
  auto a = std::find(adds.begin(), adds.end(), c);
  if (a != adds.end()) {
    --live;
    adds.erase(a);
  }
}

// Folds the changes put aside during a pass back into items. It erases and inserts, so nothing may
// be walking items when it runs.
void World::PassList::settle() {
  // The nulls go before the inserts, because the binary search below hands elements to runsBefore,
  // which dereferences them.
  if (holes) {
    std::erase(items, nullptr);
    holes = false;
  }
  for (Component* c : adds)
    items.insert(std::upper_bound(items.begin(), items.end(), c, &World::runsBefore), c);
  adds.clear();
}

// ------------------------------------------------------------------ lifecycle

void World::wake(std::vector<Component*>& comps) {
  // The batch arrives in hierarchy order; hooks run by type order and then by creation.
  std::sort(comps.begin(), comps.end(), &World::runsBefore);
  // Every awake of the batch runs before any enable, so enable hooks see a woken scene.
  for (Component* c : comps) {
    if (c->awoken_ || c->destroyed_ || !c->object_->activeInHierarchy()) continue;
    // Set before the hook, so that a nested wake, started by something awake() activates, does not
    // run it a second time. A component skipped above because its object is inactive stays unwoken
    // and can be taken by a later activation.
    c->awoken_ = true;
    c->awake();
  }
  for (Component* c : comps)
    if (!c->live_ && c->awoken_ && c->isActiveAndEnabled()) goLive(*c);
}

void World::goLive(Component& c) {
  // Set before the hook: if onEnable disables the component, goDead must see it as live or it
  // would return at once. That nested goDead finds no pass list entry to remove, and the check
  // below stops this call from adding one.
  c.live_ = true;
  c.onEnable();
  if (!c.live_) return;  // its enable hook turned it off again
  const TypeInfo& t = *c.type_;
  if (t.hasUpdate) updaters_.add(&c);
  if (t.hasLateUpdate) lateUpdaters_.add(&c);
  if (t.hasFixedUpdate) fixedUpdaters_.add(&c);
  // A start is queued once per component. One that goes dead while waiting leaves the queue in
  // goDead, and its next goLive queues it again as long as started_ is unset.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

// Undoes goLive. The flag is cleared and the lists are left before onDisable runs, so a nested
// call from the hook returns at the first line.
void World::goDead(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  const TypeInfo& t = *c.type_;
  if (t.hasUpdate) updaters_.remove(&c);
  if (t.hasLateUpdate) lateUpdaters_.remove(&c);
  if (t.hasFixedUpdate) fixedUpdaters_.remove(&c);
  if (c.startQueued_) {
    std::erase(startQueue_, &c);
    c.startQueued_ = false;
  }
  c.onDisable();
}

// Depth first, an object's components before its children's. With activeOnly, an inactive object
// cuts off its whole subtree. The pointers are borrowed; the objects keep ownership.
void World::collect(GameObject& o, std::vector<Component*>& out, bool activeOnly) {
  if (activeOnly && !o.activeInHierarchy_) return;
  for (auto& c : o.components_)
    if (!c->destroyed_) out.push_back(c.get());
  for (GameObject* ch : o.children_) collect(*ch, out, activeOnly);
}

// The activity flags must already be refreshed, since collect reads them to decide which branches
// to enter.
void World::onActivated(GameObject& root) {
  std::vector<Component*> comps;
  collect(root, comps, true);
  wake(comps);
}

// Call this while the flags still say active: collect skips inactive objects and would otherwise
// return nothing. A disabled component passes through goDead untouched, but its sequences are
// stopped as well.
void World::onDeactivated(GameObject& root) {
  std::vector<Component*> comps;
  collect(root, comps, true);
  std::sort(comps.begin(), comps.end(), &World::runsBefore);
  for (Component* c : comps) {
    goDead(*c);
    // Sequences end with their object's activation; delayed calls do not.
    scheduler_.stop(*c, {}, true);
  }
}

// On a template, a staged object or an inactive one no hook runs here. Staged and inactive ones
// get their awake when a scene load or an activation collects them.
void World::componentAdded(Component& c) {
  GameObject& o = *c.object_;
  if (o.isTemplate_ || o.staged_ || !o.activeInHierarchy_) return;
  std::vector<Component*> one{&c};
  wake(one);
}

void World::setComponentEnabled(Component& c, bool e) {
  // The flag is stored in every case, even when no hook may run yet: wake reads it later to decide
  // whether to go live. A component that was disabled when woken has had awake but no enable, and
  // goes live from here.
  c.enabled_ = e;
  GameObject& o = *c.object_;
  if (o.isTemplate_ || o.staged_ || !o.activeInHierarchy_ || !c.awoken_) return;
  if (e)
    goLive(c);
  else
    goDead(c);
}

// ------------------------------------------------------------------ objects

GameObject* World::newObject(std::string name, bool staged) {
  auto o = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* p = o.get();
  handles_.add(*p);
  // A staged object is kept out of objects_ and the tag buckets, so lookups cannot find it until
  // adopt moves it over. Its handle is registered either way.
  p->staged_ = staged;
  if (staged) {
    staged_.push_back(std::move(o));
  } else {
    p->scene_ = activeScene_;
    objects_.push_back(std::move(o));
    registerTag(*p);
  }
  return p;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  GameObject* o = newObject(std::move(name), false);
  // A child follows its parent's scene and persistence, replacing the active scene that newObject
  // filled in.
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
    o->scene_ = parent->scene_;
    o->persistent_ = parent->persistent_;
  }
  o->refreshActive(parent ? parent->activeInHierarchy_ : true);
  return *o;
}

void World::registerTag(GameObject& o) {
  if (static_cast<std::size_t>(o.tag_) >= tagged_.size()) tagged_.resize(tags_.size());
  tagged_[static_cast<std::size_t>(o.tag_)].push_back(&o);
  activeChanged();
}

void World::unregisterTag(GameObject& o) {
  // The bucket is chosen by the current tag_, so a change of tag must unregister before it writes
  // the new id.
  auto& bucket = tagged_[static_cast<std::size_t>(o.tag_)];
  std::erase(bucket, &o);
  activeChanged();
}

// Adds an unknown tag, unlike findTagId, which returns -1 for it. With just "Untagged" registered,
// a new tag gets id 1.
int World::tagId(std::string_view tag) {
  int id = findTagId(tag);
  if (id >= 0) return id;
  tags_.emplace_back(tag);
  tagged_.emplace_back();
  return static_cast<int>(tags_.size() - 1);
}

int World::findTagId(std::string_view tag) const {
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (tags_[i] == tag) return static_cast<int>(i);
  return -1;
}

void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  findAllWithTag(findTagId(tag), out);
}

void World::findAllWithTag(int id, std::vector<GameObject*>& out) const {
  // An unknown tag arrives as -1 and gives an empty result.
  out.clear();
  if (id < 0 || static_cast<std::size_t>(id) >= tagged_.size()) return;
  const auto slot = static_cast<std::size_t>(id);
  if (activeTagged_.size() < tagged_.size()) activeTagged_.resize(tagged_.size());
  ActiveTagged& active = activeTagged_[slot];
  // The active objects of a tag are cached and rebuilt when activeVersion_ has moved on since the
  // last query, so repeated queries skip the filtering.
  if (active.version != activeVersion_) {
    active.objects.clear();
    for (GameObject* o : tagged_[slot])
      if (o->activeInHierarchy_) active.objects.push_back(o);
    active.version = activeVersion_;
  }
  // The caller gets a copy, so it can activate or destroy objects while walking the result without
  // disturbing the cache.
  out.assign(active.objects.begin(), active.objects.end());
}

// Copies an object and its subtree into staging, recording original to copy in map for objects and
// components alike. Reference fields are not redirected here; copyTree does that afterwards. No
// lifecycle hook runs.
GameObject* World::cloneTree(const GameObject& src, GameObject* parent,
                             std::unordered_map<const Handled*, Handled*>& map) {
  GameObject* o = newObject(src.name_, true);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->localPos_ = src.localPos_;
  o->localRot_ = src.localRot_;
  o->localScale_ = src.localScale_;
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  map[&src] = o;
  for (auto& c : src.components_) {
    if (c->destroyed_) continue;
    // A type that cannot be cloned is left out of the copy and gets no entry in map, so a lookup
    // for it comes back null.
    if (!c->type_->clone) {
      log_.warn("Cannot copy component " + c->type_->name + " of " + src.path());
      continue;
    }
    std::unique_ptr<Component> copy = c->type_->clone(*c);
    copy->object_ = o;
    copy->type_ = c->type_;
    // A fresh number, not the original's: among components of equal order, the copy runs after
    // those that already exist.
    copy->seq_ = nextSeq_++;
    handles_.add(*copy);
    map[c.get()] = copy.get();
    o->components_.push_back(std::move(copy));
  }
  for (GameObject* ch : src.children_) cloneTree(*ch, o, map);
  return o;
}

namespace {
class MapRemap : public RefRemap {
 public:
  explicit MapRemap(const std::unordered_map<const Handled*, Handled*>& m) : m_(m) {}
  Handled* map(Handled* original) const override {
    auto it = m_.find(original);
    // Anything outside the copied tree maps to null; it is up to the field's remap function what
    // to do with that.
    return it == m_.end() ? nullptr : it->second;
  }

 private:
  const std::unordered_map<const Handled*, Handled*>& m_;
};

// Redirects the reference fields of a copied tree. Static fields are passed over because they
// belong to the type, and a copy must not change what its other instances share.
void remapTree(GameObject& o, const RefRemap& m) {
  for (auto& c : o.components())
    for (const FieldInfo& f : c->type().fields)
      if (f.remap && !f.isStatic) f.remap(c.get(), m);
  for (GameObject* ch : o.children()) remapTree(*ch, m);
}
}  // namespace

// Remapping waits until the whole tree is cloned, since a field may point to an object or
// component that is copied later than its owner.
GameObject* World::copyTree(const GameObject& src, GameObject* parent) {
  std::unordered_map<const Handled*, Handled*> map;
  GameObject* root = cloneTree(src, parent, map);
  remapTree(*root, MapRemap(map));
  return root;
}

// Covers this object and its components but not its children; callers go through a flat list that
// holds the children as well.
void World::releaseHandles(GameObject& o) {
  for (auto& c : o.components_) handles_.remove(*c);
  handles_.remove(o);
}

// The object must be in staged_, as the search result is used without a check. Ownership passes to
// the caller.
std::unique_ptr<GameObject> World::takeStaged(GameObject* o) {
  auto it = std::find_if(staged_.begin(), staged_.end(), [&](auto& p) { return p.get() == o; });
  std::unique_ptr<GameObject> owned = std::move(*it);
  staged_.erase(it);
  return owned;
}

// Makes a staged object findable and gives it the active scene. It neither refreshes activity nor
// wakes anything; callers do that once the whole tree is in.
void World::adopt(std::unique_ptr<GameObject> o) {
  o->staged_ = false;
  o->scene_ = activeScene_;
  registerTag(*o);
  objects_.push_back(std::move(o));
}

GameObject* World::instantiate(const GameObject& original) {
  return instantiate(original, original.position(), original.rotation(), nullptr);
}

GameObject* World::instantiate(const GameObject& original, const Vec3& position,
                               const Quat& rotation, GameObject* parent) {
  GameObject* root = copyTree(original, nullptr);
  // The copy leaves staging in creation order, so lookups see it like any other object.
  std::vector<GameObject*> tree;
  // Children are pushed in reverse so that they pop in order, matching cloneTree. A root with
  // children A and B, where A holds C, gives root, A, C, B.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(*it);
  }
  for (GameObject* g : tree) adopt(takeStaged(g));
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(root);
    for (GameObject* g : tree) g->persistent_ = parent->persistent_;
  }
  // The pose is set before onActivated, so awake and enable hooks already see the copy where it
  // belongs. The flags are refreshed in between because collect depends on them.
  root->setPosition(position);
  root->setRotation(rotation);
  root->refreshActive(parent ? parent->activeInHierarchy_ : true);
  if (root->activeInHierarchy_) onActivated(*root);
  return root;
}

GameObject* World::prefab(std::string_view file) {
  std::string error;
  ContentProblem problem;
  GameObject* root = loadPrefab(file, error, problem);
  if (!root) reportContentProblem(std::move(problem), error);
  return root;
}

GameObject* World::loadPrefab(std::string_view file, std::string& error, ContentProblem& problem) {
  // The cache is keyed by the path as written and returns the same template each time. A failed
  // build is not stored, so the next request tries again.
  std::string key(file);
  if (auto it = prefabs_.find(key); it != prefabs_.end()) return it->second;
  // A prefab that reaches itself (as an instance or through a reference field, directly or
  // through others) would build forever; so would a long enough chain of distinct files.
  std::string same = std::filesystem::path(key).lexically_normal().generic_string();
  // Normalised paths are compared, so "props/../crate.json" and "crate.json" count as one file. If
  // a.json loads b.json and b.json loads a.json, the message reads "prefab cycle: a.json -> b.json
  // -> a.json".
  auto first = std::find(prefabsBuilding_.begin(), prefabsBuilding_.end(), same);
  if (first != prefabsBuilding_.end()) {
    error = "prefab cycle:";
    for (auto it = first; it != prefabsBuilding_.end(); ++it)
      error += " " + printableLine(excerpt(*it)) + " ->";
    error += " " + printableLine(excerpt(same));
    problem = {ContentProblemKind::Prefab, key, "", "", error};
    return nullptr;
  }
  if (prefabsBuilding_.size() >= static_cast<std::size_t>(ContentLimits::prefabNesting)) {
    error = "prefabs nest deeper than " + std::to_string(ContentLimits::prefabNesting) +
            " files (" + printableLine(excerpt(prefabsBuilding_.front())) + " and the " +
            std::to_string(prefabsBuilding_.size() - 1) + " it loads)";
    problem = {ContentProblemKind::Prefab, key, "", "", error};
    return nullptr;
  }
  // The entry stays for the length of the build, during which nested prefabs come back through
  // this method. It is popped before the result is checked, so a failure leaves the stack
  // balanced.
  prefabsBuilding_.push_back(same);
  SceneBuilder b(*this, key);
  GameObject* root = b.buildPrefab();
  prefabsBuilding_.pop_back();
  if (!root) {
    error = b.error();
    problem = b.problem();
    return nullptr;
  }
  prefabs_[key] = root;
  return root;
}

void World::destroy(GameObject& o) {
  // The flag keeps an object from being queued twice; templates are refused. The queue holds a
  // Ref, which comes up empty if the object goes away first, as in a scene load.
  if (o.destroyPending_ || o.isTemplate_) return;
  o.destroyPending_ = true;
  destroyQueue_.push_back(Ref<GameObject>(&o));
}

void World::destroy(Component& c) {
  if (c.destroyed_) return;
  destroyComponents_.push_back(Ref<Component>(&c));
}

// onDisable comes first, through goDead, then onDestroy for a component that was woken. destroyed_
// is set before onDestroy so that a nested call returns at once. Erasing the list entry frees the
// component, so c must not be used after that.
void World::destroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  goDead(c);
  c.destroyed_ = true;
  if (c.awoken_) c.onDestroy();
  scheduler_.drop(c);
  handles_.remove(c);
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

// Removes a subtree from the scheduler, handles and tag buckets without freeing anything;
// destroyNow frees the objects afterwards.
void World::unlink(GameObject& o) {
  for (auto& c : o.components_) {
    scheduler_.drop(*c);
    handles_.remove(*c);
  }
  unregisterTag(o);
  handles_.remove(o);
  for (GameObject* ch : o.children_) unlink(*ch);
}

void World::destroyNow(GameObject& o) {
  std::vector<Component*> comps;
  collect(o, comps, false);
  std::sort(comps.begin(), comps.end(), &World::runsBefore);
  // Disable hooks run for the whole tree before the first destroy hook. Both run ahead of unlink,
  // so handles into the tree still resolve inside them.
  for (Component* c : comps) goDead(*c);
  for (Component* c : comps) {
    c->destroyed_ = true;
    if (c->awoken_) c->onDestroy();
  }
  if (o.parent_) std::erase(o.parent_->children_, &o);
  o.parent_ = nullptr;
  unlink(o);
  // The subtree is listed before anything is freed, because the child pointers it follows would
  // dangle once the erase begins.
  std::vector<const GameObject*> gone;
  std::vector<const GameObject*> stack{&o};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    gone.push_back(g);
    for (GameObject* ch : g->children_) stack.push_back(ch);
  }
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) {
    return std::find(gone.begin(), gone.end(), p.get()) != gone.end();
  });
}

void World::dontDestroyOnLoad(GameObject& o) {
  // The whole tree is marked from its root, whichever object was passed: a scene load tests the
  // root's flag and tears down everything below it.
  GameObject* r = o.root();
  std::vector<GameObject*> stack{r};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->persistent_ = true;
    for (GameObject* ch : g->children_) stack.push_back(ch);
  }
}

GameObject* World::findByPath(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // Several roots may share a name. For "Level/Door", a "Level" without a "Door" is passed over
  // and the next one is tried. Inactive objects count here; find filters the result.
  for (auto& o : objects_) {
    if (o->parent_ || o->name_ != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (GameObject* g = o->find(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
  // A name with a slash is followed from a root, while a plain name matches an object at any
  // depth, the first active one in objects_ winning.
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* g = findByPath(nameOrPath);
    return g && g->activeInHierarchy_ ? g : nullptr;
  }
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
  return nullptr;
}

void World::roots(std::vector<GameObject*>& out) const {
  out.clear();
  for (auto& o : objects_)
    if (!o->parent_) out.push_back(o.get());
}

void World::findComponents(const TypeInfo& t, std::vector<Component*>& out,
                           bool includeInactive) const {
  out.clear();
  for (auto& o : objects_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    for (auto& c : o->components_)
      if (&c->type() == &t && !c->destroyed_) out.push_back(c.get());
  }
}

GameObject* World::mainCamera() const {
  // Asked every frame by several components; a tag id, once there, never changes.
  if (mainCameraTag_ < 0) mainCameraTag_ = findTagId("MainCamera");
  const int id = mainCameraTag_;
  // Until the tag exists the stored id stays negative, so the next call searches again.
  if (id < 0) return nullptr;
  for (GameObject* o : tagged_[static_cast<std::size_t>(id)]) {
    if (!o->activeInHierarchy_) continue;
    if (auto* cam = o->getComponent<Camera>(); cam && cam->enabled()) return o;
  }
  return nullptr;
}

// ------------------------------------------------------------------ operations by name

bool World::call(Component& c, std::string_view op, const Arg& arg) {
  // Unlike sendMessage, this does not ask whether the object is active.
  const OpInfo* info = c.type().op(op);
  if (!info) {
    log_.warn(c.type().name + " has no operation \"" + std::string(op) + "\" (on " +
              c.gameObject().path() + ")");
    return false;
  }
  Arg a;
  if (!coerceArg(arg, info->arg, a)) {
    log_.warn(c.type().name + "." + info->name + " takes " + argKindName(info->arg));
    return false;
  }
  info->call(c, a);
  return true;
}

bool World::sendMessage(GameObject& o, std::string_view op, const Arg& arg) {
  if (!o.activeInHierarchy_) return false;
  bool any = false;
  // Receivers may add components: walk by index over the ones present now.
  std::size_t n = o.components_.size();
  // The second bound covers a receiver that removes components while the loop runs.
  for (std::size_t i = 0; i < n && i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->destroyed_) continue;
    const OpInfo* info = c->type().op(op);
    if (!info) continue;
    Arg a;
    if (!coerceArg(arg, info->arg, a)) {
      log_.warn("Message \"" + std::string(op) + "\" to " + o.path() + ": " + c->type().name + "." +
                info->name + " takes " + argKindName(info->arg));
      continue;
    }
    // Set after the argument has been converted, so an operation that refused it does not count as
    // a receiver. If no other component takes the message, both warnings appear.
    any = true;
    info->call(*c, a);
  }
  if (!any) log_.warn("Message \"" + std::string(op) + "\" has no receiver on " + o.path());
  return any;
}

void World::triggerEnter(GameObject& o, Collider& other) {
  if (!o.activeInHierarchy_) return;
  // Disabled components hear contacts too, so that they can enable themselves on one.
  std::size_t n = o.components_.size();
  for (std::size_t i = 0; i < n && i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    // A component that has not been woken hears nothing, since its awake has not prepared it yet.
    if (!c->destroyed_ && c->awoken_) c->onTriggerEnter(other);
  }
}

// ------------------------------------------------------------------ scenes

void World::reportContentProblem(ContentProblem p, std::string_view line, LogLevel level) {
  // The level chooses just the log channel; the problem is recorded in contentProblems_ whichever
  // it is.
  switch (level) {
    case LogLevel::Info:
      log_.write(line);
      break;
    case LogLevel::Warning:
      log_.warn(line);
      break;
    case LogLevel::Error:
      log_.error(line);
      break;
  }
  contentProblems_.add(std::move(p));
}

bool World::loadBuildList(const std::filesystem::path& file) {
  std::filesystem::path p = file.empty() ? contentDir_ / "build.json" : file;
  // Like any content file: a FIFO or a device in its place must not block the launch.
  std::string text, error;
  const std::string where = file.empty() ? std::string("build.json") : p.string();
  if (!readRegularFile(p, text, error)) {
    reportContentProblem({ContentProblemKind::BuildList, where, "", "", error},
                         "Cannot read the build list " + p.string() + ": " + error,
                         LogLevel::Error);
    return false;
  }
  // The false argument turns parse exceptions off: malformed text gives a discarded value, tested
  // first below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    const std::string what = "expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}";
    reportContentProblem({ContentProblemKind::BuildList, where, "", "scenes", what},
                         p.string() + ": " + what);
    return false;
  }
  // Filled on the side and moved into build_ at the end, so a bad entry leaves the previous build
  // list intact.
  std::vector<SceneEntry> list;
  for (auto& e : j["scenes"]) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string()) {
      // The number is zero-based, the count of entries accepted so far: a faulty third entry is
      // reported as scene 2.
      const std::string what =
          "scene " + std::to_string(list.size()) + " needs a \"name\" and a \"file\" string";
      reportContentProblem({ContentProblemKind::BuildList, where, "", "scenes", what},
                           p.string() + ": " + what);
      return false;
    }
    list.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
  }
  build_ = std::move(list);
  return true;
}

int World::sceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool World::loadScene(std::string_view name) {
  int i = sceneIndex(name);
  if (i < 0) {
    log_.warn("No scene named \"" + std::string(name) + "\" in the build list");
    return false;
  }
  return loadScene(i);
}

bool World::loadScene(int index) {
  // A position outside the list is refused before staging is touched, so an earlier pending
  // request survives.
  if (index < 0 || static_cast<std::size_t>(index) >= build_.size()) {
    log_.warn("No scene at build position " + std::to_string(index) + " (the build list has " +
              std::to_string(build_.size()) + ")");
    return false;
  }
  // A second request in the same frame replaces the first.
  for (auto& o : staged_) releaseHandles(*o);
  // The handles were released first, so none is left pointing at an object freed here.
  staged_.clear();
  SceneBuilder b(*this, build_[static_cast<std::size_t>(index)].file);
  if (!b.buildScene()) {
    reportContentProblem(b.problem(), b.error());
    // The earlier request's objects have been cleared from staging, so that request is cancelled
    // too.
    pendingScene_ = -1;
    return false;
  }
  // The scene is now built but dormant in staging; applyPendingLoad makes the switch.
  pendingScene_ = index;
  return true;
}

// Requires a pending scene, as the index is used on build_ unchecked. The old scene is torn down
// in full before the staged objects are adopted and woken.
void World::applyPendingLoad() {
  int index = pendingScene_;
  pendingScene_ = -1;
  sceneUnloading.emit();
  // Tear down every object that does not survive loads, roots first.
  std::vector<GameObject*> doomed;
  for (auto& o : objects_)
    if (!o->parent_ && !o->persistent_) doomed.push_back(o.get());
  for (GameObject* o : doomed) destroyNow(*o);
  // Drops requests whose object went with the old scene and keeps those for persistent objects.
  std::erase_if(destroyQueue_, [](const Ref<GameObject>& r) { return !r; });

  // Set ahead of adopt, which stamps the active scene on each incoming object.
  activeScene_ = index;
  activeSceneName_ = build_[static_cast<std::size_t>(index)].name;
  activeSceneFile_ = build_[static_cast<std::size_t>(index)].file;
  time_.levelLoadTime = time_.time;
  ++loadsCompleted_;

  std::vector<std::unique_ptr<GameObject>> incoming = std::move(staged_);
  staged_.clear();
  std::vector<GameObject*> newRoots;
  for (auto& o : incoming) {
    // Noted before the move, after which o is empty.
    if (!o->parent_) newRoots.push_back(o.get());
    adopt(std::move(o));
  }
  // The components of all new roots go into one batch, so wake runs every awake in the scene
  // before the first enable, across roots as well.
  std::vector<Component*> comps;
  for (GameObject* r : newRoots) {
    r->refreshActive(true);
    collect(*r, comps, true);
  }
  wake(comps);
}

}  // namespace sl
