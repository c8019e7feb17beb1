#pragma once
/// The framework's side of SoldierHooks: the one way its signals are fired. The framework's own
/// sources include this at their hook points; the game only subscribes, through SoldierHooks,
/// and never includes it (a test standing in for the framework may).

#include <utility>

#include "engine/world.h"
#include "soldiers/soldier_hooks.h"

namespace sl {

class SoldierHookPoints {
 public:
  /// Fires hook `s` of SoldierHooks now.
  template <class S, class... A>
  static void fire(S& s, A&&... a) {
    s.emit(std::forward<A>(a)...);
  }
  /// Fires hook `s` at the next frame's deferred-emission phase of `w`.
  template <class S, class... A>
  static void fireDeferred(World& w, S& s, A&&... a) {
    s.emitDeferred(w.deferredEmissions(), std::forward<A>(a)...);
  }
  /// Drops the deferred firings of `s` that carry `x`.
  template <class S>
  static void cancelDeferred(S& s, const Handled& x) {
    s.cancelDeferred(x);
  }
};

}  // namespace sl
