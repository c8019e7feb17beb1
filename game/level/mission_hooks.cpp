#include "level/mission_hooks.h"

#include <cstdint>

#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/enemy_deaths.h"
#include "level/game_manager.h"
#include "level/game_manager_2.h"
#include "level/next_enemies.h"
#include "physics/physics.h"
#include "player/body_part.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_hooks.h"
#include "player/point_sound.h"
#include "player/simple_soldier.h"
#include "progress/saved_keys.h"
#include "progress/shared_statics.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/nav_agent.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_hooks.h"
#include "soldiers/soldier_navigation.h"
#include "store/pref_store.h"
#include "weapons/weapon_hook_state.h"

namespace sl {

namespace {

constexpr float kHeadShotMultiplier = 4;
constexpr int kDefaultLayer = 0;

bool barEmpty() {
  const Image* bar = MissionStatics::player_health_bar.get();
  return bar && bar->fillAmount == 0;
}

game_manager* mission() {
  return MissionStatics::instance.get();
}

/// Shows the box's banner, counts the head shot and hides the banner 2 seconds later.
Sequence headShotSequence(Ref<GameObject> banner) {
  if (GameObject* b = banner.get()) b->setActive(true);
  MissionStatics::headShots = progress::saturate(std::int64_t{MissionStatics::headShots} + 1);
  co_await waitSeconds(2);
  if (GameObject* b = banner.get()) b->setActive(false);
}

void onPlayerDamaged(PlayerCharacter&, float damage) {
  if (Image* bar = MissionStatics::player_health_bar.get())
    bar->fillAmount = std::clamp(bar->fillAmount - damage / 100, 0.0f, 1.0f);
}

/// The bar's own death test, after the framework's hit-point test.
void onPlayerDamageEnded(PlayerCharacter& p) {
  if (barEmpty()) p.world().sendMessage(p.gameObject(), "Die");
}

void onEnemyDeathCheck(SoldierHealth& h) {
  // A soldier without a counter belongs to no mission: it counts nothing.
  NextEnemies* counter = h.gameObject().getComponent<NextEnemies>();
  if (!counter) return;
  counter->EnemyCounter();
  counter->fireOnDie();
}

void onHitBoxDamaged(EnemyHitBox& box) {
  if (box.damageMultiplier < kHeadShotMultiplier || !box.headshot || box.headshotClip.empty())
    return;
  // Run by the mission controller when there is one: a soldier hidden by the fail would end
  // its own sequences and leave the banner up.
  Component* runner = mission();
  if (!runner) runner = &box;
  runner->startSequence(headShotSequence(box.headshot), "HeadShot");
  SoundSettings s;
  s.volume = 0.6f;
  s.pitch = 1;
  s.minDistance = 1;
  s.maxDistance = 500;
  PointSound::play(box.world(), box.headshotClip, box.gameObject().position(), s);
}

void onAiLateUpdate(SoldierAI& ai) {
  if (!WeaponHookState::isLastEnim) return;
  GameObject& o = ai.gameObject();
  if (auto* nav = o.getComponent<SoldierNavigation>()) nav->setEnabled(false);
  if (auto* agent = o.getComponent<NavAgent>()) agent->setEnabled(false);
  ai.setEnabled(false);
}

/// A soldier's shot is heard from its gun: positional, fading out well before the far end of
/// a mission's yard.
void onSoldierShot(SoldierAI& ai) {
  SoundSettings s;
  s.volume = 0.7f;
  s.minDistance = 3;
  s.maxDistance = 90;
  PointSound::play(ai.world(), ai.fireSound, ai.gameObject().position() + ai.eyeOffset, s);
}

void onWeaponAim(HandWeapon& w, const RaycastHit&) {
  WeaponHookState* state = WeaponHookState::of(w);
  const PrefStore* store = w.world().service<PrefStore>();
  if (state && !state->chk) {
    if (MissionStatics::level_number == 0 && progress::get(store, keys::Tutorials1) == 0) {
      WeaponHookState::level_1 = true;
      state->chk = true;
    } else if (MissionStatics::level_number == 4 && progress::get(store, keys::Tutorials5) == 0) {
      WeaponHookState::level_4 = true;
      state->chk = true;
    }
  }
  if (progress::get(store, keys::Fire) == 1) w.fire();
}

/// The sniper's shot on the last living enemy hands the kill to the bullet-follow rig: the
/// target takes no damage from the shot itself. Without a rig the shot damages as any other.
bool onWeaponImpact(HandWeapon& w, const RaycastHit& hit, EnemyHitBox* box) {
  WeaponHookState* state = WeaponHookState::of(w);
  if (!box || !state || !state->GunIsSniper || !hit.object || hit.object->layer() != kDefaultLayer)
    return false;
  GameObject* rig = state->SlomoBullet.get();
  // Outside a mission (the arena) the count is left over from the last one: no kill shot there.
  if (!mission() || MissionStatics::remenemy >= 2 || !rig) return false;
  w.ejectShells = false;
  rig->setActive(true);
  WeaponHookState::isLastEnim = true;
  if (GameObject* parent = hit.object->parent())
    if (Animator* a = parent->getComponent<Animator>()) a->setEnabled(false);
  return true;
}

}  // namespace

void connectMissionReactions(PlayerHooks* player, SoldierHooks* soldiers) {
  if (player) {
    player->playerDamaged.connect(&onPlayerDamaged);
    player->playerDamageEnded.connect(&onPlayerDamageEnded);
    player->dieImage.connect([](PlayerCharacter&) {
      // A scene run by the smaller controller has no game_manager; without its fail the dead
      // player would lie in a game that goes on.
      if (game_manager* gm = mission())
        gm->fail();
      else if (Game_manager_2* alt = Game_manager_2::instance.get())
        alt->fail();
    });
    player->starvationDamaged.connect([](PlayerCharacter& p) {
      if (barEmpty()) p.world().sendMessage(p.gameObject(), "Die");
    });
    player->thirstDamaged.connect([](PlayerCharacter& p) {
      if (barEmpty()) p.dieimage();
    });
    player->soldierDied.connect([](SimpleSoldier&) { reportEnemyDeath(DeathReport::Repeatable); });
    player->headShot.connect([](BodyPart&) {
      if (game_manager* gm = mission()) gm->head();
    });
    player->weaponAim.connect(&onWeaponAim);
    player->weaponImpact.connect(&onWeaponImpact);
  }
  if (soldiers) {
    soldiers->onDeathCheck.connect(&onEnemyDeathCheck);
    soldiers->onHitBoxDamaged.connect(&onHitBoxDamaged);
    soldiers->onAiLateUpdate.connect(&onAiLateUpdate);
    soldiers->onShot.connect(&onSoldierShot);
  }
}

}  // namespace sl
