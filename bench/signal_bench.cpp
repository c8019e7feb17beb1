// The event layer's firing costs: an emission to 50 subscribers tied to components, and a frame
// that delivers 20 deferred emissions carrying a component (as hit boxes report damage). Counts
// heap allocations per emission and per frame once the queues reached their steady sizes.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/signal.h"
#include "engine/world.h"
#include "support/alloc_counter.h"

namespace sl {
namespace {

class Listener : public Component {
 public:
  int heard = 0;
};

/// Owns the benchmark's signals, as a framework's hook points own theirs.
struct Hooks {
  Signal<void(Listener&, float), Hooks> hit;
  Signal<void(Listener&), Hooks> reported;
  void fire(Listener& l, float v) { hit.emit(l, v); }
  void defer(World& w, Listener& l) { reported.emitDeferred(w.deferredEmissions(), l); }
};

TypeRegistry& withTypes(TypeRegistry& reg) {
  registerEngineTypes(reg);
  reg.add<Listener>("Listener");
  return reg;
}

struct Setup {
  TypeRegistry reg;
  Log log;
  World w{withTypes(reg), log, "."};
  Hooks hooks;
  std::vector<Listener*> listeners;
  Setup() {
    for (int i = 0; i < 50; ++i) {
      auto& l = w.createObject("Listener").addComponent<Listener>();
      listeners.push_back(&l);
      hooks.hit.connect(l, [&l](Listener&, float v) { l.heard += v > 0 ? 1 : 0; });
      hooks.reported.connect(l, [&l](Listener&) { ++l.heard; });
    }
    w.step(1.0 / 60.0);
  }
};

void BM_SignalEmit(benchmark::State& state) {
  Setup s;
  std::size_t allocs = 0;
  long long n = 0;
  for (auto _ : state) {
    const std::size_t before = bench::allocationCount();
    s.hooks.fire(*s.listeners[static_cast<std::size_t>(n % 50)], 1);
    allocs += bench::allocationCount() - before;
    ++n;
  }
  state.counters["allocs_per_emit"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(n));
}
BENCHMARK(BM_SignalEmit);

void BM_DeferredFrame(benchmark::State& state) {
  Setup s;
  s.w.deferredEmissions().reserve(64);
  auto queueAndStep = [&] {
    for (int i = 0; i < 20; ++i) s.hooks.defer(s.w, *s.listeners[static_cast<std::size_t>(i)]);
    s.w.step(1.0 / 60.0);
  };
  for (int i = 0; i < 10; ++i) queueAndStep();  // the queues reach their steady sizes
  std::size_t allocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::allocationCount();
    queueAndStep();
    allocs += bench::allocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["heard"] = static_cast<double>(s.listeners[0]->heard);
}
BENCHMARK(BM_DeferredFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sl
