#pragma once
/// Timed sequences: resumable operations (C++20 coroutines) that the engine resumes on later
/// frames. A component starts one with Component::startSequence; the first step runs inside
/// that call, before the caller's next statement.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sl {

/// What a suspended sequence waits for.
struct WaitRequest {
  enum class Kind : uint8_t { None, Frame, GameSeconds, RealSeconds };
  Kind kind = Kind::None;
  double seconds = 0;
};

/// Coroutine return type of every timed sequence: `Sequence run() { co_await waitSeconds(1); }`.
class Sequence {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Suspended at birth so that the scheduler owns the first step as well.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

/// Awaitable that records a wait request in the running sequence's promise.
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = request; }
  void await_resume() const noexcept {}
};

/// Waits `s` seconds of game time (held while the time scale is 0). A wait shorter than a frame
/// ends on the next frame.
inline WaitAwaiter waitSeconds(double s) {
  return {{WaitRequest::Kind::GameSeconds, s}};
}
/// Waits `s` seconds of real time, whatever the time scale.
inline WaitAwaiter waitRealSeconds(double s) {
  return {{WaitRequest::Kind::RealSeconds, s}};
}
/// Waits until the next frame.
inline WaitAwaiter nextFrame() {
  return {{WaitRequest::Kind::Frame, 0}};
}

}  // namespace sl
