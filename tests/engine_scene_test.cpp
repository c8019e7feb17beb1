// Scene files, the build list, deferred loads, surviving objects, prefabs and button bindings.

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "support/probe.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// Loads another scene from inside an operation and keeps working after asking.
class Loader : public Component {
 public:
  // The default is the second entry of the build list, so a scene that leaves the field out, as
  // kFirst does, goes on to the scene at index 1.
  int target = 1;
  void Go() {
    // This only asks for the load. The object is still alive and active on the next line, which
    // the journal entry proves.
    world().loadScene(target);
    if (gameObject().activeInHierarchy()) ProbeJournal::lines().push_back("go.finished");
  }
  void Survive() { world().dontDestroyOnLoad(gameObject()); }
};

class Scenes : public ::testing::Test, public WorldFixture {
 protected:
  // The journal is static and outlives a test, so it is emptied before anything can write to it.
  void SetUp() override {
    ProbeJournal::reset();
    registerProbes(registry);
    registry.add<Loader>("Loader")
        .field("target", &Loader::target)
        .op("Go", &Loader::Go)
        .op("Survive", &Loader::Survive);
  }
  // The label is the prefix of the journal lines of a Probe: "l" gives "l.destroy". The two scenes
  // use different labels so that their hooks can be told apart.
  static constexpr const char* kFirst = R"({"objects": [
      {"name": "L", "components": [{"type": "Loader"}, {"type": "Probe", "label": "l"}]}]})";
  static constexpr const char* kSecond = R"({"objects": [
      {"name": "M", "tag": "Flesh", "components": [{"type": "Probe", "label": "m"}]}]})";
};

TEST_F(Scenes, LoadTakesEffectAfterTheFrameAndDropsTheOldScene) {
  writeScenes({{"first", kFirst}, {"second", kSecond}});
  make();
  world->loadScene("first");
  frames(1);
  EXPECT_EQ(world->activeSceneName(), "first");
  auto* l = world->findByPath("L")->getComponent<Loader>();
  // With a delay of 0 the operation runs within the next frame, not inside this call, so the load
  // is asked for in the middle of a frame.
  l->invoke("Go", 0);
  // Drops what the first scene wrote while waking and starting, so the next check sees one frame
  // only.
  ProbeJournal::reset();
  frames(1);
  // The asking operation finishes in the old scene, which is then torn down.
  EXPECT_EQ(ProbeJournal::joined(), "go.finished l.disable l.destroy m.awake m.enable");
  EXPECT_EQ(world->activeSceneIndex(), 1);
  EXPECT_EQ(world->findByPath("L"), nullptr);
  EXPECT_NE(world->findByPath("M"), nullptr);
  std::vector<GameObject*> flesh;
  world->findAllWithTag("Flesh", flesh);
  EXPECT_EQ(flesh.size(), 1u);
  // The new scene arrived at the end of the frame and no time has passed since, so the value is
  // exactly zero. For the same reason the journal has no "m.start" yet.
  EXPECT_EQ(world->time().timeSinceLevelLoad(), 0.0);
}

TEST_F(Scenes, SurvivingObjectKeepsItsStateAndDoesNotStartAgain) {
  writeScenes({{"first", kFirst}, {"second", kSecond}});
  make();
  world->loadScene(0);
  frames(1);
  GameObject* l = world->findByPath("L");
  l->getComponent<Loader>()->Survive();
  // A marker that only this very object carries: a Probe built again from the file would not have
  // it.
  l->getComponent<Probe>()->pings = 7;
  // Asked for between frames, so the load happens at the beginning of the next frame and M also
  // starts in that frame, unlike a load asked for during one.
  world->loadScene(1);
  ProbeJournal::reset();
  frames(1);
  ASSERT_EQ(world->findByPath("L"), l);
  EXPECT_EQ(l->getComponent<Probe>()->pings, 7);
  // There is no line with the prefix "l": the survivor is neither disabled, woken nor started
  // again.
  EXPECT_EQ(ProbeJournal::joined(), "m.awake m.enable m.start");
}

