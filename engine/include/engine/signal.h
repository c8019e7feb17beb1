#pragma once
/// The one event layer: a typed signal with many subscribers, fired only by its owner.
/// Frameworks fire signals at their hook points, buttons fire one per click, the world one per
/// scene change, the ad layers one per ad event; the game subscribes.
///
/// Rules every signal keeps:
/// - Publishing and connecting are apart: `Signal<Sig, Owner>` lets anyone connect, and only
///   `Owner` (a friend: the class holding the signal, or a framework's hook-point class) fire.
///   A subscriber holding the signal cannot fire it.
/// - Delivery order is subscription order.
/// - A subscription tied to an owner (a component or an object) ends when the owner is
///   destroyed: from then on it is never called, even inside an emission already running.
/// - A subscriber added during an emission is first called by the next emission; one removed
///   during an emission is not called again, not even later in the same emission.
/// - A signal with a bool result combines by "any": it returns true when at least one
///   subscriber returned true (every subscriber is still called). With no subscriber it
///   returns false. Other result types are not supported: a hook that needs a value back says
///   how it combines, and today that is only the veto.
/// - A deferred emission (`emitDeferred`) is queued in the world's DeferredEmissions and
///   delivered once, at the frame's deferred-emission phase (world_frame.cpp), in the first
///   frame that begins after it was queued: what a frame queues is heard in the next one.
///   Its arguments are held until then: components and objects as handles (an emission whose
///   component or object was destroyed is dropped), everything else by value.
/// - Connecting may allocate (once, when a scene starts), and so may the first deferred emission
///   of a signal; firing and deferred firing in a steady scene never do.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/handle.h"

namespace sl {

struct Time;

/// Names one subscription of one signal, for disconnect(). Zero names nothing.
struct Connection {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {

/// One signal's queue of deferred emissions, as the world's DeferredEmissions sees it.
class DeferredSource {
 public:
  virtual ~DeferredSource() = default;
  /// Delivers (or drops, when cancelled or its handles died) the oldest queued emission.
  virtual void deliverOldest() = 0;
  /// The world's queue is going away: every queued emission is dropped unheard and the source
  /// forgets the queue.
  virtual void detach() = 0;
};

}  // namespace detail

/// Where deferred emissions wait for their phase of the frame. The world owns one and delivers
/// it once a frame (world_frame.cpp); emissions keep the order in which they were queued,
/// across signals.
class DeferredEmissions {
 public:
  explicit DeferredEmissions(const Time& time) : time_(time) {}
  ~DeferredEmissions();
  DeferredEmissions(const DeferredEmissions&) = delete;
  DeferredEmissions& operator=(const DeferredEmissions&) = delete;

  /// Delivers every emission queued before the current frame began, oldest first. What those
  /// deliveries queue waits for the next frame.
  void deliver();
  /// Emissions waiting for their phase.
  std::size_t pending() const;
  /// Capacity hint so that a steady scene never grows the queue.
  void reserve(std::size_t n) { tokens_.reserve(n); }

  /// For signals: queues one emission of `s` for the next frame's phase.
  void queue(detail::DeferredSource& s);
  /// For signals: `s` is going away; its queued emissions are forgotten.
  void forget(const detail::DeferredSource& s);

 private:
  struct Token {
    detail::DeferredSource* source;
    int64_t frame;  ///< frame count when queued: delivered in a later frame only
  };
  const Time& time_;
  std::vector<Token> tokens_;
};

template <class Sig, class Owner>
class Signal;

template <class R, class... A, class Owner>
class Signal<R(A...), Owner> {
  static_assert(std::is_void_v<R> || std::is_same_v<R, bool>,
                "signals return nothing, or bool combined by any-true");
  friend Owner;

 public:
  using Fn = std::function<R(A...)>;

  Signal() = default;
  /// A signal is a place, not a value: a copy (a component copied from a prefab) starts with
  /// no subscribers and nothing queued, and assigning leaves the subscribers where they are.
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }
  ~Signal() = default;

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
  /// Number of subscriptions that would be called now.
  std::size_t size() const {
    std::size_t n = 0;
    for (const Slot& s : slots_) n += s.callable() ? 1 : 0;
    return n + adds_.size();
  }
  bool empty() const { return size() == 0; }

