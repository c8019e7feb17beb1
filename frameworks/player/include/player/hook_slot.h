#pragma once
/// One attach point of a framework hook: a function the game attaches, optionally tied to the
/// lifetime of the component that attached it.

#include <functional>
#include <utility>

#include "engine/component.h"
#include "engine/handle.h"

namespace sl {

template <class Sig>
class HookSlot;

/// Calls go to the attached function; with nothing attached (or its owner gone) a call does
/// nothing and returns a value-initialised result.
template <class R, class... A>
class HookSlot<R(A...)> {
 public:
  /// Attaches `fn`, replacing what was attached. With an `owner` the slot goes quiet once that
  /// component is destroyed, so a scene's controller cannot be called after its scene ended.
  void attach(std::function<R(A...)> fn, Component* owner = nullptr) {
    fn_ = std::move(fn);
    owner_.reset(owner);
    owned_ = owner != nullptr;
  }
  /// Removes the attached function.
  void detach() {
    fn_ = nullptr;
    owner_.reset();
    owned_ = false;
  }
  /// True when a call would reach an attached function.
  bool attached() const { return fn_ && (!owned_ || owner_); }
  /// Calls the attached function, or returns R() when nothing is attached.
  R operator()(A... a) const {
    if (!attached()) return R();
    return fn_(a...);
  }

 private:
  std::function<R(A...)> fn_;
  Ref<Component> owner_;
  bool owned_ = false;
};

}  // namespace sl
