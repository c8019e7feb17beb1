// requires: sl_game
// The game's fields on the framework's weapon: they come with every HandWeapon, are set and read
// under HandWeapon's name, survive copies once, and the weapon-start reaction clears the kill
// shot.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "physics/physics.h"
#include "player/hand_weapon.h"
#include "player/player_hooks.h"
#include "player/register_player_types.h"
#include "soldiers/soldier_types.h"
#include "support/test_support.h"
#include "weapons/weapon_hook_state.h"

namespace sl::test {
namespace {

class WeaponFields : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override {
    WeaponHookState::isLastEnim = false;
    registerPhysicsTypes(registry);
    registerSoldierTypes(registry);
    registerPlayerTypes(registry);
    registerWeaponTypes(registry);
    connectWeaponReactions(hooks);
  }
  void TearDown() override { world.reset(); }

  bool load(const std::string& gunComponents) {
    writeScenes({{"s", R"({"objects": [{"name": "Rig", "active": false},
      {"name": "Gun", "components": [)" +
                           gunComponents + "]}]}"}});
    make();
    world->setService<PlayerHooks>(&hooks);
    if (!world->loadScene(0)) return false;
    frames(1);
    return true;
  }
  HandWeapon& gun() { return *world->findByPath("Gun")->getComponent<HandWeapon>(); }

  PlayerHooks hooks;
};

TEST_F(WeaponFields, AreSetAndReadUnderTheWeaponsNameAndCopiedOnce) {
  ASSERT_TRUE(load(R"({"type": "HandWeapon", "GunIsSniper": true, "SlomoBullet": "Rig"})"))
      << log.lines().back();
  WeaponHookState* extra = WeaponHookState::of(gun());
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(extra->GunIsSniper);
  EXPECT_EQ(extra->SlomoBullet.get(), world->findByPath("Rig"));

  const TypeInfo& t = *registry.find("HandWeapon");
  EXPECT_EQ(t.field("GunIsSniper")->get(&gun()), true);
  EXPECT_EQ(t.field("SlomoBullet")->get(&gun()), (nlohmann::json{{"object", "Rig"}}));
  ASSERT_TRUE(t.field("level_1") && t.field("level_1")->isStatic);
  ASSERT_TRUE(t.field("chk")->set(&gun(), true, nullptr).empty());
  EXPECT_TRUE(extra->chk) << "the console's writes land in the game's component";

  GameObject* copy = world->instantiate(gun().gameObject());
  int extras = 0;
  for (auto& c : copy->components()) extras += &c->type() == registry.of<WeaponHookState>();
  EXPECT_EQ(extras, 1);
  EXPECT_TRUE(WeaponHookState::of(*copy->getComponent<HandWeapon>())->GunIsSniper);
}

TEST_F(WeaponFields, SceneFilesNameThemOnTheWeaponAndSetNoRunTimeState) {
  EXPECT_FALSE(load(R"({"type": "HandWeapon"}, {"type": "WeaponHookState"})"));
  EXPECT_TRUE(logged("WeaponHookState comes with HandWeapon"));
  EXPECT_FALSE(load(R"({"type": "HandWeapon", "chk": true})"));
  EXPECT_TRUE(logged("HandWeapon.chk is run-time state"));
}

TEST_F(WeaponFields, AWeaponStartClearsTheKillShot) {
  WeaponHookState::isLastEnim = true;
  ASSERT_TRUE(load(R"({"type": "HandWeapon"})"));
  EXPECT_FALSE(WeaponHookState::isLastEnim);
}

}  // namespace
}  // namespace sl::test
