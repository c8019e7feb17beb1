#pragma once
/// The one event layer: a typed signal with many subscribers. Frameworks fire signals at their
/// hook points, buttons fire one per click, the ad layers fire one per ad event; the game
/// subscribes.
///
/// Rules every signal keeps:
/// - Delivery order is subscription order.
/// - A subscription tied to an owner (a component or an object) ends when the owner is
///   destroyed: from then on it is never called, even inside an emission already running.
/// - A subscriber added during an emission is first called by the next emission; one removed
///   during an emission is not called again, not even later in the same emission.
/// - A signal with a bool result combines by "any": it returns true when at least one
///   subscriber returned true (every subscriber is still called). With no subscriber it
///   returns false. Other result types are not supported: a hook that needs a value back says
///   how it combines, and today that is only the veto.
/// - Connecting may allocate (once, when a scene starts); firing never does.

#include <cassert>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/handle.h"

namespace sl {

/// Names one subscription of one signal, for disconnect(). Zero names nothing.
struct Connection {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

template <class Sig>
class Signal;

template <class R, class... A>
class Signal<R(A...)> {
  static_assert(std::is_void_v<R> || std::is_same_v<R, bool>,
                "signals return nothing, or bool combined by any-true");

 public:
  using Fn = std::function<R(A...)>;

  Signal() = default;
  /// A signal is a place, not a value: a copy (a component copied from a prefab) starts with
  /// no subscribers, and assigning leaves the subscribers where they are.
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }

  /// Subscribes `fn` for as long as `owner` lives.
  Connection connect(const Handled& owner, Fn fn) {
    assert(owner.registered() && "a signal owner must be a live object or component");
    return add(Ref<Handled>(const_cast<Handled*>(&owner)), true, std::move(fn));
  }
  /// Subscribes `fn` until disconnect() (for subscribers that are not scene objects, such as
  /// an application-level reaction or a test).
  Connection connect(Fn fn) { return add({}, false, std::move(fn)); }
  /// Ends one subscription; unknown or ended connections are ignored.
  void disconnect(Connection c) {
    if (!c) return;
    for (Slot& s : slots_)
      if (s.id == c.id) s.id = 0;
    for (Slot& s : adds_)
      if (s.id == c.id) s.id = 0;
    dirty_ = true;
    if (depth_ == 0) compact();
  }
  /// Ends every subscription.
  void disconnectAll() {
    for (Slot& s : slots_) s.id = 0;
    adds_.clear();
    dirty_ = true;
    if (depth_ == 0) compact();
  }
  /// Number of subscriptions that would be called now.
  std::size_t size() const {
    std::size_t n = 0;
    for (const Slot& s : slots_) n += s.callable() ? 1 : 0;
    return n + adds_.size();
  }
  bool empty() const { return size() == 0; }

  /// Calls every live subscriber in subscription order; see the combining rule above.
  R operator()(A... a) {
    ++depth_;
    const std::size_t n = slots_.size();
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
      Slot& s = slots_[i];
      if (!s.callable()) {
        dirty_ = true;
        continue;
      }
      if constexpr (std::is_void_v<R>) {
        s.fn(a...);
      } else {
        // No short cut: every subscriber sees every event.
        if (s.fn(a...)) any = true;
      }
    }
    if (--depth_ == 0) settle();
    if constexpr (!std::is_void_v<R>) return any;
  }

 private:
  struct Slot {
    uint32_t id = 0;
    Ref<Handled> owner;
    bool owned = false;
    Fn fn;
    bool callable() const { return id != 0 && (!owned || owner); }
  };

  Connection add(Ref<Handled> owner, bool owned, Fn fn) {
    Slot s{++lastId_, std::move(owner), owned, std::move(fn)};
    if (lastId_ == 0) s.id = ++lastId_;  // skip 0 after a wrap
    const Connection c{s.id};
    // During an emission the list being walked must not move; new subscribers wait.
    if (depth_ > 0) {
      adds_.push_back(std::move(s));
    } else {
      if (dirty_) compact();
      slots_.push_back(std::move(s));
    }
    return c;
  }
  void settle() {
    if (dirty_) compact();
    for (Slot& s : adds_)
      if (s.id != 0) slots_.push_back(std::move(s));
    adds_.clear();
  }
  void compact() {
    std::erase_if(slots_, [](const Slot& s) { return !s.callable(); });
    dirty_ = false;
  }

  std::vector<Slot> slots_;
  std::vector<Slot> adds_;
  uint32_t lastId_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace sl
