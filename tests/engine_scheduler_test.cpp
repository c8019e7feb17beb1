// Delayed calls by name and by member, and timed sequences: game time, real time, frames,
// stopping.

#include <gtest/gtest.h>

#include <limits>

#include "engine/object.h"
#include "engine/world.h"
#include "support/probe.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// Runs scripted sequences and records when each step ran.
class Sequencer : public Probe {
 public:
  // The frame count at each step, so a test can tell how many frames a wait took.
  std::vector<int64_t> stepFrames;

  Sequence threeSteps(double a, double b) {
    stepFrames.push_back(time().frameCount);
    co_await waitSeconds(a);
    stepFrames.push_back(time().frameCount);
    co_await waitSeconds(b);
    stepFrames.push_back(time().frameCount);
  }
  // SetUp registers no operation for it, so the tests schedule it through its member pointer and
  // never by name.
  void ringReal() { note("real"); }
  Sequence realWait(double s) {
    co_await waitRealSeconds(s);
    note("real");
  }
  // Notes before it waits, so the first tick comes inside the starting call. It never returns by
  // itself and has to be stopped from outside.
  Sequence frameByFrame() {
    for (;;) {
      note("tick");
      co_await nextFrame();
    }
  }
};

class Scheduling : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override {
    ProbeJournal::reset();
    registerProbes(registry);
    // Naming the base lets "Ping", an operation of Probe, be found by name on a Sequencer.
    registry.add<Sequencer>("Sequencer").inherits<Probe>(registry);
    make();
    obj = &world->createObject("S");
    seq = &obj->addComponent<Sequencer>();
    // Lets the new component wake and start, then drops those journal lines, so each test begins
    // with an empty journal.
    frames(1);
    ProbeJournal::reset();
  }
  GameObject* obj = nullptr;
  Sequencer* seq = nullptr;
};

TEST_F(Scheduling, DelayedCallsWaitInGameTimeAndHoldAtTimeScaleZero) {
  ASSERT_TRUE(seq->invoke("Ping", 0.5));
  ASSERT_TRUE(seq->invoke("Ping", 0.5)) << "several calls of one name may be pending";
  frames(20);  // 0.33 s
  EXPECT_EQ(seq->pings, 0);
  world->setTimeScale(0);
  frames(120);  // 2 s of real time, none of game time
  EXPECT_EQ(seq->pings, 0);
  EXPECT_TRUE(seq->isInvoking("Ping"));
  world->setTimeScale(1);
  // Together 20 + 11 = 31 frames of game time, about 0.517 s. The wait of 0.5 s is 30 frames, and
  // the extra one leaves room for rounding.
  frames(11);
  EXPECT_EQ(seq->pings, 2);
  EXPECT_FALSE(seq->isInvoking("Ping"));
}

TEST_F(Scheduling, MemberCallsWaitInTheirClock) {
  // Game time unless said otherwise: held at time scale 0, where real time goes on.
  seq->invoke(&Probe::Ping, 0.5);
  seq->invoke(&Sequencer::ringReal, 0.5, Clock::Real);
  EXPECT_TRUE(seq->isInvoking(&Probe::Ping));
  // 29 frames are about 0.483 s, just short of the wait in both clocks.
  frames(29);
  EXPECT_EQ(ProbeJournal::joined(), "");
  frames(2);
  EXPECT_EQ(ProbeJournal::joined(), "p.ping p.real");
  EXPECT_FALSE(seq->isInvoking(&Probe::Ping));

  ProbeJournal::reset();
  seq->invoke(&Probe::Ping, 0.1);
  seq->invoke(&Sequencer::ringReal, 0.1, Clock::Real);
  // Set before any frame runs, so none of the 0.1 s of game time has passed for the first call.
  world->setTimeScale(0);
  frames(120);
  EXPECT_EQ(ProbeJournal::joined(), "p.real") << "2 s of real time, none of game time";
  EXPECT_TRUE(seq->isInvoking(&Probe::Ping));
  world->setTimeScale(1);
  // 7 frames are about 0.117 s, enough for the whole wait that time scale 0 had held back.
  frames(7);
  EXPECT_EQ(ProbeJournal::joined(), "p.real p.ping");

  // Several of one member; cancelling one member leaves the others and the names.
  ProbeJournal::reset();
  seq->invoke(&Probe::Ping, 0.1);
  seq->invoke(&Probe::Ping, 0.2);
  seq->invoke(&Sequencer::ringReal, 0.1);
  ASSERT_TRUE(seq->invoke("Ping", 0.1));
  // Drops both calls made through this member, but not the one asked for as "Ping", although all
  // three would run the same function.
  seq->cancelInvoke(&Probe::Ping);
  EXPECT_FALSE(seq->isInvoking(&Probe::Ping));
  EXPECT_TRUE(seq->isInvoking(&Sequencer::ringReal));
  frames(20);
  EXPECT_EQ(ProbeJournal::joined(), "p.real p.ping") << "the member, then the name";
  seq->invoke(&Probe::Ping, 0.1);
  seq->invoke(&Sequencer::ringReal, 0.1, Clock::Real);
  // Without a name it reaches both clocks.
  seq->cancelInvoke();
  EXPECT_EQ(world->scheduler().pendingCalls(), 0u) << "an empty name cancels every call";
}

