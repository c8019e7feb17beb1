// One engine frame of a large scene: 1,000 objects, 200 updating components, 50 delayed calls
// pending (each re-arms itself when it fires) and 50 running sequences. Counts heap allocations
// per steady-state frame with a counting global allocator.

#include <benchmark/benchmark.h>

#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "support/alloc_counter.h"

namespace sl {
namespace {

class Spinner : public Component {
 public:
  float speed = 30;
  Ref<Text> label;
  int frames = 0;
  void update() override {
    gameObject().rotate({0, speed * time().deltaTime, 0});
    // The shown number changes on every update, so the label gets new text to set each frame.
    if (label) label->setInt(++frames);
  }
};

class Ticker : public Component {
 public:
  int fired = 0;
  // Keeps one call pending by arming the next as it fires. The delay cycles with the count: 0.051
  // s after the first firing, 0.056 after the sixth, 0.050 after the seventh.
  void Tick() {
    ++fired;
    invoke("Tick", 0.05 + 0.001 * (fired % 7));
  }
  // Never finishes, so the number of running sequences stays constant while measuring.
  Sequence loop() {
    for (;;) {
      co_await nextFrame();
      co_await waitSeconds(0.03);
    }
  }
};

// Objects 0 to 199 get a Spinner, 200 to 249 a Ticker and the other 750 only a renderer. Every
// tenth one is tagged Flesh, 100 in all.
void buildScene(World& w) {
  GameObject& canvas = w.createObject("Canvas");
  canvas.addComponent<Canvas>();
  Text& label = w.createObject("Label", &canvas).addComponent<Text>();
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = w.createObject("Obj" + std::to_string(i));
    o.setTag(i % 10 == 0 ? "Flesh" : "Untagged");
    if (i < 200) {
      auto& s = o.addComponent<Spinner>();
      s.label = &label;
    } else if (i < 250) {
      auto& t = o.addComponent<Ticker>();
      // Staggers the first calls from 0 s for object 200 to 0.49 s for object 249, well within the
      // two seconds of warm-up.
      t.invoke("Tick", 0.01 * (i - 200));
      t.startSequence(t.loop(), "loop");
    } else {
      o.addComponent<MeshRenderer>();
    }
  }
}

void BM_EngineFrame(benchmark::State& state) {
  TypeRegistry reg;
  registerEngineTypes(reg);
  reg.add<Spinner>("Spinner").field("speed", &Spinner::speed).field("label", &Spinner::label);
  reg.add<Ticker>("Ticker").op("Tick", &Ticker::Tick);
  Log log;
  World w(reg, log, ".");
  w.scheduler().reserve(64, 64);
  buildScene(w);
  std::vector<GameObject*> flesh;
  // Twice the 100 tagged objects, and declared outside the loop so that its buffer can be reused
  // from frame to frame.
  flesh.reserve(200);
  // Warm up: starts run, queues reach their steady sizes.
  for (int i = 0; i < 120; ++i) w.step(1.0 / 60.0);

  std::size_t allocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    // The count spans both the step and the tag lookup.
    std::size_t before = bench::allocationCount();
    w.step(1.0 / 60.0);
    w.findAllWithTag("Flesh", flesh);
    benchmark::DoNotOptimize(flesh.data());
    allocs += bench::allocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["pending_calls"] = static_cast<double>(w.scheduler().pendingCalls());
  state.counters["running_sequences"] = static_cast<double>(w.scheduler().runningSequences());
  state.counters["updating"] = static_cast<double>(w.updatingComponents());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sl