// One refused file. The name becomes the end of the test's name, so it must be unique and made of
// letters, digits or underscores; the message is a part of the expected log line.
struct BadScene {
  const char* name;
  const char* json;
  const char* message;
};

class BadScenes : public Scenes, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadScenes, FailToLoadWithOneClearLineAndKeepTheCurrentScene) {
  // The order sets the indices used below: good is 0 and bad is 1.
  writeScenes({{"good", kSecond}, {"bad", GetParam().json}});
  make();
  world->loadScene(0);
  frames(1);
  // Counting the lines, and not just searching them, is what catches a second message about the
  // same mistake.
  std::size_t before = log.lines().size();
  // The file is checked inside the call, so the refusal is known at once and not a frame later.
  EXPECT_FALSE(world->loadScene(1));
  ASSERT_EQ(log.lines().size(), before + 1);
  const std::string& line = log.lines().back();
  EXPECT_NE(line.find("scenes/bad.json"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().message), std::string::npos) << line;
  // A refused load must leave no request behind; one that did would replace the scene in this
  // frame.
  frames(1);
  EXPECT_EQ(world->activeSceneName(), "good");
  EXPECT_NE(world->findByPath("M"), nullptr);
  // The good scene holds one object with one component, which makes two handles. Anything above
  // that would be a leftover of the half-built bad scene.
  EXPECT_EQ(world->handles().live(), 2u) << "nothing of the bad file is left behind";
}

// The misspelled keys "lable" and "postion" are the input under test and must stay. The "value"
// case puts its mistake in a child to show that the message names the whole path, X/Y. The lambda
// at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Engine, BadScenes,
    ::testing::Values(
        BadScene{"syntax", R"({"objects": [ {"name": "X",, }]})", "not valid JSON"},
        BadScene{"type", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
                 "object \"X\": unknown component type \"Nope\""},
        BadScene{"field",
                 R"({"objects": [{"name": "X", "components": [{"type": "Probe", "lable": 1}]}]})",
                 "object \"X\": component Probe has no field \"lable\""},
        BadScene{"value",
                 R"({"objects": [{"name": "X", "children": [{"name": "Y", "components": [
                     {"type": "Probe", "label": 5}]}]}]})",
                 "object \"X/Y\": component Probe, field \"label\": expected a string, got 5"},
        BadScene{
            "ref",
            R"({"objects": [{"name": "X", "components": [{"type": "Probe", "other": "Z/W"}]}]})",
            "field \"other\": no object at path \"Z/W\""},
        BadScene{"key", R"({"objects": [{"name": "X", "postion": [0, 0, 0]}]})",
                 "unknown key \"postion\""},
        BadScene{"name", R"({"objects": [{"name": 1}]})", "needs a \"name\" string, got 1"},
        BadScene{"shape", R"({"objects": {"name": "X"}})", "a scene file is {\"objects\": [...]}"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Scenes, PrefabInstancesCopyTheirInsideReferencesAndTakeOverrides) {
  // The inner reference starts at the prefab's own root name, Guard. It must still resolve in
  // instances that the scene renames to G1 and G2.
  content.write("prefabs/guard.json", R"({"name": "Guard", "tag": "Flesh", "components": [
      {"type": "Probe", "label": "g", "other": "Guard/Head"}],
      "children": [{"name": "Head", "position": [0, 2, 0],
                    "components": [{"type": "Probe", "label": "head"}]}]})");
  // An override without a path applies to the root of the instance, and one with a path to the
  // child found from that root. The overriding "Target" is an object of the scene, outside the
  // prefab.
  writeScenes({{"s", R"({"objects": [
      {"name": "Target"},
      {"prefab": "prefabs/guard.json", "name": "G1", "position": [5, 0, 0]},
      {"prefab": "prefabs/guard.json", "name": "G2", "overrides": [
        {"type": "Probe", "label": "g2", "other": "Target"},
        {"path": "Head", "type": "Probe", "label": "head2"}]}]})"}});
  make();
  ASSERT_TRUE(world->loadScene(0));
  frames(1);
  GameObject* g1 = world->findByPath("G1");
  ASSERT_NE(g1, nullptr);
  EXPECT_EQ(g1->getComponent<Probe>()->other.get(), world->findByPath("G1/Head"));
  // The root stands at (5, 0, 0) and the head 2 above it, so its world position is (5, 2, 0).
  EXPECT_EQ(world->findByPath("G1/Head")->position(), (Vec3{5, 2, 0}));
  auto* g2 = world->findByPath("G2")->getComponent<Probe>();
  EXPECT_EQ(g2->label, "g2");
  EXPECT_EQ(g2->other.get(), world->findByPath("Target"));
  EXPECT_EQ(world->findByPath("G2/Head")->getComponent<Probe>()->label, "head2");
  GameObject* tmpl = world->prefab("prefabs/guard.json");
  // The prefab is held as an object of its own, apart from both instances, and is marked so that
  // it never becomes active.
  EXPECT_TRUE(tmpl->isTemplate());
  EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates never run";
}