TEST_F(Scheduling, MemberCallsEndWithTheirComponentAndItsScene) {
  seq->invoke(&Probe::Ping, 0.1);
  seq->invoke(&Sequencer::ringReal, 0.1, Clock::Real);
  world->destroy(*obj);
  // Half a second, well past both waits. The journal shows only the teardown, so neither clock ran
  // its call.
  frames(30);
  EXPECT_EQ(ProbeJournal::joined(), "p.disable p.destroy");
  EXPECT_EQ(world->scheduler().pendingCalls(), 0u);

  writeScenes({{"one", R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}]})"}});
  ASSERT_TRUE(world->loadScene(0));
  frames(1);
  auto* p = world->find("P")->getComponent<Probe>();
  // Marks this one component. The Probe of the reloaded scene does not carry the label, so
  // "old.ping" could come only from the call that should be gone.
  p->label = "old";
  p->invoke(&Probe::Ping, 0.1);
  // Loading the running scene again still tears it down and builds it anew.
  ASSERT_TRUE(world->loadScene(0));
  ProbeJournal::reset();
  frames(30);
  EXPECT_EQ(ProbeJournal::joined().find("old.ping"), std::string::npos) << ProbeJournal::joined();
  EXPECT_EQ(world->scheduler().pendingCalls(), 0u);
}

TEST_F(Scheduling, UnknownOrArgumentTakingNamesAreRefusedWithALogLine) {
  // The misspelling is deliberate. The refusal comes from the call itself and not when the delay
  // runs out.
  EXPECT_FALSE(seq->invoke("Pnig", 1));
  EXPECT_TRUE(logged("has no operation \"Pnig\""));
  EXPECT_FALSE(seq->invoke("Take", 1)) << "a scheduled call has no argument to pass";
  EXPECT_EQ(world->scheduler().pendingCalls(), 0u);
  EXPECT_FALSE(world->sendMessage(*obj, "Nope"));
  EXPECT_TRUE(logged("Message \"Nope\" has no receiver on S"));
}

TEST_F(Scheduling, PendingCallsEndWithTheirObject) {
  // The same rule for a call asked for by name, which must not stay pending once its target is
  // gone.
  seq->invoke("Ping", 0.1);
  world->destroy(*obj);
  frames(30);
  EXPECT_EQ(world->scheduler().pendingCalls(), 0u);
}

TEST_F(Scheduling, SequenceFirstStepRunsInsideTheStartingCall) {
  seq->startSequence(seq->threeSteps(0.1, 0.001));
  ASSERT_EQ(seq->stepFrames.size(), 1u) << "first step before the caller's next statement";
  // No frame has run since the start, so this is the count of the last finished frame. The wait of
  // 0.1 s is 6 frames of 1/60 s and ends at f0 + 6.
  int64_t f0 = seq->stepFrames[0];
  frames(6);  // 0.1 s
  ASSERT_EQ(seq->stepFrames.size(), 2u);
  EXPECT_EQ(seq->stepFrames[1], f0 + 6);
  frames(1);  // a wait shorter than a frame ends on the next frame, not the same one
  ASSERT_EQ(seq->stepFrames.size(), 3u);
  EXPECT_EQ(seq->stepFrames[2], f0 + 7);
}

