// requires: sl_app
// The game's statics, as the registry knows them: every one of them goes back to its first
// value when asked, when a world goes away, and through the tests' reset.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "engine/object.h"
#include "engine/world.h"
#include "menu/menu_manger.h"
#include "support/mission_app.h"
#include "support/test_support.h"
#include "tutorial/tutorial_script.h"

namespace sl::test {
namespace {

/// Resolves a path to an object of the world, as a scene file would.
class WorldResolver : public RefResolver {
 public:
  explicit WorldResolver(World& w) : w_(w) {}
  GameObject* resolveObject(const nlohmann::json& value, std::string& error) const override {
    GameObject* o = value.is_string() ? w_.findByPath(value.get<std::string>()) : nullptr;
    if (!o) error = "no such object";
    return o;
  }

 private:
  World& w_;
};

struct Static {
  std::string name;
  const FieldInfo* field;
};

nlohmann::json firstValue(FieldKind k) {
  switch (k) {
    case FieldKind::Int:
      return 0;
    case FieldKind::Float:
      return 0.0;
    case FieldKind::Bool:
      return false;
    case FieldKind::String:
      return "";
    default:
      return nullptr;
  }
}

nlohmann::json otherValue(FieldKind k) {
  switch (k) {
    case FieldKind::Int:
      return 7;
    case FieldKind::Float:
      return 2.5;
    case FieldKind::Bool:
      return true;
    case FieldKind::String:
      return "set";
    default:
      return "Holder";  // an object or one of its components
  }
}

class GameStatics : public ::testing::Test {
 public:
  void SetUp() override {
    registerAllTypes(registry);
    for (const auto& t : registry.types())
      for (const FieldInfo& f : t->fields)
        if (f.isStatic) statics.push_back({t->name + "." + f.name, &f});
    world = std::make_unique<World>(registry, log, content.path());
    // An inactive object with a component of every type: every reference static has something
    // to name, and no hook runs.
    GameObject& holder = world->createObject("Holder");
    holder.setActive(false);
    for (const auto& t : registry.types())
      if (!t->companionOf && !holder.getComponent(*t)) holder.addComponent(*t);
  }

  /// Sets every static to a value other than its first one, through the registry.
  void setEveryStatic() {
    WorldResolver resolver(*world);
    for (const Static& s : statics) {
      ASSERT_EQ(s.field->set(nullptr, otherValue(s.field->kind), &resolver), "") << s.name;
      ASSERT_NE(s.field->get(nullptr), firstValue(s.field->kind)) << s.name;
    }
  }

  void expectEveryStaticAtItsFirstValue(const std::string& how) {
    for (const Static& s : statics)
      EXPECT_EQ(s.field->get(nullptr), firstValue(s.field->kind)) << s.name << " after " << how;
  }

  TypeRegistry registry;
  Log log;
  TempDir content;
  std::unique_ptr<World> world;
  std::vector<Static> statics;
};

TEST_F(GameStatics, EveryStaticGoesBackToItsFirstValue) {
  const std::pair<const char*, std::function<void()>> resets[] = {
      {"the registry's reset", [&] { registry.resetStatics(); }},
      {"the tests' reset", [] { resetMissionStatics(); }},
      {"its world going away", [&] { world.reset(); }},
  };
  for (const auto& [how, reset] : resets) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(world);
    setEveryStatic();
    // The registry reaches the storage the game reads, the statics once reset by hand too.
    EXPECT_EQ(menu_manger::menu_number, 7);
    EXPECT_EQ(menu_manger::level_integer_2, 7);
    EXPECT_TRUE(TutorialScript::Checkk);
    reset();
    expectEveryStaticAtItsFirstValue(how);
    EXPECT_EQ(menu_manger::arrow_number_3, 0);
    EXPECT_FALSE(TutorialScript::Checkk);
  }
}

}  // namespace
}  // namespace sl::test
