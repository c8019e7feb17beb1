// The event layer: owner-only firing, delivery order, subscriptions that end with their owner,
// changes to the subscriber list while a signal fires, the veto rule of bool signals, deferred
// emissions at their phase of the frame, the world's scene event, and the one-provider query.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/query.h"
#include "engine/signal.h"
#include "support/probe.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// Stands in for a class that owns its signals (a button, a framework's hook points).
struct Publisher {
  template <class S, class... A>
  static decltype(auto) fire(S& s, A&&... a) {
    return s.emit(std::forward<A>(a)...);
  }
  template <class S, class... A>
  static void defer(World& w, S& s, A&&... a) {
    s.emitDeferred(w.deferredEmissions(), std::forward<A>(a)...);
  }
  template <class S>
  static void cancel(S& s, const Handled& x) {
    s.cancelDeferred(x);
  }
};

template <class F>
using Pub = Signal<F, Publisher>;

// What a subscriber holding a signal can do: connect, never fire.
template <class S, class... A>
concept Fireable = requires(S& s, DeferredEmissions& q, A... a) {
  s.emit(a...);
}
|| requires(S& s, A... a) {
  s(a...);
}
|| requires(S& s, DeferredEmissions& q, A... a) {
  s.emitDeferred(q, a...);
}
|| requires(S& s, const Handled& h) {
  s.cancelDeferred(h);
};
template <class S>
concept Connectable = requires(S& s) {
  s.connect([](int) {});
};
struct OpenSignal {  // the checks above must be able to say yes
  void emit(int) {}
};
static_assert(Fireable<OpenSignal, int>);
static_assert(!Fireable<Pub<void(int)>, int>, "only the owner fires");
static_assert(!Fireable<Pub<bool(int)>, int>, "only the owner asks a veto");
static_assert(!Fireable<Signal<void(), World>>, "the world's scene event is the world's");
static_assert(Connectable<Pub<void(int)>>);

class Signals : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override {
    registerProbes(registry);
    writeScenes({{"s", R"({"objects": [{"name": "A"}, {"name": "B"}]})"}});
    make();
    ASSERT_TRUE(world->loadScene(0));
    frames(1);
    ProbeJournal::reset();
  }
  GameObject& obj(const char* name) { return *world->findByPath(name); }
  std::vector<std::string> heard;
};

TEST_F(Signals, DeliverInSubscriptionOrderAndEndWithTheirOwner) {
  Pub<void(int)> s;
  std::vector<int> values;
  s.connect(obj("A"), [&](int v) { heard.push_back("a"), values.push_back(v); });
  const Connection free = s.connect([&](int v) { heard.push_back("free"), values.push_back(v); });
  s.connect(obj("B"), [&](int v) { heard.push_back("b"), values.push_back(v); });
  Publisher::fire(s, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "free", "b"}));
  EXPECT_EQ(values, (std::vector<int>{1, 1, 1}));

  world->destroy(obj("A"));
  frames(1);
  s.disconnect(free);
  heard.clear();
  Publisher::fire(s, 2);
  EXPECT_EQ(heard, std::vector<std::string>{"b"});
  EXPECT_EQ(values.back(), 2);
  EXPECT_EQ(s.size(), 1u);
}

TEST_F(Signals, ChangesDuringAnEmissionFollowTheRules) {
  Pub<void()> s;
  Connection second;
  Connection late;
  s.connect([&] {
    heard.push_back("first");
    // Removed during the emission: not called later in it.
    s.disconnect(second);
    // Added during the emission: first called by the next one.
    if (!late) late = s.connect([&] { heard.push_back("late"); });
  });
  second = s.connect([&] { heard.push_back("second"); });
  s.connect([&] { heard.push_back("third"); });
  s.connect(obj("B"), [&] { heard.push_back("owned"); });
  Publisher::fire(s);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "owned"}));
  heard.clear();
  Publisher::fire(s);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "owned", "late"}));
}

TEST(SignalVeto, AnyTrueVetoesAndEverySubscriberStillHears) {
  Pub<bool(int)> s;
  EXPECT_FALSE(Publisher::fire(s, 0)) << "nobody subscribed: no veto";
  int calls = 0;
  s.connect([&](int v) { return ++calls, v > 5; });
  s.connect([&](int) { return ++calls, false; });
  EXPECT_FALSE(Publisher::fire(s, 1));
  EXPECT_TRUE(Publisher::fire(s, 9));
  EXPECT_EQ(calls, 4);
}

