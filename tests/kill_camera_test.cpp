// requires: sl_game
// The sniper's kill shot on the last enemy in the real episode-3 scene: the rig's flight in real
// time with its two speed rules, the kill and the clear asked for exactly once whichever of
// impact and arrival comes first, and health pickups in the mission scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "level/bullet_follow_action.h"
#include "level/health_pickup.h"
#include "physics/physics.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_hook_points.h"
#include "player/player_hooks.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_health.h"
#include "support/mission_app.h"
#include "weapons/player_weapons.h"

namespace sl::test {
namespace {

bool shown(const Ref<GameObject>& o) {
  return o && o->activeInHierarchy();
}

class KillCamera : public ::testing::Test {
 protected:
  MissionApp m;
  HandWeapon* sniper = nullptr;
  SoldierHealth* last = nullptr;

  /// Episode 3, mission 0 with the sniper raised and every enemy dead but one.
  void lastEnemyLeft() {
    ASSERT_TRUE(m.play(3, 0));
    m.run(2.5);
    sniper = m.world().findObjectOfType<PlayerWeapons>()->weaponInHand.get();
    ASSERT_NE(sniper, nullptr);
    ASSERT_TRUE(WeaponHookState::of(*sniper)->GunIsSniper);
    auto soldiers = m.soldiers();
    for (std::size_t i = 0; i + 1 < soldiers.size(); ++i) soldiers[i]->applyDamage(1000);
    ASSERT_EQ(MissionStatics::remenemy, 1);
    last = soldiers.back();
    m.run(0.5);  // the reload after the last shots, if any
  }
  /// Aims at the last enemy's chest and fires until the rig flies.
  bullet_follow_action* shoot() {
    GameObject* torso = last->gameObject().find("Body/Torso");
    for (int i = 0; i < 120 && !WeaponHookState::isLastEnim; ++i) {
      m.aimAt(torso ? *torso : last->gameObject());
      sniper->fire();
      m.step();
    }
    GameObject* rig = WeaponHookState::of(*sniper)->SlomoBullet.get();
    return rig && rig->activeInHierarchy() ? rig->getComponent<bullet_follow_action>() : nullptr;
  }
};

TEST_F(KillCamera, TheShotOnTheLastEnemyFliesTheRigAndClearsOnce) {
  lastEnemyLeft();
  m.world().setTimeScale(0.4f);  // a slowed game comes back to normal speed with the shot
  bullet_follow_action* rig = shoot();
  ASSERT_NE(rig, nullptr);
  game_manager& gm = m.gm();
  EXPECT_EQ(m.world().time().timeScale, 1);
  EXPECT_EQ(rig->gameObject().parent(), nullptr) << "the rig flies on its own";
  EXPECT_FALSE(gm.ui_canvas->getComponent<Canvas>()->enabled());
  EXPECT_EQ(rig->PlayerCamera->farClipPlane, 1);
  EXPECT_GT(last->health, 0) << "the shot itself deals no damage";
  m.step(2);
  for (SoldierHealth* s : m.soldiers())
    EXPECT_FALSE(s->gameObject().getComponent<SoldierAI>()->enabled()) << "every soldier freezes";

  const float before = rig->dis;
  m.run(8);
  EXPECT_LT(rig->dis, 0.5f);
  EXPECT_LT(rig->dis, before);
  EXPECT_FALSE(rig->flag) << "arrived";
  EXPECT_LE(last->health, 0) << "the rig's trigger killed the target";
  EXPECT_EQ(MissionStatics::remenemy, 0);
  EXPECT_TRUE(shown(gm.giftspanel));
  EXPECT_FALSE(gm.isInvoking("showgifts_panel")) << "one path asked for the gifts, not both";
  EXPECT_TRUE(gm.ui_canvas->getComponent<Canvas>()->enabled());
  EXPECT_FALSE(rig->BulletModel->activeSelf());

  m.set(keys::level_clear_3, 0);
  gm.level_clear_episode3();
  EXPECT_TRUE(shown(gm.clear_screen_2));
  EXPECT_EQ(m.get(keys::level_clear_3), 1);
  EXPECT_EQ(m.get(keys::Dollars), 650);
  EXPECT_EQ(m.world().time().timeScale, 1);
}

TEST_F(KillCamera, TheFlightRunsInRealTimeAndItsDelayedCallsInGameTime) {
  lastEnemyLeft();
  bullet_follow_action* rig = shoot();
  ASSERT_NE(rig, nullptr);
  m.step();
  // A fixed share of what is left each frame: 0.5 per second at 60 frames a second.
  const float a = rig->dis;
  m.step();
  const float b = rig->dis;
  ASSERT_GT(b, 5);
  EXPECT_NEAR(b / a, 1 - 0.5f / 60, 1e-3);

  m.world().setTimeScale(0);
  m.run(4);
  EXPECT_LT(rig->dis, b * 0.5f) << "a stopped clock does not stop the bullet";
  EXPECT_TRUE(rig->isInvoking("SetSpeedTo2")) << "but its delayed calls wait";
  m.world().setTimeScale(1);
}

TEST_F(KillCamera, AFarRigSpeedsUpNearTheTargetAndANearOneSlowsAtThreeAndAHalfSeconds) {
  lastEnemyLeft();
  bullet_follow_action* rig = shoot();
  ASSERT_NE(rig, nullptr);
  ASSERT_GT(rig->dis, 20) << "episode 3's enemies stand far off";
  m.run(3.4);
  EXPECT_EQ(rig->smoothSpeed, 0.5f);
  m.run(0.2);
  EXPECT_EQ(rig->smoothSpeed, 1) << "3.5 seconds in";
  for (int i = 0; i < 600 && rig->flag2; ++i) m.step();
  EXPECT_LT(rig->dis, 5);
  EXPECT_EQ(rig->smoothSpeed, 2) << "then within 5 units";

  // A rig that comes within 5 units first runs at 2, then at 1 from 3.5 seconds on.
  lastEnemyLeft();
  GameObject& target = last->gameObject();
  target.setPosition(m.gm().player->position() + m.gm().player->forward() * 9);
  m.step();
  rig = shoot();
  ASSERT_NE(rig, nullptr);
  m.step();
  EXPECT_LT(rig->dis, 12) << "the marker sits on the near target";
  for (int i = 0; i < 200 && rig->flag2; ++i) m.step();
  EXPECT_EQ(rig->smoothSpeed, 2);
  m.run(3.6);
  EXPECT_EQ(rig->smoothSpeed, 1);
}

TEST_F(KillCamera, ImpactBeforeArrivalClearsThroughTheCountAndArrivalAddsNothing) {
  lastEnemyLeft();
  bullet_follow_action* rig = shoot();
  ASSERT_NE(rig, nullptr);
  m.step();
  // The rig meets the hit box before it reaches the marker: the kill counts, and the gifts
  // follow three seconds later through the clear check.
  rig->onTriggerEnter(*last->gameObject().find("Body/Torso")->getComponent<Collider>());
  EXPECT_EQ(MissionStatics::remenemy, 0);
  EXPECT_LE(last->health, 0);
  EXPECT_FALSE(m.gm().isComplete);
  EXPECT_TRUE(m.gm().isInvoking("showgifts_panel"));
  EXPECT_FALSE(rig->gameObject().getComponent<MeshRenderer>()->enabled());
  m.run(0.2);
  EXPECT_TRUE(rig->Blood->activeSelf());
  rig->smoothSpeed = 50;  // arrive now
  m.run(0.5);
  EXPECT_FALSE(rig->flag);
  EXPECT_FALSE(shown(m.gm().giftspanel)) << "the arrival's clear found it begun";
  m.run(3);
  EXPECT_TRUE(shown(m.gm().giftspanel));
}

TEST_F(KillCamera, OutsideAMissionTheSniperHitsAsUsual) {
  // The arena has no mission: the count left over from the last one must not start a kill shot.
  ASSERT_TRUE(m.world().loadScene("arena"));
  m.step();
  MissionStatics::remenemy = 0;
  std::vector<HandWeapon*> weapons;
  m.world().findObjectsOfType(weapons, true);
  HandWeapon* gun = nullptr;
  for (HandWeapon* w : weapons)
    if (WeaponHookState::of(*w)->GunIsSniper) gun = w;
  ASSERT_NE(gun, nullptr);
  std::vector<EnemyHitBox*> boxes;
  m.world().findObjectsOfType(boxes);
  ASSERT_FALSE(boxes.empty());
  RaycastHit hit;
  hit.object = &boxes.front()->gameObject();
  EXPECT_FALSE(PlayerHookPoints::fire(m.world().service<PlayerHooks>()->weaponImpact, *gun, hit,
                                      boxes.front()));
  EXPECT_FALSE(WeaponHookState::isLastEnim);
}

// ---- Health pickups ----

class HealthPickups : public ::testing::Test {
 protected:
  MissionApp m;
  HealthPickup* pickup = nullptr;
  PlayerCharacter* player = nullptr;

