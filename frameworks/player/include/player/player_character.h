#pragma once
/// The player component: hit points, damage with blocking, death, healing, the optional hunger
/// and thirst damage, pause and zoom state, the weapon in hand and the map restart. Enemies
/// damage the player by sending it "ApplyDamage" with the amount.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/sequence.h"

namespace sl {

class CharacterMotor;
class FirstPersonCamera;
class HandWeapon;
class Image;
class PlayerControls;
class WeaponAim;

class PlayerCharacter : public Component {
 public:
  float hitPoints = 100;
  float maximumHitPoints = 100;
  bool invulnerable = false;
  /// Blocking: incoming damage is reduced by `blockReduction` (a share, 0 to 1).
  bool blockState = false;
  float blockReduction = 0.5f;
  bool paused = false;
  bool zoomed = false;
  /// The weapon in hand. The one set in the scene is handed over at start.
  Ref<HandWeapon> weapon;
  /// The object whose children are the player's weapons (for HoldWeapon).
  Ref<GameObject> weaponRoot;
  /// Game time at which the player's shot last hit a target (for hit markers); -1 before any.
  float hitTime = -1;
  /// Game time of the last damage taken; -1 before any.
  float damageTime = -1;
  /// Where the last damage with a known origin came from (a soldier's shot, a damage routed
  /// with its attacker), and the game time it was recorded; -1 before any.
  Vec3 damageSource;
  float damageSourceTime = -1;

  // Survival options: hunger and thirst rise over time and, once full, cost hit points.
  bool usePlayerHunger = false;
  bool usePlayerThirst = false;
  float hungerPoints = 0;
  float thirstPoints = 0;
  float maxHungerPoints = 100;
  float maxThirstPoints = 100;
  /// Points gained per second.
  float hungerRate = 0.5f;
  float thirstRate = 0.7f;
  /// Seconds between damage steps while starving or parched, and the damage of each step.
  float survivalDamageInterval = 5;
  float starvationDamage = 5;
  float thirstDamage = 5;

  std::string painSound;
  std::string dieSound;
  /// Played every `footstepDistance` metres walked on the ground.
  std::string footstepSound;
  float footstepDistance = 2.2f;
  /// Drawn over the view while the restart fades to black (optional).
  Ref<Image> fadeImage;
  /// How black the view is, 0 to 1.
  float fadeLevel = 0;
  /// Strength of the red flash after a damage, 0 to 1; fades within half a second.
  float painFlash = 0;

  void awake() override;
  void start() override;
  void update() override;

  /// True once the hit points are below 1 or the death routine ran.
  bool dead() const { return hitPoints < 1 || died_; }

  /// Takes `damage` (reduced while blocking); ignored while invulnerable or once dead. Sends
  /// "Die" to the player when the hit points fall below 1.
  void ApplyDamage(float damage);
  /// Records `from` as the origin of the damage about to be applied.
  void noteDamageSource(const Vec3& from);
  /// The death routine: death sound, movement input stopped, screen fades stopped, and
  /// `dieimage` 3 seconds later.
  void Die();
  /// Hands the death over to the game (its fail screen) through the hooks.
  void dieimage();
  /// Restores up to `amount` hit points. With `fromFoodOrDrink` the amount also eases hunger
  /// and thirst.
  void heal(float amount, bool fromFoodOrDrink);
  /// One survival damage step; the death test follows.
  void applyStarvationDamage();
  void applyThirstDamage();
  /// Time scale 1, a 1.2-second fade to black, then the active scene loads again.
  Sequence RestartMap();
  /// Puts the weapon numbered `number` under `weaponRoot` in the player's hands at once (the
  /// framework's own hand-over, used while no game roster is attached).
  void HoldWeapon(int number);
  /// Hands `w` to the player, the aiming component and the camera, and initialises it.
  void handOver(HandWeapon& w);

  PlayerControls* controls() const { return controls_.get(); }
  CharacterMotor* motor() const { return motor_.get(); }
  WeaponAim* aim() const { return aim_.get(); }
  FirstPersonCamera* cameraController() const { return camera_.get(); }

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<PlayerCharacter>& t);

 private:
  void playSound(const std::string& clip);
  void footsteps();
  void deathTest();
  Sequence flashPain();
  Ref<PlayerControls> controls_;
  Ref<CharacterMotor> motor_;
  Ref<WeaponAim> aim_;
  Ref<FirstPersonCamera> camera_;
  bool died_ = false;
  /// Footsteps: where the player stood last frame, and the ground covered since the last step.
  Vec3 stepFrom_;
  float stepTravel_ = 0;
  bool stepFromSet_ = false;
  float starveClock_ = 0;
  float thirstClock_ = 0;
};

}  // namespace sl
