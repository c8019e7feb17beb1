/*
 * Keeps the player's health, hunger, thirst, footsteps and weapon in hand, and carries the player
 * through death and restart. Damage goes from ApplyDamage through deathTest, which sends the "Die"
 * message; Die stops the motor and schedules the dieimage hook. Hunger and thirst take health by
 * their own route in update, but end in the same deathTest. Weapon changes meet in handOver, which
 * keeps the aim and camera pointing at the same gun. The motor, aim and controls are looked up in
 * awake, the camera in start.
 */
#include "player/player_character.h"

#include <algorithm>
#include <cmath>

#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/hand_weapon.h"
#include "player/player_controls.h"
#include "player/player_hook_points.h"
#include "player/weapon_aim.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_hooks.h"
#include "update_order.h"

namespace sl {

namespace {
constexpr double kDieImageDelay = 3;
constexpr double kRestartFade = 1.2;
constexpr float kPainFlashSeconds = 0.5f;
// The longest horizontal move in one frame that still counts as walking; footsteps drops anything
// above it.
constexpr float kMaxStepPerFrame = 1;
}  // namespace

void PlayerCharacter::awake() {
  controls_ = gameObject().getComponent<PlayerControls>();
  motor_ = gameObject().getComponent<CharacterMotor>();
  aim_ = gameObject().getComponent<WeaponAim>();
}

// The camera must be found before the scene's weapon is handed over, because handOver writes the
// gun into camera_.
void PlayerCharacter::start() {
  // The camera controller that names this player, preferring the main camera's.
  if (GameObject* cam = world().mainCamera())
    if (auto* c = cam->getComponent<FirstPersonCamera>(); c && c->playerObj == &gameObject())
      camera_ = c;
  // Reached when the main camera is missing or follows another player. With several matching
  // cameras the last one in the list is kept.
  if (!camera_) {
    std::vector<FirstPersonCamera*> all;
    world().findObjectsOfType(all, true);
    for (FirstPersonCamera* c : all)
      if (c->playerObj == &gameObject()) camera_ = c;
  }
  // The framework's own hand-over: the weapon the scene names is the one in hand. A game roster
  // starting after this replaces it with its own choice.
  if (HandWeapon* w = weapon.get()) handOver(*w);
  // A soldier's shot reaches the player through its damage operation, which carries only the
  // amount; the shooter's position comes through the soldiers' hook just before it.
  if (SoldierHooks* sh = SoldierHooks::of(world()))
    sh->onShotHit.connect(*this, [this](SoldierAI& ai, GameObject& target) {
      if (&target == &gameObject()) noteDamageSource(ai.gameObject().position());
    });
}

// Stores place and time together, so that a reader can tell how old the last known direction of
// attack is.
void PlayerCharacter::noteDamageSource(const Vec3& from) {
  damageSource = from;
  damageSourceTime = static_cast<float>(time().time);
}

// Weapon keys are handled before the time check, so they still work in a frame with zero delta
// time unless `paused` is set. Footsteps, hunger and thirst need time to pass.
void PlayerCharacter::update() {
  const float dt = time().deltaTime;
  PlayerHooks* hooks = world().service<PlayerHooks>();
  // Without a game roster the number keys pick weapons directly, so that a bare scene plays.
  if ((!hooks || !hooks->roster()) && controls_ && !paused && !dead()) {
    PlayerControls& in = *controls_;
    // Number 0 stands for the holstered state: HoldWeapon looks for a child whose weaponNumber is
    // 0.
    if (in.holsterPress) HoldWeapon(0);
    // The lowest pressed number wins when several keys go down in one frame.
    for (int n = 1; n <= 9; ++n)
      if (in.selectWeaponPress[static_cast<std::size_t>(n)]) {
        HoldWeapon(n);
        break;
      }
  }
  if (dead() || dt <= 0) return;
  footsteps();
  if (usePlayerHunger) {
    hungerPoints = std::min(maxHungerPoints, hungerPoints + hungerRate * dt);
    if (hungerPoints >= maxHungerPoints) {
      // The clock runs only while hunger is at its maximum. Subtracting the interval keeps the
      // remainder, so with an interval of 5 a clock of 5.02 restarts at 0.02 and the hits do not
      // drift. At most one hit lands per frame.
      starveClock_ += dt;
      if (starveClock_ >= survivalDamageInterval) {
        starveClock_ -= survivalDamageInterval;
        applyStarvationDamage();
      }
    } else {
      // Eating resets the wait, so a full interval must pass at the maximum again before the next
      // hit.
      starveClock_ = 0;
    }
  }
  // Death is tested again because the starvation hit just above may have killed the player in this
  // frame.
  if (usePlayerThirst && !dead()) {
    thirstPoints = std::min(maxThirstPoints, thirstPoints + thirstRate * dt);
    if (thirstPoints >= maxThirstPoints) {
      thirstClock_ += dt;
      if (thirstClock_ >= survivalDamageInterval) {
        thirstClock_ -= survivalDamageInterval;
        applyThirstDamage();
      }
    } else {
      thirstClock_ = 0;
    }
  }
}

// Adds up horizontal travel on the ground and plays a step each time it reaches footstepDistance.
// With a distance of 2 and 0.5 moved per frame, the fourth frame sounds. Height is left out, so
// falling makes no steps.
void PlayerCharacter::footsteps() {
  const Vec3 here = gameObject().position();
  const Vec3 d = here - stepFrom_;
  const float moved = std::sqrt(d.x * d.x + d.z * d.z);
  const bool wasSet = stepFromSet_;
  // The position is stored before the early return, so a jump is measured once and the next frame
  // compares with the new place.
  stepFrom_ = here;
  stepFromSet_ = true;
  const CharacterMotor* m = motor_.get();
  // A jump in position (a respawn, a teleport) is no walk.
  if (!wasSet || !m || !m->grounded || paused || moved > kMaxStepPerFrame) return;
  stepTravel_ += moved;
  // The floor of 0.1 keeps a zero or negative distance from playing a sound on every grounded
  // frame.
  if (stepTravel_ < std::max(footstepDistance, 0.1f)) return;
  stepTravel_ = 0;
  playSound(footstepSound);
}

// Death comes below 1 and not at 0, so a player left with 0.5 points dies.
void PlayerCharacter::deathTest() {
  if (hitPoints < 1) world().sendMessage(gameObject(), "Die");
}

// Takes a hit in a fixed order: health falls, playerDamaged fires with the amount left after
// blocking, the death test runs, then playerDamageEnded fires. Listeners of the first hook
// therefore see the reduced health before "Die" has been sent.
void PlayerCharacter::ApplyDamage(float damage) {
  // A dead player takes no more damage: the death has been reported once per message already.
  if (dead() || invulnerable || !(damage > 0) || !std::isfinite(damage)) return;
  // A blockReduction of 0.75 turns 40 damage into 10; the clamp keeps a block from healing or from
  // adding damage.
  if (blockState) damage *= 1 - std::clamp(blockReduction, 0.0f, 1.0f);
  hitPoints -= damage;
  damageTime = static_cast<float>(time().time);
  PlayerHooks* hooks = world().service<PlayerHooks>();
  if (hooks) PlayerHookPoints::fire(hooks->playerDamaged, *this, damage);
  playSound(painSound);
  // A new hit restarts the flash instead of stacking another one.
  stopSequences("PainFlash");
  startSequence(flashPain(), "PainFlash");
  deathTest();
  if (hooks) PlayerHookPoints::fire(hooks->playerDamageEnded, *this);
}

Sequence PlayerCharacter::flashPain() {
  painFlash = 1;
  float left = kPainFlashSeconds;
  while (left > 0) {
    co_await nextFrame();
    left -= time().deltaTime;
    painFlash = std::max(0.0f, left / kPainFlashSeconds);
  }
  painFlash = 0;
}

void PlayerCharacter::Die() {
  died_ = true;
  playSound(dieSound);
  if (CharacterMotor* m = motor_.get()) {
    m->inputStopped = true;
    // Only the horizontal speed is cleared; the vertical part is kept.
    m->velocity.x = m->velocity.z = 0;
  }
  stopSequences("PainFlash");
  // A stopped sequence leaves painFlash at its last value, so it is cleared by hand.
  painFlash = 0;
  invoke(&PlayerCharacter::dieimage, kDieImageDelay);
}

void PlayerCharacter::dieimage() {
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    PlayerHookPoints::fire(hooks->dieImage, *this);
}

// Health is capped at the maximum, but food lowers hunger and thirst by the whole amount: at 95 of
// 100, eating 20 gives 100 health and still takes 20 off each.
void PlayerCharacter::heal(float amount, bool fromFoodOrDrink) {
  // The dead stay dead; the fail screen decides what happens next.
  if (dead() || !(amount > 0) || !std::isfinite(amount)) return;
  hitPoints = std::min(maximumHitPoints, hitPoints + amount);
  if (fromFoodOrDrink) {
    hungerPoints = std::max(0.0f, hungerPoints - amount);
    thirstPoints = std::max(0.0f, thirstPoints - amount);
  }
}

// Takes health directly, so blocking does not reduce it and there is no pain sound, flash or
// damageTime. While invulnerable the hit is skipped, though hunger stays at its maximum.
void PlayerCharacter::applyStarvationDamage() {
  if (dead() || invulnerable) return;
  hitPoints -= starvationDamage;
  deathTest();
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    PlayerHookPoints::fire(hooks->starvationDamaged, *this);
}

void PlayerCharacter::applyThirstDamage() {
  if (dead() || invulnerable) return;
  hitPoints -= thirstDamage;
  deathTest();
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    PlayerHookPoints::fire(hooks->thirstDamaged, *this);
}

// Fades to black, then reloads the active scene. Opacity is t / 1.2, so 0.6 seconds gives 0.5. The
// level is written before the end test, so full black is set before loading, and fadeLevel is
// updated even without an image.
Sequence PlayerCharacter::RestartMap() {
  world().setTimeScale(1);
  // Real time, so that a pause asked for during the fade cannot hold the restart.
  double t = 0;
  for (;;) {
    fadeLevel = static_cast<float>(std::min(1.0, t / kRestartFade));
    if (Image* img = fadeImage.get()) {
      img->gameObject().setActive(true);
      img->color = Color{0, 0, 0, fadeLevel};
    }
    if (t >= kRestartFade) break;
    co_await nextFrame();
    t += time().unscaledDeltaTime;
  }
  world().loadScene(world().activeSceneIndex());
}

// Switches to the child of the weapon root that carries this number. Nothing changes if no child
// matches, if the weapon is not owned, or if it is already in hand and active.
void PlayerCharacter::HoldWeapon(int number) {
  GameObject* root = weaponRoot.get();
  // Without a named root, the current weapon's parent serves as the rack.
  if (!root && weapon) root = weapon->gameObject().parent();
  if (!root) return;
  for (GameObject* ch : root->children()) {
    HandWeapon* w = ch->getComponent<HandWeapon>();
    if (!w || w->weaponNumber != number) continue;
    // Number 0 needs no ownership, so holstering is possible whatever haveWeapon says.
    if (!w->haveWeapon && number != 0) return;
    if (weapon == w && ch->activeSelf()) return;
    handOver(*w);
    return;
  }
}

// Makes `w` the one active weapon among its siblings; children without a HandWeapon are left
// alone. initializeWeapon comes last, when the object is active and the aim and camera already
// refer to it.
void PlayerCharacter::handOver(HandWeapon& w) {
  GameObject& g = w.gameObject();
  if (GameObject* parent = g.parent())
    for (GameObject* ch : parent->children())
      if (ch != &g && ch->getComponent<HandWeapon>()) ch->setActive(false);
  g.setActive(true);
  weapon = &w;
  if (WeaponAim* a = aim_.get()) {
    a->gun = &g;
    a->gunObj = &g;
    a->weapon = &w;
  }
  if (FirstPersonCamera* c = camera_.get()) c->gunObj = &g;
  w.initializeWeapon();
}

void PlayerCharacter::playSound(const std::string& clip) {
  if (clip.empty()) return;
  if (auto* src = gameObject().getComponent<AudioSource>()) src->playOneShot(clip);
}

// HealPlayer passes false for food, so healing through the operation leaves hunger and thirst as
// they are.
void PlayerCharacter::describe(TypeBuilder<PlayerCharacter>& t) {
  t.order(player_order::kPlayer)
      .field("hitPoints", &PlayerCharacter::hitPoints)
      .field("maximumHitPoints", &PlayerCharacter::maximumHitPoints)
      .field("invulnerable", &PlayerCharacter::invulnerable)
      .state("blockState", &PlayerCharacter::blockState)
      .field("blockReduction", &PlayerCharacter::blockReduction)
      .state("paused", &PlayerCharacter::paused)
      .state("zoomed", &PlayerCharacter::zoomed)
      .field("weapon", &PlayerCharacter::weapon)
      .field("weaponRoot", &PlayerCharacter::weaponRoot)
      .state("hitTime", &PlayerCharacter::hitTime)
      .state("damageTime", &PlayerCharacter::damageTime)
      .state("damageSource", &PlayerCharacter::damageSource)
      .state("damageSourceTime", &PlayerCharacter::damageSourceTime)
      .field("usePlayerHunger", &PlayerCharacter::usePlayerHunger)
      .field("usePlayerThirst", &PlayerCharacter::usePlayerThirst)
      .state("hungerPoints", &PlayerCharacter::hungerPoints)
      .state("thirstPoints", &PlayerCharacter::thirstPoints)
      .field("maxHungerPoints", &PlayerCharacter::maxHungerPoints)
      .field("maxThirstPoints", &PlayerCharacter::maxThirstPoints)
      .field("hungerRate", &PlayerCharacter::hungerRate)
      .field("thirstRate", &PlayerCharacter::thirstRate)
      .field("survivalDamageInterval", &PlayerCharacter::survivalDamageInterval)
      .field("starvationDamage", &PlayerCharacter::starvationDamage)
      .field("thirstDamage", &PlayerCharacter::thirstDamage)
      .clip("painSound", &PlayerCharacter::painSound)
      .clip("dieSound", &PlayerCharacter::dieSound)
      .clip("footstepSound", &PlayerCharacter::footstepSound)
      .field("footstepDistance", &PlayerCharacter::footstepDistance)
      .field("fadeImage", &PlayerCharacter::fadeImage)
      .state("fadeLevel", &PlayerCharacter::fadeLevel)
      .state("painFlash", &PlayerCharacter::painFlash)
      .op("ApplyDamage", &PlayerCharacter::ApplyDamage)
      .op("Die", &PlayerCharacter::Die)
      .op("dieimage", &PlayerCharacter::dieimage)
      .op("HealPlayer", [](PlayerCharacter& p, float amount) { p.heal(amount, false); })
      .op("RestartMap", &PlayerCharacter::RestartMap)
      .op("HoldWeapon", &PlayerCharacter::HoldWeapon);
}

}  // namespace sl