  void SetUp() override {
    ASSERT_TRUE(m.play(1, 2));  // every fourth mission from mission 2 has one
    pickup = m.group()->getComponentInChildren<HealthPickup>();
    ASSERT_NE(pickup, nullptr);
    player = m.gm().FPSPlayerComponent.get();
    ASSERT_NE(player, nullptr);
    m.step();  // the group came up in the first frame; its pickup starts in the next
  }
};

TEST_F(HealthPickups, WalkingInHealsAndRaisesTheBarUsingHealsOnly) {
  player->hitPoints = 50;
  m.gm().health->fillAmount = 0.5f;
  GameObject& box = pickup->gameObject();
  m.world().triggerEnter(box, *player->gameObject().getComponent<Collider>());
  EXPECT_EQ(player->hitPoints, 75);
  EXPECT_FLOAT_EQ(m.gm().health->fillAmount, 0.75f);
  m.step();
  EXPECT_EQ(m.group()->getComponentInChildren<HealthPickup>(), nullptr) << "taken, it is gone";

  ASSERT_TRUE(m.play(1, 6));
  HealthPickup* used = m.group()->getComponentInChildren<HealthPickup>();
  ASSERT_NE(used, nullptr);
  PlayerCharacter& p = *m.gm().FPSPlayerComponent;
  p.hitPoints = 40;
  m.gm().health->fillAmount = 0.4f;
  used->PickUpItem(&p.gameObject());
  EXPECT_EQ(p.hitPoints, 65);
  EXPECT_FLOAT_EQ(m.gm().health->fillAmount, 0.4f) << "the use action leaves the bar";
}

TEST_F(HealthPickups, AtFullHealthItStaysUntilItsFifteenSecondsRunOut) {
  m.world().triggerEnter(pickup->gameObject(), *player->gameObject().getComponent<Collider>());
  EXPECT_EQ(player->hitPoints, player->maximumHitPoints);
  m.run(10);
  m.world().setTimeScale(0);
  m.run(10);  // a stopped clock holds the expiry
  m.world().setTimeScale(1);
  EXPECT_NE(m.group()->getComponentInChildren<HealthPickup>(), nullptr);
  m.run(5.2);
  EXPECT_EQ(m.group()->getComponentInChildren<HealthPickup>(), nullptr);
}

}  // namespace
}  // namespace sl::test
