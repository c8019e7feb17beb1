#pragma once
/// Base of every behaviour attached to a scene object, with the lifecycle hooks the engine calls.

#include <cassert>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/handle.h"
#include "engine/sequence.h"
#include "engine/time.h"

namespace sl {

class Collider;
class GameObject;
class World;
struct Time;
struct TypeInfo;
template <class T>
class TypeBuilder;

class Component : public Handled {
 public:
  Component() = default;
  /// Copies the enabled flag only; the copy gets its own identity and lifecycle.
  Component(const Component& o) : Handled(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *object_; }
  World& world() const;
  const Time& time() const;
  /// The registered type of this component.
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  /// Enables or disables the component; runs onEnable or onDisable when that changes whether
  /// it is active and enabled.
  void setEnabled(bool e);
  /// True when enabled and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle hooks. The engine calls them in the order its frame file documents.
  /// When the component comes to life (at load for active objects, otherwise on first
  /// activation), before anything else of its scene can read it.
  virtual void awake() {}
  virtual void onEnable() {}
  /// Once, before the first update, after every awake of its scene.
  virtual void start() {}
  virtual void update() {}
  /// After every update of the frame.
  virtual void lateUpdate() {}
  /// Once per fixed step, before physics.
  virtual void fixedUpdate() {}
  /// A trigger collider of this object or the other one began touching.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  /// A member of a component type that a delayed call can name.
  using Member = void (Component::*)();

  /// Calls member `fn` of this component after `delay` seconds of game time (of real time when
  /// `clock` says so). The call holds a handle: it is dropped when the component is destroyed,
  /// with its scene or alone. Several calls of one member may be pending.
  template <class T>
  void invoke(void (T::*fn)(), double delay, Clock clock = Clock::Game) {
    static_assert(std::is_base_of_v<Component, T>, "invoke names a member of a component type");
    assert(dynamic_cast<T*>(this) && "invoke(&T::member): this component is not a T");
    invokeMember(static_cast<Member>(fn), delay, clock);
  }
  /// Drops the pending calls of member `fn`.
  template <class T>
  void cancelInvoke(void (T::*fn)()) {
    cancelMember(static_cast<Member>(fn));
  }
  /// True while a call of member `fn` is pending.
  template <class T>
  bool isInvoking(void (T::*fn)()) const {
    return memberPending(static_cast<Member>(fn));
  }

  /// Schedules the operation named `op` after `delay` seconds of game time: the form for names
  /// that come from data (C++ names the member instead). Several calls of one name may be
  /// pending. An unknown name writes a log line and schedules nothing.
  bool invoke(std::string_view op, double delay);
  /// Drops the pending calls of `op` (every pending call, by name or member, when empty).
  void cancelInvoke(std::string_view op = {});
  bool isInvoking(std::string_view op) const;

  /// Starts a sequence; its first step runs before this returns. `name` lets stopSequences
  /// find it again.
  void startSequence(Sequence s, std::string_view name = {});
  /// Stops the running sequences started under `name`.
  void stopSequences(std::string_view name);
  /// Stops every running sequence of this component.
  void stopAllSequences();

  /// This component finds itself set up wrong: logs "<Type> on <path>: <what>" as a warning
  /// and reports it as a content problem of the running scene, blaming `field` (empty when no
  /// single field is to blame).
  void reportSetupProblem(std::string_view field, std::string_view what) const;

 private:
  void invokeMember(Member fn, double delay, Clock clock);
  void cancelMember(Member fn);
  bool memberPending(Member fn) const;

  friend class World;
  friend class GameObject;
  friend class SceneBuilder;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  uint64_t seq_ = 0;  ///< creation order, ties execution order
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  ///< onEnable ran and onDisable has not
  bool startQueued_ = false;
  bool destroyed_ = false;
};

}  // namespace sl
