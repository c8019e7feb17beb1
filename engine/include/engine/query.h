#pragma once
/// A hook that asks instead of tells: one provider answers a typed question for as long as it
/// lives, and anyone holding the query may ask. The framework asks (its roster of weapons, for
/// example); the game's component that has the answer provides it.
///
/// Rules:
/// - One provider at a time: the newest answers. A second live provider is content's doing (a
///   prefab with a player placed beside a scene's own player), so it takes over rather than
///   stopping the game; when it goes, the query has no answer until someone provides again.
/// - A provider is tied to an owner (a component or an object) and answers until the owner is
///   destroyed or withdraws; from then on the query has no answer.
/// - With no provider, asking returns a value-initialised R (null for a pointer).
/// - Providing may allocate (once, when a scene starts); asking never does.

#include <cassert>
#include <functional>
#include <utility>

#include "engine/handle.h"

namespace sl {

template <class Sig>
class Query;

template <class R, class... A>
class Query<R(A...)> {
 public:
  using Fn = std::function<R(A...)>;

  Query() = default;
  /// Like a signal, a query is a place: a copy starts with no provider.
  Query(const Query&) {}
  Query& operator=(const Query&) { return *this; }

  /// Makes `fn` the answer for as long as `owner` lives, in place of any answer before it.
  void provide(const Handled& owner, Fn fn) {
    assert(owner.registered() && "a query provider must be a live object or component");
    owner_.reset(const_cast<Handled*>(&owner));
    fn_ = std::move(fn);
  }
  /// Ends the answer of `owner`; a query provided by someone else is left alone.
  void withdraw(const Handled& owner) {
    if (owner_.get() != &owner) return;
    owner_.reset();
    fn_ = nullptr;
  }
  /// True while a provider lives.
  bool provided() const { return fn_ && owner_; }
  /// The provider's answer, or R{} when there is none.
  R operator()(A... a) const {
    if (!provided()) return R{};
    return fn_(a...);
  }

 private:
  Ref<Handled> owner_;
  Fn fn_;
};

}  // namespace sl
