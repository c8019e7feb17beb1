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

Scheduler::~Scheduler() {
  for (Running& r : running_)
    if (r.h) r.h.destroy();
}

void Scheduler::reserve(std::size_t calls, std::size_t sequences) {
  calls_.reserve(calls);
  running_.reserve(sequences);
}

void Scheduler::invoke(Component& c, int op, double delay) {
  Call call{Ref<Component>(&c), &c, op, time_.time + std::max(0.0, delay), nextSeq_++};
  // Kept sorted by due time, then by scheduling order.
  auto it = std::upper_bound(calls_.begin(), calls_.end(), call, [](const Call& a, const Call& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  calls_.insert(it, call);
}

void Scheduler::cancel(const Component& c, int op) {
  std::erase_if(calls_, [&](const Call& k) { return k.owner == &c && (op < 0 || k.op == op); });
}

bool Scheduler::pending(const Component& c, int op) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& k) { return k.owner == &c && (op < 0 || k.op == op); });
}

void Scheduler::runDelayedCalls() {
  const uint64_t limit = nextSeq_;
  for (;;) {
    std::size_t i = 0;
    for (; i < calls_.size(); ++i) {
      if (calls_[i].due > time_.time) {
        i = calls_.size();
        break;
      }
      if (calls_[i].seq < limit) break;
    }
    if (i >= calls_.size()) return;
    Call call = calls_[i];
    calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(i));
    Component* c = call.target.get();
    if (!c) continue;  // its object is gone
    const OpInfo& op = c->type().ops[static_cast<std::size_t>(call.op)];
    op.call(*c, Arg{});
  }
}

void Scheduler::start(Component& c, Sequence s, std::string_view name) {
  if (!s.valid()) return;
  running_.push_back(Running{s.release(), Ref<Component>(&c), &c, std::string(name),
                             WaitRequest::Kind::None, 0, 0, false});
  resume(running_.size() - 1);
}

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
  w = {};
}

bool Scheduler::resume(std::size_t i) {
  Sequence::Handle h = running_[i].h;
  ++depth_;
  h.resume();
  --depth_;
  // The vector may have grown during the step: index again.
  Running& r = running_[i];
  if (h.done() || r.stopped) {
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
    r.h.destroy();
    return true;
  });
}

void Scheduler::stop(const Component& c, std::string_view name, bool all) {
  for (Running& r : running_)
    if (r.owner == &c && (all || r.name == name)) r.stopped = true;
  compact();
}

void Scheduler::drop(const Component& c) {
  cancel(c, -1);
  stop(c, {}, true);
}

std::size_t Scheduler::runningSequences() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const Running& r) { return !r.stopped; }));
}

}  // namespace sl