TEST_F(Scenes, SpawnedCopyPointsIntoItselfAndStartsNextFrame) {
  writeScenes({{"s", R"({"objects": [
      {"name": "Orig", "components": [{"type": "Probe", "label": "o", "other": "Orig/Part"}],
       "children": [{"name": "Part"}]},
      {"name": "Outside"}]})"}});
  make();
  world->loadScene(0);
  frames(1);
  ProbeJournal::reset();
  GameObject* orig = world->findByPath("Orig");
  // The last argument is the parent of the copy. The original is a root, so the parent check below
  // cannot pass by copying the original's place.
  GameObject* copy =
      world->instantiate(*orig, {1, 2, 3}, Quat::euler(0, 90, 0), world->findByPath("Outside"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), world->findByPath("Outside"));
  // The original's Part would be a valid target too; the copy must point to its own.
  EXPECT_EQ(copy->getComponent<Probe>()->other.get(), copy->child(0));
  EXPECT_NEAR(copy->position().z, 3, 1e-5);
  EXPECT_NEAR(copy->eulerAngles().y, 90, 1e-3);
  // No frame has run since the call, so awake and enable happen inside instantiate. Start waits
  // for the next frame.
  EXPECT_EQ(ProbeJournal::joined(), "o.awake o.enable");
  frames(1);
  EXPECT_EQ(ProbeJournal::joined(), "o.awake o.enable o.start");
}

TEST_F(Scenes, ButtonBindingsRunOnlyWhileActiveAndInteractable) {
  writeScenes({{"s", R"({"objects": [
      {"name": "Target", "components": [{"type": "Probe", "label": "t"}]},
      {"name": "Panel", "children": [{"name": "Btn", "components": [{"type": "Button", "onClick": [
         {"target": "Target", "component": "Probe", "op": "Ping"},
         {"target": "Target", "component": "Probe", "op": "Take", "arg": 3}]}]}]}]})"}});
  make();
  world->loadScene(0);
  frames(1);
  ProbeJournal::reset();
  auto* btn = world->findByPath("Panel/Btn")->getComponent<Button>();
  int runtime = 0;
  // A handler connected in code, next to the two bindings from the file. One click must reach both
  // kinds.
  btn->clicked.connect(*btn, [&] { ++runtime; });
  EXPECT_TRUE(btn->click());
  // The bindings run in the order of the file, and the "arg" of 3 shows up as "take3".
  EXPECT_EQ(ProbeJournal::joined(), "t.ping t.take3");
  EXPECT_EQ(runtime, 1);
  btn->interactable = false;
  EXPECT_FALSE(btn->click());
  btn->interactable = true;
  // The button's own active flag is untouched: hiding an ancestor is enough to refuse the click.
  world->findByPath("Panel")->setActive(false);
  EXPECT_FALSE(btn->click());
  // Neither refused click reached the connected handler.
  EXPECT_EQ(runtime, 1);
}