TEST_F(Scheduling, RealTimeWaitsIgnoreTheTimeScale) {
  world->setTimeScale(0);
  seq->startSequence(seq->realWait(0.5));
  // 29 frames are about 0.483 s and 31 about 0.517 s, so the wait of 0.5 s ends between the two
  // checks even though game time stands still.
  frames(29);
  EXPECT_EQ(ProbeJournal::joined(), "");
  frames(2);
  EXPECT_EQ(ProbeJournal::joined(), "p.real");
}

TEST_F(Scheduling, StoppingAndDeactivationEndSequencesButNotDelayedCalls) {
  seq->startSequence(seq->frameByFrame(), "ticker");
  seq->startSequence(seq->frameByFrame(), "other");
  frames(1);
  // Each of the two sequences ticks once inside its starting call and once in the frame.
  EXPECT_EQ(ProbeJournal::joined(), "p.tick p.tick p.tick p.tick");
  seq->stopSequences("ticker");
  ProbeJournal::reset();
  frames(1);
  EXPECT_EQ(ProbeJournal::joined(), "p.tick");

  seq->invoke("Ping", 0.05);
  // Sequences end inside this call: the count is zero before another frame runs. The delayed call
  // asked for just before stays pending.
  obj->setActive(false);
  EXPECT_EQ(world->scheduler().runningSequences(), 0u);
  obj->setActive(true);
  ProbeJournal::reset();
  // 5 frames are about 0.083 s, past the 0.05 s of the delayed call. A revived sequence would have
  // added ticks.
  frames(5);
  EXPECT_EQ(ProbeJournal::joined(), "p.ping") << "reactivation does not revive sequences";

  seq->startSequence(seq->frameByFrame());
  // This sequence was started without a name, so it shows that stopping all does not depend on
  // one.
  seq->stopAllSequences();
  EXPECT_EQ(world->scheduler().runningSequences(), 0u);
}

TEST_F(Scheduling, SequenceOnInactiveObjectDoesNotStart) {
  obj->setActive(false);
  // On an active object the first step would tick inside this call. The journal holds only the
  // line from the deactivation.
  seq->startSequence(seq->frameByFrame());
  EXPECT_EQ(ProbeJournal::joined(), "p.disable");
  EXPECT_EQ(world->scheduler().runningSequences(), 0u);
  EXPECT_TRUE(logged("is inactive"));
}

TEST_F(Scheduling, TimeScaleRejectsNegativeNonFiniteAndTooLargeValues) {
  // NaN needs its own check, because it compares false with both limits and a plain range test
  // written as "below 0 or above 100" would let it through. The second value is about 101, just
  // over the limit.
  for (float bad : {-1.0f, kMaxTimeScale * 1.01f, 1e26f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FALSE(world->setTimeScale(bad)) << bad;
  EXPECT_EQ(world->time().timeScale, 1) << "a refused scale changes nothing";
  EXPECT_TRUE(logged("Time scale must be a number from 0 to 100"));
  // Both ends of the range are allowed.
  EXPECT_TRUE(world->setTimeScale(kMaxTimeScale));
  EXPECT_TRUE(world->setTimeScale(0));
  EXPECT_TRUE(world->setTimeScale(3.5f));
  double before = world->time().time;
  frames(60);
  // 60 frames are one second of real time, which makes 3.5 s of game time. The unscaled step stays
  // at 1/60 s.
  EXPECT_NEAR(world->time().time - before, 3.5, 1e-4);
  EXPECT_NEAR(world->time().unscaledDeltaTime, 1.0 / 60, 1e-6);
}

}  // namespace
}  // namespace sl::test