TEST_F(Signals, ACopiedSignalStartsEmptyWithNothingQueued) {
  Pub<void()> s;
  s.connect([&] { heard.push_back("x"); });
  Publisher::defer(*world, s);
  Pub<void()> copy(s);
  copy.connect([&] { heard.push_back("copy"); });
  Publisher::fire(copy);
  frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"copy", "x"}));
  EXPECT_EQ(s.size(), 1u);
}

// ---- deferred emissions

/// Runs a test's action once, from inside its next update.
class InUpdate : public Probe {
 public:
  std::function<void()> action;
  void update() override {
    Probe::update();
    if (!action) return;
    auto a = std::move(action);
    action = nullptr;
    a();
  }
};

TEST_F(Signals, DeferredEmissionsAreHeardOnceAtTheirPhaseOfTheNextFrame) {
  registry.add<InUpdate>("InUpdate").inherits<Probe>(registry);
  Pub<void(int)> s;
  auto& d = obj("A").addComponent<InUpdate>();
  d.logUpdates = true;
  frames(1);  // it starts
  std::vector<int64_t> frameHeard;
  s.connect([&](int v) {
    ProbeJournal::lines().push_back("heard" + std::to_string(v));
    frameHeard.push_back(world->time().frameCount);
    // Queued during the phase: waits for the next frame's.
    if (v == 1) Publisher::defer(*world, s, 3);
  });

  // Between frames: heard in the next frame, before its updates.
  ProbeJournal::reset();
  Publisher::defer(*world, s, 1);
  EXPECT_EQ(world->deferredEmissions().pending(), 1u);
  EXPECT_TRUE(ProbeJournal::lines().empty()) << "nothing inside the call";
  const int64_t f0 = world->time().frameCount;
  frames(1);
  EXPECT_EQ(ProbeJournal::joined(), "heard1 p.update p.late");

  // From an update: not in that frame, in the next one; the one queued by the delivery too.
  ProbeJournal::reset();
  d.action = [&] { Publisher::defer(*world, s, 2); };
  frames(1);
  EXPECT_EQ(ProbeJournal::joined(), "heard3 p.update p.late");
  ProbeJournal::reset();
  world->setTimeScale(0);  // frames, not game time
  frames(1);
  EXPECT_EQ(ProbeJournal::joined(), "heard2 p.update p.late");
  ProbeJournal::reset();
  frames(3);
  EXPECT_EQ(ProbeJournal::joined(), "p.update p.late p.update p.late p.update p.late")
      << "each emission is heard once";
  EXPECT_EQ(frameHeard, (std::vector<int64_t>{f0 + 1, f0 + 2, f0 + 3}));
  EXPECT_EQ(world->deferredEmissions().pending(), 0u);
}

TEST_F(Signals, DeferredEmissionsKeepTheirOrderAndTheSubscriberRules) {
  Pub<void(int)> one;
  Pub<void(int)> two;
  Connection late;
  one.connect([&](int v) {
    heard.push_back("one" + std::to_string(v));
    if (!late) late = one.connect([&](int w) { heard.push_back("late" + std::to_string(w)); });
  });
  two.connect([&](int v) { heard.push_back("two" + std::to_string(v)); });
  Publisher::defer(*world, one, 1);
  Publisher::defer(*world, two, 2);
  Publisher::defer(*world, one, 3);
  frames(1);
  // Queue order across signals; the subscriber added during the first delivery waits for the
  // next emission.
  EXPECT_EQ(heard, (std::vector<std::string>{"one1", "two2", "one3", "late3"}));
}

