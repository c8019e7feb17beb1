/*
 * Runs delayed component calls and coroutine sequences by comparing stored due times with the
 * shared clock in time_. Calls wait in two queues sorted by due time, one for game time and one
 * for real time, and take their numbers from one counter so that ties keep scheduling order. A
 * sequence runs its first step inside start and is then resumed by runSequences in later frames.
 * Stopping a sequence only marks it; compact destroys marked ones once no step is on the stack.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace sl {

Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}

// Handles taken from a Sequence in start are owned by running_, so those still there are destroyed
// here.
Scheduler::~Scheduler() {
  for (Running& r : running_)
    if (r.h) r.h.destroy();
}

void Scheduler::reserve(std::size_t calls, std::size_t sequences) {
  calls_.reserve(calls);
  realCalls_.reserve(calls);
  running_.reserve(sequences);
}

// A negative delay counts as zero. Even then the call waits for runDelayedCalls and does not run
// inside invoke.
void Scheduler::invoke(Component& c, int op, double delay) {
  schedule(calls_, Call{Ref<Component>(&c), &c, op, nullptr, time_.time + std::max(0.0, delay),
                        nextSeq_++});
}

// Stores op -1, which marks the call as a member call and never equals an operation index of zero
// or more.
void Scheduler::invoke(Component& c, Member fn, double delay, Clock clock) {
  const bool real = clock == Clock::Real;
  const double now = real ? time_.realTime : time_.time;
  schedule(real ? realCalls_ : calls_,
           Call{Ref<Component>(&c), &c, -1, fn, now + std::max(0.0, delay), nextSeq_++});
}

// Keeps the queue sorted by due, then seq. With entries due 1.0 (seq 4) and 2.0 (seq 5), a new one
// due 1.0 (seq 7) goes between them.
void Scheduler::schedule(std::vector<Call>& queue, Call call) {
  auto it = std::upper_bound(queue.begin(), queue.end(), call, [](const Call& a, const Call& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  queue.insert(it, call);
}

// A negative op removes all calls of the component from both queues, member calls included.
void Scheduler::cancel(const Component& c, int op) {
  for (auto* q : {&calls_, &realCalls_})
    std::erase_if(*q, [&](const Call& k) { return k.owner == &c && (op < 0 || k.op == op); });
}

void Scheduler::cancel(const Component& c, Member fn) {
  for (auto* q : {&calls_, &realCalls_})
    std::erase_if(*q, [&](const Call& k) { return k.owner == &c && k.member == fn; });
}

// A call leaves its queue before it runs, so it does not see itself as pending unless it was
// scheduled again.
bool Scheduler::pending(const Component& c, int op) const {
  for (auto* q : {&calls_, &realCalls_})
    if (std::any_of(q->begin(), q->end(),
                    [&](const Call& k) { return k.owner == &c && (op < 0 || k.op == op); }))
      return true;
  return false;
}

bool Scheduler::pending(const Component& c, Member fn) const {
  for (auto* q : {&calls_, &realCalls_})
    if (std::any_of(q->begin(), q->end(),
                    [&](const Call& k) { return k.owner == &c && k.member == fn; }))
      return true;
  return false;
}

void Scheduler::runDelayedCalls() {
  // Both queues share this limit, so a call scheduled during the pass waits for the next one, even
  // with zero delay and on the other clock. Without it, a call that reschedules itself at zero
  // delay would loop forever.
  const uint64_t limit = nextSeq_;
  runDue(calls_, time_.time, limit);
  runDue(realCalls_, time_.realTime, limit);
}

void Scheduler::runDue(std::vector<Call>& queue, double now, uint64_t limit) {
  for (;;) {
    // The scan restarts at the front after each call, since that call may have inserted or
    // cancelled entries.
    std::size_t i = 0;
    for (; i < queue.size(); ++i) {
      if (queue[i].due > now) {
        // The queue is sorted, so nothing further on is due either.
        i = queue.size();
        break;
      }
      if (queue[i].seq < limit) break;
    }
    if (i >= queue.size()) return;
    // Copied and erased before it runs, as the call may change the queue and move its entries.
    Call call = queue[i];
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    Component* c = call.target.get();
    if (!c) continue;  // its object is gone
    if (call.member) {
      (c->*call.member)();
    } else {
      const OpInfo& op = c->type().ops[static_cast<std::size_t>(call.op)];
      op.call(*c, Arg{});
    }
  }
}

// An invalid sequence is ignored. Otherwise the first step, up to its first suspension, runs
// before start returns.
void Scheduler::start(Component& c, Sequence s, std::string_view name) {
  if (!s.valid()) return;
  running_.push_back(Running{s.release(), Ref<Component>(&c), &c, std::string(name),
                             WaitRequest::Kind::None, 0, 0, false});
  resume(running_.size() - 1);
}

// Turns the wait request left by the last step into a due time on its own clock: at game time 3.0,
// a wait of 0.5 gives 3.5.
void Scheduler::arm(Running& r) {
  WaitRequest& w = r.h.promise().wait;
  r.kind = w.kind;
  r.frame = time_.frameCount;
  switch (w.kind) {
    case WaitRequest::Kind::GameSeconds:
      r.due = time_.time + w.seconds;
      break;
    case WaitRequest::Kind::RealSeconds:
      r.due = time_.realTime + w.seconds;
      break;
    default:
      r.due = 0;
      break;
  }
  // Cleared so that the next suspension does not pick up this request again.
  w = {};
}

bool Scheduler::resume(std::size_t i) {
  Sequence::Handle h = running_[i].h;
  // While depth_ is above zero compact does nothing, so a step that stops its own sequence neither
  // destroys the frame it runs in nor shifts the indexes.
  ++depth_;
  h.resume();
  --depth_;
  // The vector may have grown during the step: index again.
  Running& r = running_[i];
  if (h.done() || r.stopped) {
    // The stored exception is rethrown only to read its message; it ends in the log and does not
    // reach the caller.
    if (auto err = h.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        log_.error(std::string("A sequence of ") + r.owner->type().name + " failed: " + e.what());
      } catch (...) {
        log_.error(std::string("A sequence of ") + r.owner->type().name + " failed");
      }
    }
    r.stopped = true;
    return false;
  }
  arm(r);
  return true;
}

void Scheduler::runSequences() {
  // Sequences started during the pass lie beyond n and are left out, having already run their
  // first step.
  const std::size_t n = running_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Running& r = running_[i];
    if (r.stopped) continue;
    if (!r.target) {
      r.stopped = true;
      continue;
    }
    // Nothing resumes in the frame in which it suspended.
    if (r.frame >= time_.frameCount) continue;
    bool ready = false;
    switch (r.kind) {
      case WaitRequest::Kind::None:
      case WaitRequest::Kind::Frame:
        ready = true;
        break;
      case WaitRequest::Kind::GameSeconds:
        ready = time_.time >= r.due;
        break;
      case WaitRequest::Kind::RealSeconds:
        ready = time_.realTime >= r.due;
        break;
    }
    if (ready) resume(i);
  }
  compact();
}

void Scheduler::compact() {
  if (depth_ > 0) return;
  std::erase_if(running_, [](Running& r) {
    if (!r.stopped) return false;
    // The predicate is applied once per entry, so each handle is destroyed once, just before its
    // entry goes.
    r.h.destroy();
    return true;
  });
}

// With all set, name is ignored.
void Scheduler::stop(const Component& c, std::string_view name, bool all) {
  for (Running& r : running_)
    if (r.owner == &c && (all || r.name == name)) r.stopped = true;
  compact();
}

void Scheduler::drop(const Component& c) {
  cancel(c, -1);
  stop(c, {}, true);
}

// Stopped entries may linger until compact, so the vector's size would count too many.
std::size_t Scheduler::runningSequences() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const Running& r) { return !r.stopped; }));
}

}  // namespace sl
