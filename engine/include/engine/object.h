#pragma once
/// Scene objects: name, tag, layer, activation, hierarchy, transform and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class World;

enum class Space { Self, World };

class GameObject : public Handled {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  World& world() const { return *world_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  /// The tag text ("Untagged" when none was given).
  const std::string& tag() const;
  bool compareTag(std::string_view t) const;
  void setTag(std::string_view t);
  int tagId() const { return tag_; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  /// Active only when it and every ancestor are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides the object; enable and disable hooks run for the subtree that changes.
  void setActive(bool a);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  /// Child i in order, or null.
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  /// Moves under `p` (null: a scene root). With `keepWorld` the world pose stays as it was.
  void setParent(GameObject* p, bool keepWorld = true);
  /// Makes this a scene root, keeping its world pose.
  void detach() { setParent(nullptr, true); }
  /// Descendant by a path of child names ("Arm/Hand"), or null.
  GameObject* find(std::string_view path) const;
  /// The path of names from its scene root ("Root/Arm/Hand").
  std::string path() const;
  GameObject* root();
  /// Grows at every transform or parent change anywhere in the tree; only a root's counts.
  uint64_t treeVersion() const { return treeVersion_; }
  /// Asks to be listed in World::takeMoved whenever this object's world pose may have changed
  /// (its own transform, an ancestor's, or its parent). Counted: every watchPose(true) is
  /// matched by a watchPose(false).
  void watchPose(bool on);

  // Transform. Local values are relative to the parent.
  const Vec3& localPosition() const { return localPos_; }
  void setLocalPosition(const Vec3& p) {
    localPos_ = p;
    touchTree();
  }
  const Quat& localRotation() const { return localRot_; }
  void setLocalRotation(const Quat& q) {
    localRot_ = q.normalized();
    touchTree();
  }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    touchTree();
  }
  Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
  void setLocalEulerAngles(const Vec3& e) {
    localRot_ = Quat::euler(e);
    touchTree();
  }

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const;
  void setPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  /// Point from local space to world space.
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  void translate(const Vec3& d, Space s = Space::Self);
  /// Rotates by Euler degrees about local (Self) or world axes.
  void rotate(const Vec3& eulerDegrees, Space s = Space::Self);
  /// Turns the forward axis toward `target`.
  void lookAt(const Vec3& target, const Vec3& up = Vec3::up());

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  /// First T on this object or a descendant (active descendants only unless asked).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (T* t = getComponent<T>()) return t;
    for (GameObject* ch : children_) {
      if (!includeInactive && !ch->activeInHierarchy()) continue;
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  /// The first component registered as `t`, or null.
  Component* getComponent(const TypeInfo& t) const;
  /// Adds a component of registered type T; it wakes at once when the object is active.
  template <class T>
  T& addComponent();
  Component& addComponent(const TypeInfo& t);

  /// True once destroy was asked for; it goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }
  /// True for prefab templates, which never run.
  bool isTemplate() const { return isTemplate_; }
  /// Survives scene loads.
  bool persistent() const { return persistent_; }

 private:
  friend class World;
  friend class SceneBuilder;
  explicit GameObject(World& w, std::string name);
  void refreshActive(bool parentActive);
  /// Marks a transform or parent change: whoever cached poses of this tree looks again, and the
  /// world poses cached in this subtree are dropped.
  void touchTree();
  /// Drops the cached world poses of this subtree and lists its watched objects as moved.
  void invalidateSubtree(uint32_t epoch);
  /// True when a change here has nothing to tell this subtree: no cached pose in it, and no
  /// watcher in it that is not listed as moved already.
  bool quietFor(uint32_t epoch) const {
    return cacheFree_ && (watchersBelow_ == 0 || listedMark_ == epoch);
  }
  /// This object now holds a cached pose: a later change of it or an ancestor must walk down to
  /// it again.
  void noteCached() const;
  /// Adds `d` to the watcher counts of this object and its ancestors.
  void addWatchersBelow(int d);
  World* world_;
  std::string name_;
  int tag_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool isTemplate_ = false;
  bool staged_ = false;  ///< built by a load that has not taken effect yet
  bool persistent_ = false;
  int scene_ = -1;        ///< build position of the scene that owns it
  std::size_t slot_ = 0;  ///< index in the world's object list
  GameObject* parent_ = nullptr;
  uint64_t treeVersion_ = 0;
  // World pose cache. Each value is what the walk up the chain would compute, kept until this
  // object or an ancestor changes; reading them every frame is the common case.
  enum : uint8_t { kPosCached = 1, kRotCached = 2, kScaleCached = 4 };
  mutable uint8_t cached_ = 0;
  /// No cached pose anywhere in this subtree (true of every descendant when true here).
  mutable bool cacheFree_ = true;
  /// Pose watchers on this object (colliders that are told when it moves; World::takeMoved),
  /// and in its whole subtree.
  uint32_t watchers_ = 0;
  uint32_t watchersBelow_ = 0;
  /// Equal to the world's pose epoch once this object is listed as moved in that epoch.
  uint32_t movedMark_ = 0;
  /// Equal to the world's pose epoch once every watcher of this subtree is listed in it.
  uint32_t listedMark_ = 0;
  mutable Vec3 worldPos_;
  mutable Quat worldRot_;
  mutable Vec3 worldScale_;
  std::vector<GameObject*> children_;
  Vec3 localPos_;
  Quat localRot_;
  Vec3 localScale_ = Vec3::one();
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sl
