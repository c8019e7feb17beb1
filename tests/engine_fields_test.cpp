// Fields that refer to components and fields of enumerations: set from scene files, refused with
// the reason, read back, pointed into the copy when a tree is copied, and statics emptied with
// their world.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

class Target : public Component {};
// Gives object "S" a component of the wrong type, so a reference to it fails on the type and not
// on a missing object.
class Stranger : public Component {};

class Holder : public Component {
 public:
  // Scene files give the number of the enumerator, counted from 0, so "mode": 2 means Crawl.
  enum class Mode { Walk, Run, Crawl };
  Ref<Target> target;
  Mode mode = Mode::Walk;
  // Static storage outlives each world, so a component left in here would dangle unless the world
  // empties it when it goes.
  static Ref<Target> shared;
};
Ref<Target> Holder::shared;

class Fields : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override {
    registry.add<Target>("Target");
    registry.add<Stranger>("Stranger");
    registry.add<Holder>("Holder")
        .field("target", &Holder::target)
        .field("mode", &Holder::mode)
        .staticField("shared", &Holder::shared);
  }
  /// A scene of a Target "T", a Stranger "S" and a Holder "H" whose component has `holder`.
  static std::string scene(const std::string& holder) {
    // The text of holder is pasted raw after a comma, so it must be at least one JSON member
    // without braces. "Inner" gives H a Target inside its own tree, beside the outside one on T.
    return R"({"objects": [{"name": "T", "components": [{"type": "Target"}]},
        {"name": "S", "components": [{"type": "Stranger"}]},
        {"name": "H", "children": [{"name": "Inner", "components": [{"type": "Target"}]}],
         "components": [{"type": "Holder", )" +
           holder + "}]}]}";
  }
  // Both lookups are dereferenced unchecked, so name must be one that SetUp registered on Holder.
  const FieldInfo& field(const char* name) const { return *registry.find("Holder")->field(name); }
};

TEST_F(Fields, SceneFilesSetReferencesAndEnumerationsAndTheyReadBack) {
  writeScenes({{"s", scene(R"("target": "T", "mode": 2)")}});
  make();
  ASSERT_TRUE(world->loadScene(0));
  frames(1);
  Holder& h = *world->findByPath("H")->getComponent<Holder>();
  EXPECT_EQ(h.target.get(), world->findByPath("T")->getComponent<Target>());
  EXPECT_EQ(h.mode, Holder::Mode::Crawl);
  EXPECT_EQ(field("target").kind, FieldKind::Component);
  EXPECT_EQ(field("mode").kind, FieldKind::Int);
  // A reference reads back as the object and the component type, not as the plain path string the
  // scene file used.
  EXPECT_EQ(field("target").get(&h), nlohmann::json({{"object", "T"}, {"component", "Target"}}));
  EXPECT_EQ(field("mode").get(&h), 2);
  EXPECT_EQ(field("target").target(&h, 0), h.target.get());
  EXPECT_EQ(field("mode").target(&h, 0), nullptr);

  // An empty string means success. With a null last argument a reference can still be emptied, but
  // a path is refused.
  EXPECT_EQ(field("target").set(&h, nullptr, nullptr), "");
  EXPECT_FALSE(h.target) << "null empties the reference";
  EXPECT_EQ(field("target").set(&h, "T", nullptr), "references cannot be set here");
}

TEST_F(Fields, BadValuesAreRefusedWithTheReasonAndTheSceneIsNotBuilt) {
  // Each reason is only a part of the expected log line. 4294967296 is 2 to the power 32: cut to
  // 32 bits it would become 0 and pass unnoticed as Walk.
  const struct {
    const char* holder;
    const char* reason;
  } cases[] = {
      {R"("target": "S")", "has no component of the field's type"},
      {R"("target": "Nobody")", "Nobody"},
      {R"("mode": 4294967296)", "integer out of 32-bit range"},
      {R"("mode": "Run")", "expected an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    // Without this, a line logged for an earlier case could satisfy the check of a later one.
    log.clear();
    writeScenes({{"s", scene(c.holder)}});
    make();
    EXPECT_FALSE(world->loadScene(0));
    EXPECT_TRUE(logged(c.reason));
  }
}

TEST_F(Fields, ACopyReferencesItsOwnPartsAndOutsideTargetsStay) {
  writeScenes({{"s", scene(R"("target": "H/Inner")")}});
  make();
  ASSERT_TRUE(world->loadScene(0));
  frames(1);
  GameObject& original = *world->findByPath("H");
  GameObject* copy = world->instantiate(original);
  ASSERT_NE(copy, nullptr);
  Holder& h = *copy->getComponent<Holder>();
  ASSERT_NE(copy->find("Inner"), nullptr);
  // The original's Inner would also be a valid Target, so comparing with the copy's own child is
  // what shows the reference was redirected.
  EXPECT_EQ(h.target.get(), copy->find("Inner")->getComponent<Target>());

  // T lies outside the tree of H, so the second copy has no counterpart for it and must keep the
  // same target.
  original.getComponent<Holder>()->target = world->findByPath("T")->getComponent<Target>();
  GameObject* second = world->instantiate(original);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getComponent<Holder>()->target.get(),
            world->findByPath("T")->getComponent<Target>());
}

TEST_F(Fields, AStaticReferenceIsEmptiedWithItsWorld) {
  writeScenes({{"s", scene(R"("mode": 0)")}});
  make();
  ASSERT_TRUE(world->loadScene(0));
  frames(1);
  Holder::shared = world->findByPath("T")->getComponent<Target>();
  ASSERT_TRUE(Holder::shared);
  // A static field belongs to no instance, so it is read with a null object.
  EXPECT_EQ(field("shared").get(nullptr),
            nlohmann::json({{"object", "T"}, {"component", "Target"}}));
  // The world must empty the static itself, since nothing in the test touches it between here and
  // the check.
  world.reset();
  EXPECT_EQ(Holder::shared.get(), nullptr);
}

}  // namespace
}  // namespace sl::test