TEST_F(Scenes, BindingToAMissingOperationIsASceneError) {
  // Btn has no Probe at all, yet the reported mistake is the operation, which is looked up on the
  // component type.
  writeScenes({{"s", R"({"objects": [{"name": "Btn", "components": [{"type": "Button",
      "onClick": [{"target": "Btn", "component": "Probe", "op": "Pong"}]}]}]})"}});
  make();
  EXPECT_FALSE(world->loadScene(0));
  EXPECT_TRUE(logged("Probe has no operation \"Pong\""));
}

TEST_F(Scenes, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
  make();
  GameObject& a = world->createObject("A");
  a.setPosition({10, 0, 0});
  a.setRotation(Quat::euler(0, 90, 0));
  GameObject& b = world->createObject("B");
  b.setPosition({10, 0, 5});
  // With true the world pose is kept and the local one is worked out. The offset from A is (0, 0,
  // 5), and under a turn of 90 about y the local -x axis points along world +z, hence a local x of
  // -5.
  b.setParent(&a, true);
  EXPECT_NEAR(b.position().z, 5, 1e-4);
  EXPECT_NEAR(b.localPosition().x, -5, 1e-4) << "local offset seen from a parent turned 90";
  GameObject& c = world->createObject("C");
  c.setLocalPosition({0, 0, 1});
  // With false the local pose is kept, so C jumps. Its local (0, 0, 1) is turned to world (1, 0,
  // 0) and added to A's 10, giving x = 11.
  c.setParent(&a, false);
  EXPECT_NEAR(c.position().x, 11, 1e-4);
  // Detaching keeps the world pose. Had the local one been kept, x would fall back to 0.
  c.detach();
  EXPECT_NEAR(c.position().x, 11, 1e-4);
  EXPECT_EQ(c.parent(), nullptr);
  EXPECT_EQ(a.child(0), &b);
  EXPECT_EQ(a.childCount(), 1u);
}

TEST_F(Scenes, WorldPosesFollowEveryChangeOfTheObjectOrAnAncestor) {
  make();
  GameObject& a = world->createObject("A");
  GameObject& b = world->createObject("B", &a);
  GameObject& c = world->createObject("C", &b);
  b.setLocalPosition({0, 0, 2});
  c.setLocalPosition({1, 0, 0});
  // The chain's own composition, worked out by hand at each check.
  const auto expectPose = [&](const char* when) {
    SCOPED_TRACE(when);
    // The expected position, from the leaf up: C's offset is scaled by B, turned by B, moved by B,
    // and then taken through the whole transform of A. Scaling after turning would differ for
    // uneven scales.
    const Vec3 cp = a.transformPoint(b.localPosition() +
                                     b.localRotation() * c.localPosition().scaled(b.localScale()));
    EXPECT_EQ(c.position(), cp);
    // Normalized after each product, from the root down.
    EXPECT_EQ(
        c.rotation(),
        ((a.localRotation() * b.localRotation()).normalized() * c.localRotation()).normalized());
    EXPECT_EQ(c.lossyScale(), a.localScale().scaled(b.localScale()).scaled(c.localScale()));
  };
  expectPose("at first");
  // The check above has read C, so a world pose remembered from that read is now out of date.
  a.setPosition({5, 0, 0});
  expectPose("root moved after the child was read");
  a.setRotation(Quat::euler(0, 90, 0));
  a.setLocalScale({2, 2, 2});
  expectPose("root turned and scaled");
  // Two changes with no read between them, then a read of the middle only.
  a.setPosition({7, 0, 0});
  b.setLocalRotation(Quat::euler(0, 45, 0));
  (void)b.position();
  // Reading B alone may bring B up to date while C is still behind. This further move of the root
  // must reach both.
  a.setPosition({9, 0, 0});
  expectPose("changes in a row");
  GameObject& d = world->createObject("D");
  d.setPosition({0, 3, 0});
  // B keeps its local pose and now hangs under D, so A no longer has a say. B's scale is still 1,
  // which is why the next check leaves scaling out.
  b.setParent(&d, false);
  EXPECT_EQ(c.position(),
            d.transformPoint(b.localPosition() + b.localRotation() * c.localPosition()));
  d.setPosition({0, 4, 0});
  // B and C have no height of their own and B turns only about y, so C's height is exactly D's.
  EXPECT_NEAR(c.position().y, 4, 1e-5) << "the new ancestor moves it";
}

