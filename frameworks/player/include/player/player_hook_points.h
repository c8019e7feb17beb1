#pragma once
/// The framework's side of PlayerHooks: the one way its signals are fired. The framework's own
/// sources include this at their hook points; the game only subscribes, through PlayerHooks,
/// and never includes it (a test standing in for the framework may).

#include <utility>

#include "player/player_hooks.h"

namespace sl {

class PlayerHookPoints {
 public:
  /// Fires hook `s` of PlayerHooks now; a veto returns its combined answer.
  template <class S, class... A>
  static decltype(auto) fire(S& s, A&&... a) {
    return s.emit(std::forward<A>(a)...);
  }
};

}  // namespace sl