TEST_F(Signals, DeferredEmissionsHoldTheirArgumentsAndDropWhatDiedOrWasCancelled) {
  registry.add<InUpdate>("InUpdate").inherits<Probe>(registry);
  auto& runner = obj("A").addComponent<InUpdate>();
  frames(1);
  Pub<void(GameObject&, const std::string&)> s;
  Pub<void(GameObject*)> maybe;
  s.connect([&](GameObject& o, const std::string& why) { heard.push_back(o.name() + why); });
  maybe.connect([&](GameObject* o) { heard.push_back(o ? o->name() : "nobody"); });
  s.connect(obj("B"), [&](GameObject&, const std::string&) { heard.push_back("B heard"); });

  std::string text = "-held";
  Publisher::defer(*world, s, obj("A"), text);
  text = "changed";  // held by value
  Publisher::defer(*world, maybe, nullptr);
  Publisher::defer(*world, maybe, &obj("B"));
  frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"A-held", "B heard", "nobody", "B"}));

  // Queued in a frame whose end destroys: the dead object's emissions are dropped, the dead
  // owner's subscriber is not called, the cancelled emission is not heard.
  heard.clear();
  GameObject& c = world->createObject("C");
  GameObject& e = world->createObject("E");
  runner.action = [&] {
    Publisher::defer(*world, s, c, std::string("-gone"));
    Publisher::defer(*world, maybe, &c);
    Publisher::defer(*world, s, obj("A"), std::string("-cancelled"));
    Publisher::defer(*world, s, e, std::string("-kept"));
    Publisher::defer(*world, maybe, &obj("A"));
    world->destroy(c);
    world->destroy(obj("B"));
  };
  frames(1);
  Publisher::cancel(s, obj("A"));
  Publisher::defer(*world, maybe, &obj("A"));
  frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"E-kept", "A", "A"}))
      << "B's subscriber went with B; the cancel reached A's emissions of that signal only";
  EXPECT_EQ(world->deferredEmissions().pending(), 0u);
}

TEST_F(Signals, ASignalThatOutlivesItsWorldDropsWhatWasQueuedAndServesTheNext) {
  Pub<void(int)> s;
  int heardValue = 0;
  s.connect([&](int v) { heardValue = v; });
  Publisher::defer(*world, s, 1);
  world.reset();
  make();
  frames(1);
  EXPECT_EQ(heardValue, 0);
  Publisher::defer(*world, s, 2);
  frames(1);
  EXPECT_EQ(heardValue, 2);
  world.reset();  // with nothing queued, as a test's world goes between scenes
  make();
  Publisher::defer(*world, s, 4);
  frames(1);
  EXPECT_EQ(heardValue, 4);
  {
    Pub<void(int)> brief;
    brief.connect([&](int v) { heardValue = v; });
    Publisher::defer(*world, brief, 3);
  }
  frames(1);  // the signal went with its queued emission
  EXPECT_EQ(heardValue, 4);
}

// ---- the world's scene event

TEST_F(Signals, SceneUnloadingFiresBeforeTheOldObjectsGo) {
  std::vector<bool> oldSceneThere;
  world->sceneUnloading.connect([&] { oldSceneThere.push_back(world->find("A") != nullptr); });
  ASSERT_TRUE(world->loadScene(0));
  EXPECT_TRUE(oldSceneThere.empty()) << "the load takes effect after the frame";
  frames(1);
  EXPECT_EQ(oldSceneThere, std::vector<bool>{true});
  EXPECT_NE(world->find("A"), nullptr) << "the new scene's A";
}

// ---- a query with one provider

TEST_F(Signals, AQueryAnswersFromItsOneLiveProvider) {
  Query<int(int)> q;
  EXPECT_FALSE(q.provided());
  EXPECT_EQ(q(2), 0) << "no provider: a value-initialised answer";
  q.provide(obj("A"), [](int v) { return v * 10; });
  EXPECT_EQ(q(2), 20);
  q.withdraw(obj("B"));
  EXPECT_EQ(q(2), 20) << "only the provider withdraws its answer";
  q.withdraw(obj("A"));
  EXPECT_FALSE(q.provided());
  q.provide(obj("B"), [](int v) { return v + 1; });
  EXPECT_EQ(q(2), 3);
  world->destroy(obj("B"));
  frames(1);
  EXPECT_FALSE(q.provided());
  EXPECT_EQ(q(2), 0) << "the answer ends with its provider";

  // A second live provider (two player rigs in one scene) takes over instead of stopping.
  GameObject& newer = world->createObject("Newer");
  q.provide(obj("A"), [](int v) { return v * 10; });
  q.provide(newer, [](int v) { return -v; });
  EXPECT_EQ(q(2), -2) << "the newest provider answers";
  q.withdraw(obj("A"));
  EXPECT_EQ(q(2), -2) << "the one it replaced no longer speaks for the query";
}

}  // namespace
}  // namespace sl::test