TEST_F(Scenes, WatchedObjectsAreListedOnceWhenTheyOrAnAncestorMove) {
  make();
  GameObject& root = world->createObject("Root");
  GameObject& mid = world->createObject("Mid", &root);
  GameObject& leaf = world->createObject("Leaf", &mid);
  GameObject& other = world->createObject("Other");
  GameObject& gone = world->createObject("Gone");
  leaf.watchPose(true);
  gone.watchPose(true);
  std::vector<Ref<GameObject>> moved;
  // Empties the list of whatever the setup put on it, so that the checks start from nothing.
  world->takeMoved(moved);
  const auto names = [&] {
    // Taking replaces the contents of the vector and clears the world's list; otherwise the second
    // of two calls in a row would repeat the names.
    world->takeMoved(moved);
    std::string s;
    // The list holds handles, not pointers, so an object destroyed after it moved is seen as an
    // empty handle.
    for (const Ref<GameObject>& r : moved) s += r ? r->name() + " " : std::string("(gone) ");
    return s;
  };
  other.setPosition({1, 0, 0});
  EXPECT_EQ(names(), "") << "nobody watching moved";
  // The first of three changes above the leaf. The read after it may refresh the leaf's pose, but
  // must not make the next change list it a second time.
  root.setPosition({1, 0, 0});
  (void)leaf.position();
  root.setPosition({2, 0, 0});
  mid.setLocalScale({2, 2, 2});
  EXPECT_EQ(names(), "Leaf ") << "an ancestor moved three times: listed once";
  EXPECT_EQ(names(), "") << "nothing moved since";
  GameObject& spare = world->createObject("Spare");
  spare.watchPose(true);
  // The world pose is kept here, yet the leaf counts as moved because it has a new parent.
  leaf.setParent(&spare, true);
  gone.setPosition({3, 0, 0});
  // Moved first and destroyed after, so its entry stays on the list with an empty handle. The
  // frame is needed because destruction happens at its end.
  world->destroy(gone);
  frames(1);
  // Moves the listed leaf again and Spare for the first time. Entries keep the order of their
  // first move, so Spare comes last.
  spare.setPosition({4, 0, 0});
  EXPECT_EQ(names(), "Leaf (gone) Spare ")
      << "reparented, destroyed, then a new ancestor of the already listed leaf moved";
  leaf.watchPose(false);
  spare.setPosition({5, 0, 0});
  EXPECT_EQ(names(), "Spare ") << "a leaf no longer watching is not listed";
}

TEST_F(Scenes, TaggedObjectsFollowActivationTagChangesAndDestruction) {
  make();
  GameObject& group = world->createObject("Group");
  GameObject& a = world->createObject("A", &group);
  GameObject& b = world->createObject("B");
  GameObject& c = world->createObject("C", &group);
  for (GameObject* o : {&a, &b, &c}) o->setTag("Flesh");
  std::vector<GameObject*> found;
  const auto names = [&] {
    world->findAllWithTag("Flesh", found);
    std::string s;
    // The names are single letters, so joining them shows both the members and their order.
    for (const GameObject* o : found) s += o->name();
    return s;
  };
  EXPECT_EQ(names(), "ABC");
  EXPECT_EQ(names(), "ABC") << "asked again with nothing changed";
  // Hides A and C through their parent; their own flags and tags do not change.
  group.setActive(false);
  EXPECT_EQ(names(), "B") << "a parent hidden";
  group.setActive(true);
  b.setActive(false);
  EXPECT_EQ(names(), "AC");
  // B returns to its old place between A and C, as the next check shows once A is gone: activation
  // does not move an object in the list.
  b.setActive(true);
  a.setTag("Untagged");
  EXPECT_EQ(names(), "BC");
  a.setTag("Flesh");
  EXPECT_EQ(names(), "BCA") << "a tag set again lists it last";
  // C leaves the group for B, so from here B's activation decides whether C is found.
  c.setParent(&b, true);
  b.setActive(false);
  EXPECT_EQ(names(), "A") << "moved under a hidden parent";
  b.setActive(true);
  world->destroy(c);
  // Destruction takes effect at the end of a frame, so C is looked for only after one.
  frames(1);
  EXPECT_EQ(names(), "BA");
}

