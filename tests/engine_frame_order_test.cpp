// requires: sl_physics
// The order of the phases of a frame, pinned: the world's own phase marks and what components,
// a world system, physics contacts, delayed calls and sequences see, on one timeline. Any two
// phases that swap change the timeline.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/signal.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// The timeline of one test: phase marks as "[Phase]", the rest as what happened.
std::vector<std::string>& timeline() {
  static std::vector<std::string> t;
  return t;
}

class PhaseLog : public FrameObserver {
 public:
  void enterPhase(FramePhase p) override {
    timeline().push_back(std::string("[") + framePhaseName(p) + "]");
  }
};

/// Writes down each of its hooks. "Probe" also asks for a delayed call and queues a deferred
/// emission in every update, keeps a sequence that wakes every frame, and in its third update
/// destroys "Victim" and asks for the next scene.
class Recorder : public Component {
 public:
  void awake() override { note("awake"); }
  void start() override {
    note("start");
    if (!isProbe()) return;
    startSequence(everyFrame(), "everyFrame");
    reported_.connect(*this, [this] { note("deferred"); });
  }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override {
    note("update");
    if (!isProbe()) return;
    ++updates_;
    invoke("Delayed", 0);
    reported_.emitDeferred(world().deferredEmissions());
    if (updates_ == 3) {
      if (GameObject* v = world().find("Victim")) world().destroy(*v);
      world().loadScene(1);
    }
  }
  void lateUpdate() override { note("lateUpdate"); }
  void onTriggerEnter(Collider& other) override { note("trigger " + other.gameObject().name()); }
  void onDestroy() override { note("destroy"); }

  static void describe(TypeBuilder<Recorder>& t) {
    t.op("Delayed", [](Recorder& r) { r.note("delayed"); });
  }

 private:
  bool isProbe() const { return gameObject().name() == "Probe"; }
  void note(const std::string& what) { timeline().push_back(gameObject().name() + " " + what); }
  Sequence everyFrame() {
    for (;;) {
      co_await nextFrame();
      note("sequence");
    }
  }
  int updates_ = 0;
  Signal<void(), Recorder> reported_;
};

/// A world system: where the fixed steps and the following of transforms reach systems.
class SystemLog : public WorldSystem {
 public:
  void fixedStep(float) override { timeline().push_back("system fixedStep"); }
  void afterUpdate() override { timeline().push_back("system afterUpdate"); }
};

class FrameOrder : public ::testing::Test, public WorldFixture {
 public:
  void SetUp() override {
    timeline().clear();
    registerPhysicsTypes(registry);
    registry.add<Recorder>("Recorder");
    // Probe is a trigger touching the Wall, so the first physics step reports a contact.
    writeScenes({{"first", R"({"objects": [
                   {"name": "Probe", "components": [
                     {"type": "Recorder"},
                     {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}]},
                   {"name": "Wall", "position": [0.5, 0, 0], "components": [
                     {"type": "BoxCollider", "size": [1, 1, 1]}]},
                   {"name": "Victim", "components": [{"type": "Recorder"}]}]})"},
                 {"next", R"({"objects": [{"name": "Next", "components": [
                   {"type": "Recorder"}]}]})"}});
    make();
    physics = std::make_unique<PhysicsWorld>(*world);
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
    world->addSystem(&system);
    // One fixed step per frame: each frame shows the fixed phases once.
    world->setFixedDeltaTime(kDt);
    world->setFrameObserver(&phases);
  }
  void TearDown() override {
    world->setFrameObserver(nullptr);
    world.reset();
    physics.reset();
  }

  /// The timeline of the next frame.
  std::vector<std::string> frame() {
    timeline().clear();
    world->step(kDt);
    return timeline();
  }

  static constexpr float kDt = 0.02f;
  PhaseLog phases;
  SystemLog system;
  std::unique_ptr<PhysicsWorld> physics;
};

using Timeline = std::vector<std::string>;

std::string show(const Timeline& t) {
  std::string out;
  for (const std::string& s : t) out += "  " + s + "\n";
  return out;
}

TEST_F(FrameOrder, EveryPhaseRunsInItsPlaceAndComponentsSeeThatOrder) {
  ASSERT_TRUE(world->loadScene("first"));

  // The first frame: the load asked for before it, a fixed step before anything started (the
  // contact reaches the unstarted probe), then the starts and the first updates.
  const Timeline first = {
      "[LoadBetweenFrames]",
      "Probe awake",
      "Victim awake",
      "[Time]",
      "[FixedUpdates]",
      "[FixedSystems]",
      "Probe trigger Wall",
      "system fixedStep",
      "[Starts]",
      "Probe start",
      "Victim start",
      "[DeferredEmissions]",
      "[Updates]",
      "Probe update",
      "Victim update",
      "[AfterUpdate]",
      "system afterUpdate",
      "[DelayedCalls]",
      "Probe delayed",
      "[Sequences]",
      "[LateUpdates]",
      "Probe lateUpdate",
      "Victim lateUpdate",
      "[Destruction]",
      "[LoadDuringFrame]",
  };
  Timeline got = frame();
  EXPECT_EQ(got, first) << show(got);

  // A running frame: fixed updates before physics, delayed calls and then sequences between
  // the updates and the late updates.
  const Timeline second = {
      "[LoadBetweenFrames]", "[Time]",
      "[FixedUpdates]",      "Probe fixedUpdate",
      "Victim fixedUpdate",  "[FixedSystems]",
      "system fixedStep",    "[Starts]",
      "[DeferredEmissions]", "Probe deferred",
      "[Updates]",           "Probe update",
      "Victim update",       "[AfterUpdate]",
      "system afterUpdate",  "[DelayedCalls]",
      "Probe delayed",       "[Sequences]",
      "Probe sequence",      "[LateUpdates]",
      "Probe lateUpdate",    "Victim lateUpdate",
      "[Destruction]",       "[LoadDuringFrame]",
  };
  got = frame();
  EXPECT_EQ(got, second) << show(got);

  // What an update destroyed goes at the end of the frame, and then a load asked for during
  // the frame takes effect: the old scene is torn down and the new one wakes.
  const Timeline third = {
      "[LoadBetweenFrames]", "[Time]",
      "[FixedUpdates]",      "Probe fixedUpdate",
      "Victim fixedUpdate",  "[FixedSystems]",
      "system fixedStep",    "[Starts]",
      "[DeferredEmissions]", "Probe deferred",
      "[Updates]",           "Probe update",
      "Victim update",       "[AfterUpdate]",
      "system afterUpdate",  "[DelayedCalls]",
      "Probe delayed",       "[Sequences]",
      "Probe sequence",      "[LateUpdates]",
      "Probe lateUpdate",    "Victim lateUpdate",
      "[Destruction]",       "Victim destroy",
      "[LoadDuringFrame]",   "Probe destroy",
      "Next awake",
  };
  got = frame();
  EXPECT_EQ(got, third) << show(got);
  EXPECT_EQ(world->activeSceneName(), "next");
}

}  // namespace
}  // namespace sl::test
