#pragma once
/// Delayed calls (of an operation by name, or of a member) and running sequences. Both belong
/// to a component and end with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/sequence.h"
#include "engine/time.h"

namespace sl {

class Component;
class Log;

class Scheduler {
 public:
  Scheduler(const Time& time, Log& log);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// A member of a component type (Component::Member).
  using Member = void (Component::*)();

  /// Calls operation `op` of `c` after `delay` game seconds.
  void invoke(Component& c, int op, double delay);
  /// Calls member `fn` of `c` after `delay` seconds of `clock`.
  void invoke(Component& c, Member fn, double delay, Clock clock);
  /// Drops pending calls of `c` (of operation `op`, or every call, by name or member, when op
  /// is -1).
  void cancel(const Component& c, int op);
  /// Drops pending calls of member `fn` of `c`.
  void cancel(const Component& c, Member fn);
  bool pending(const Component& c, int op) const;
  bool pending(const Component& c, Member fn) const;

  /// Runs the first step of `s` now and keeps the rest for later frames.
  void start(Component& c, Sequence s, std::string_view name);
  /// Stops the sequences of `c` started under `name` (all of them when `all`).
  void stop(const Component& c, std::string_view name, bool all);
  /// Everything of `c` ends: its object was destroyed.
  void drop(const Component& c);

  /// Runs the delayed calls that are due: those in game time, then those in real time, each by
  /// due time then scheduling order. Calls scheduled during the pass wait for the next.
  void runDelayedCalls();
  /// Resumes the sequences whose wait is over.
  void runSequences();

  std::size_t pendingCalls() const { return calls_.size() + realCalls_.size(); }
  std::size_t runningSequences() const;
  /// Capacity hints so that a steady scene never grows the queues.
  void reserve(std::size_t calls, std::size_t sequences);

 private:
  struct Call {
    Ref<Component> target;
    const Component* owner;
    int op;         ///< registered operation, or -1 for a member
    Member member;  ///< the member, or null for an operation
    double due;
    uint64_t seq;
  };
  struct Running {
    Sequence::Handle h;
    Ref<Component> target;
    const Component* owner;
    std::string name;
    WaitRequest::Kind kind;
    double due;
    int64_t frame;
    bool stopped;
  };
  void schedule(std::vector<Call>& queue, Call call);
  /// Runs the calls of `queue` due by `now` that were scheduled before the pass began.
  void runDue(std::vector<Call>& queue, double now, uint64_t limit);
  /// Resumes entry i once; false when it has ended.
  bool resume(std::size_t i);
  void arm(Running& r);
  void compact();

  const Time& time_;
  Log& log_;
  std::vector<Call> calls_;      ///< game time, sorted by due time then scheduling order
  std::vector<Call> realCalls_;  ///< real time, the same way
  std::vector<Running> running_;
  uint64_t nextSeq_ = 0;
  int depth_ = 0;  ///< nesting of resumes, so that entries are not erased under a running step
};

}  // namespace sl