// Two unrelated types with nothing in common but their shape: the slot is chosen by type alone.
struct FirstService {
  int value = 1;
};
struct SecondService {
  int value = 2;
};

TEST_F(Scenes, EachServiceTypeHasItsOwnSlotInEachWorld) {
  make();
  FirstService one;
  SecondService two;
  EXPECT_EQ(world->service<FirstService>(), nullptr);
  world->setService<SecondService>(&two);
  // Setting one type must not fill or shift the slot of another that was asked for before it.
  EXPECT_EQ(world->service<FirstService>(), nullptr);
  EXPECT_EQ(world->service<SecondService>(), &two);
  world->setService<FirstService>(&one);
  EXPECT_EQ(world->service<FirstService>(), &one);
  EXPECT_EQ(world->service<SecondService>(), &two);
  TypeRegistry otherRegistry;
  // Shares the log and the content folder with the first world but has its own registry, while the
  // first world's services are still set.
  World other(otherRegistry, log, content.path());
  EXPECT_EQ(other.service<FirstService>(), nullptr) << "another world has none of them";
  // Setting null empties the slot of this type and leaves the other one filled.
  world->setService<FirstService>(nullptr);
  EXPECT_EQ(world->service<FirstService>(), nullptr);
  EXPECT_EQ(world->service<SecondService>(), &two);
}

/// A static reference, a configuration field and a run-time state field, described as game
/// types describe themselves.
class Tally : public Component {
 public:
  // Static, so it outlives the world whose object it refers to.
  static inline Ref<GameObject> Last;
  int start = 0;
  int count = 0;
  // The choice between field and state decides what a scene file may set: "start" is accepted and
  // "count" is refused, though both are plain integers.
  static void describe(TypeBuilder<Tally>& t) {
    t.field("start", &Tally::start)     // configuration
        .state("count", &Tally::count)  // run-time state
        .staticField("Last", &Tally::Last);
  }
};

TEST_F(Scenes, SceneFilesSetConfigurationOnlyAndObjectStaticsEndWithTheirWorld) {
  registry.add<Tally>("Tally");
  // Both files are well formed and differ only in the member they set.
  writeScenes({{"config", R"({"objects": [{"name": "T", "components": [
                  {"type": "Tally", "start": 4}]}]})"},
               {"state", R"({"objects": [{"name": "T", "components": [
                  {"type": "Tally", "count": 4}]}]})"}});
  make();
  ASSERT_TRUE(world->loadScene("config"));
  frames(1);
  GameObject* t = world->findByPath("T");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getComponent<Tally>()->start, 4);
  EXPECT_FALSE(world->loadScene("state"));
  EXPECT_TRUE(logged("Tally.count is run-time state"));
  EXPECT_EQ(world->findByPath("T"), t) << "the refused file leaves the running scene as it was";

  Tally::Last = t;
  // Makes sure the handle was filled, or its being empty at the end would prove nothing.
  ASSERT_TRUE(Tally::Last);
  // Left set, the handle would point into the dead world's table (the sanitizer build reports
  // the read).
  world.reset();
  EXPECT_FALSE(Tally::Last);
}

}  // namespace
}  // namespace sl::test
