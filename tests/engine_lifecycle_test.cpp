// Component lifecycle: creation, enable, start, update order, activation in the hierarchy.

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/world.h"
#include "support/probe.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

class Lifecycle : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override {
    // The journal is static and outlives each test, so lines from an earlier test in the same
    // process would spoil the comparisons.
    ProbeJournal::reset();
    registerProbes(registry);
  }
};

// B comes second in the file but first in the journal, because its type is the early one. Only b
// logs its updates, so the updates of a leave no line.
TEST_F(Lifecycle, SceneLoadWakesAllBeforeEnablesAndStartsBeforeFirstUpdate) {
  writeScenes({{"s", R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
      {"name": "B", "components": [{"type": "EarlyProbe", "label": "b", "logUpdates": true}]},
      {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]}]})"}});
  make();
  ASSERT_TRUE(world->loadScene(0));
  EXPECT_TRUE(ProbeJournal::lines().empty()) << "nothing runs before the load takes effect";
  frames(1);
  // The early type wakes first; every awake precedes every enable; starts precede updates;
  // the inactive object's component does not wake at all.
  EXPECT_EQ(ProbeJournal::joined(),
            "b.awake a.awake b.enable a.enable b.start a.start b.update b.late");
}

TEST_F(Lifecycle, ActivationFollowsTheHierarchy) {
  writeScenes({{"s", R"({"objects": [
      {"name": "Root", "active": false, "children": [
        {"name": "Child", "components": [{"type": "Probe", "label": "c"}]}]}]})"}});
  make();
  world->loadScene(0);
  frames(1);
  GameObject* root = world->findByPath("Root");
  GameObject* child = world->findByPath("Root/Child");
  ASSERT_TRUE(root && child);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy()) << "an inactive ancestor hides its subtree";
  EXPECT_EQ(world->find("Child"), nullptr) << "find skips inactive objects";

  // Waking and enabling happen inside setActive, down through the children, while start waits for
  // the next frame.
  root->setActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(ProbeJournal::joined(), "c.awake c.enable");
  frames(1);
  EXPECT_EQ(ProbeJournal::joined(), "c.awake c.enable c.start");

  ProbeJournal::reset();
  // Both calls act at once, so going off and on again between two frames still logs a disable and
  // an enable.
  root->setActive(false);
  root->setActive(true);
  frames(1);
  EXPECT_EQ(ProbeJournal::joined(), "c.disable c.enable") << "start and awake run once";
}

TEST_F(Lifecycle, DisabledComponentWakesButDoesNotUpdate) {
  writeScenes({{"s", R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "label": "a", "enabled": false}]}]})"}});
  make();
  world->loadScene(0);
  // The object is active, so its component wakes, but enable, start and update are all held back
  // over both frames.
  frames(2);
  auto* p = world->findByPath("A")->getComponent<Probe>();
  EXPECT_EQ(ProbeJournal::joined(), "a.awake");
  EXPECT_EQ(p->updates, 0);
  // Enabling is immediate. The next frame then runs start and the first update together, which is
  // why the count is 1.
  p->setEnabled(true);
  frames(1);
  EXPECT_EQ(ProbeJournal::joined(), "a.awake a.enable a.start");
  EXPECT_EQ(p->updates, 1);
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  writeScenes({{"s", R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "label": "a"}],
       "children": [{"name": "Kid", "components": [{"type": "Probe", "label": "k"}]}]}]})"}});
  make();
  world->loadScene(0);
  frames(1);
  GameObject* a = world->findByPath("A");
  // The handles turn false once their object is gone, which the raw pointer cannot show.
  Ref<GameObject> ref(a);
  Ref<Probe> kid(world->findByPath("A/Kid")->getComponent<Probe>());
  ProbeJournal::reset();
  world->destroy(*a);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  EXPECT_EQ(world->findByPath("A"), a);
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(kid) << "children go with their parent";
  EXPECT_EQ(world->findByPath("A"), nullptr);
  // The whole subtree is disabled before anything in it is destroyed, parent before child in both
  // passes.
  EXPECT_EQ(ProbeJournal::joined(), "a.disable k.disable a.destroy k.destroy");
}

TEST_F(Lifecycle, ComponentEnabledDuringUpdateStartsNextFrame) {
  make();
  // This test needs no scene files; its only object is created in code.
  world->setBuildList({});
  GameObject& o = world->createObject("X");
  auto& p = o.addComponent<Probe>();
  EXPECT_EQ(ProbeJournal::joined(), "p.awake p.enable") << "added to an active object: wakes now";
  // Start and the first update share this frame.
  frames(1);
  EXPECT_EQ(p.updates, 1);
  auto& q = o.addComponent<Probe>();
  q.label = "q";
  // Switching q off and on before its first frame logs both changes but still leaves just one
  // start and one update to come.
  q.setEnabled(false);
  q.setEnabled(true);
  frames(1);
  EXPECT_EQ(q.updates, 1);
  EXPECT_EQ(ProbeJournal::joined(),
            // q woke inside addComponent, before its label was set
            "p.awake p.enable p.start p.awake p.enable q.disable q.enable q.start");
}

}  // namespace
}  // namespace sl::test