 private:
  /// Calls every live subscriber in subscription order; see the combining rule above.
  R emit(A... a) {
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

  /// Queues an emission for the next frame's deferred phase of `q`, the queue of the world the
  /// signal serves (one world at a time).
  void emitDeferred(DeferredEmissions& q, A... a) {
    static_assert(std::is_void_v<R>, "a veto cannot be deferred: its answer is needed now");
    using Q = Queue<typename Held<A>::type...>;
    if (!deferred_) deferred_ = std::make_unique<Q>(*this);
    Q& queue = static_cast<Q&>(*deferred_);
    // A hook service may outlive one world and serve the next.
    assert((queue.world == &q || queue.world == nullptr || queue.head == queue.entries.size()) &&
           "a signal defers to one world's queue at a time");
    if (queue.world != &q) {
      if (queue.world) queue.world->forget(queue);
      queue.detach();
      queue.world = &q;
    }
    queue.push(a...);
  }
  /// Drops the queued emissions that carry `x` (a component or object) as an argument.
  void cancelDeferred(const Handled& x) {
    if (deferred_) deferred_->cancel(x);
  }

  /// How a deferred emission holds one argument until its phase.
  template <class T>
  struct Held {
    using Bare = std::remove_cvref_t<std::remove_pointer_t<std::remove_reference_t<T>>>;
    static constexpr bool handled = std::is_base_of_v<Handled, Bare>;
    static constexpr bool pointer = std::is_pointer_v<std::remove_reference_t<T>>;
    static_assert(!std::is_same_v<Bare, std::string_view> && !(pointer && !handled),
                  "a deferred argument must outlive the frame: pass a value, a component or an "
                  "object, not a view or a raw pointer");
    static_assert(!std::is_reference_v<T> || handled || std::is_const_v<std::remove_reference_t<T>>,
                  "a deferred emission cannot write back through a reference");
    struct ByHandle {
      Ref<Bare> ref;
      bool set = false;  ///< a null pointer argument stays null, and is no dead handle
    };
    using type = std::conditional_t<handled, ByHandle, std::remove_cvref_t<T>>;

    static type hold(T v) {
      if constexpr (!handled) {
        return type(v);
      } else if constexpr (pointer) {
        return ByHandle{Ref<Bare>(const_cast<Bare*>(v)), v != nullptr};
      } else {
        return ByHandle{Ref<Bare>(const_cast<Bare*>(&v)), true};
      }
    }
    /// False when a held component or object has been destroyed.
    static bool live(const type& h) {
      if constexpr (handled)
        return !h.set || h.ref;
      else
        return true;
    }
    static bool carries(const type& h, const Handled& x) {
      if constexpr (handled)
        return h.set && static_cast<const Handled*>(h.ref.get()) == &x;
      else
        return false;
    }
    static T give(type& h) {
      if constexpr (!handled)
        return static_cast<T>(h);
      else if constexpr (pointer)
        return h.ref.get();
      else
        return *h.ref.get();
    }
  };

  struct QueueBase : detail::DeferredSource {
    ~QueueBase() override {
      if (world) world->forget(*this);
    }
    virtual void cancel(const Handled& x) = 0;
    DeferredEmissions* world = nullptr;  ///< where its tokens wait; null while none does
  };

  template <class... H>
  struct Queue final : QueueBase {
    struct Entry {
      std::tuple<H...> args;
      bool cancelled = false;
    };
    explicit Queue(Signal& s) : signal(s) {}

    void push(A... a) {
      entries.push_back(Entry{std::tuple<H...>(Held<A>::hold(a)...)});
      this->world->queue(*this);
    }
    void deliverOldest() override {
      assert(head < entries.size());
      // Moved out first: a subscriber may queue again and grow the list.
      Entry e = std::move(entries[head]);
      if (++head == entries.size()) {
        entries.clear();
        head = 0;
        // Bound to a world only while something waits in it: a world may go (and the next
        // come) while the signal lives on.
        this->world = nullptr;
      }
      if (e.cancelled) return;
      deliver(e.args, std::index_sequence_for<A...>{});
    }
    void detach() override {
      entries.clear();
      head = 0;
      this->world = nullptr;
    }
    void cancel(const Handled& x) override {
      for (std::size_t i = head; i < entries.size(); ++i)
        if (carries(entries[i].args, x, std::index_sequence_for<A...>{}))
          entries[i].cancelled = true;
    }
    template <std::size_t... I>
    void deliver(std::tuple<H...>& args, std::index_sequence<I...>) {
      if (!(Held<A>::live(std::get<I>(args)) && ...)) return;
      signal.emit(Held<A>::give(std::get<I>(args))...);
    }
    template <std::size_t... I>
    static bool carries(const std::tuple<H...>& args, const Handled& x, std::index_sequence<I...>) {
      return (Held<A>::carries(std::get<I>(args), x) || ...);
    }

    Signal& signal;
    std::vector<Entry> entries;  ///< oldest at `head`; the world holds one token per entry
    std::size_t head = 0;
  };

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
  std::unique_ptr<QueueBase> deferred_;  ///< made by the first deferred emission
  uint32_t lastId_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace sl
