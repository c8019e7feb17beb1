#pragma once
/// The base AI of an enemy soldier. It looks for the player (the object tagged "Player", or the
/// one set in the scene) along a clear line of sight, turns toward it, closes in through its
/// navigation interface until it is in firing range, and shoots at a steady rate; each shot
/// hits with a set chance, drawn from the world's seeded random numbers, and a hit sends the
/// player "ApplyDamage" with the shot's damage. Once it has seen the player it goes to where it
/// saw it last. Its late update sets the body's animation and ends with the game's AI hook.
/// How hard it is to face comes from data: the wait before its first shot once it sees the
/// player, a hit chance that falls with distance and while the player moves, and how many
/// soldiers of the world may fire at once (soldiers/soldier_squad.h).

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "soldiers/soldier_types.h"

namespace sl {

class Animator;
class SoldierNavigation;

class SoldierAI : public Component {
 public:
  enum class State { Idle, Chase, Attack, Search };

  /// The target; the first active object tagged "Player" when left empty.
  Ref<GameObject> player;
  /// How far it sees, and the full angle of its view cone before it has been alerted.
  float sightRange = 40;
  float fieldOfView = 150;
  /// Seconds between looks; soldiers spread their looks over this interval.
  float sightInterval = 0.2f;
  /// Eye position above the soldier's origin, and the point aimed at above the player's.
  Vec3 eyeOffset{0, 1.6f, 0};
  Vec3 targetOffset{0, 0.5f, 0};
  /// Layers that block its sight (its own body and hit boxes never do).
  int sightMask = kNotSoldierBodies;
  float firingRange = 15;
  /// Shots per second, chance of each to hit (0 to 1), and damage of a hit.
  float fireRate = 2;
  float hitChance = 0.5f;
  float damage = 10;
  /// Seconds from catching sight of the player to the first shot it may fire.
  float reactionTime = 0;
  /// Up to closeRange the hit chance is hitChance; from there it falls linearly to
  /// hitChance * farHitScale at firingRange (and stays there beyond).
  float closeRange = 5;
  float farHitScale = 1;
  /// The chance is multiplied by movingHitScale while the player moves faster than movingSpeed
  /// (units per second, across the ground).
  float movingHitScale = 1;
  float movingSpeed = 1;
  /// At most this many soldiers of the world fire at the player at once; 0 for no limit.
  int maxEngaged = 0;
  /// Degrees per second, and how far off the aim may be for it to shoot.
  float turnSpeed = 240;
  float aimTolerance = 10;
  /// The sound of its shots, which the game plays at the onShot hook.
  std::string fireSound;

  // State, for the game and for tests.
  State state = State::Idle;
  bool canSeePlayer = false;
  /// It has seen the player at least once.
  bool alerted = false;
  int shotsFired = 0;
  int shotsHit = 0;
  /// It holds one of the places of maxEngaged (always false without a limit).
  bool engaged = false;

  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;

  /// The chance of a shot to hit from `distance` at a player moving at `playerSpeed`.
  float hitChanceAt(float distance, float playerSpeed) const;

  /// Registered as "Alert": makes it hunt the player without having seen it.
  void Alert();
  int stateIndex() const { return static_cast<int>(state); }

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<SoldierAI>& t);

 private:
  GameObject* target();
  void resolveReceivers(GameObject& p);
  bool look(GameObject& p);
  void turnToward(const Vec3& direction);
  void shoot(float distance);
  bool mayFire();
  void disengage();

  Ref<SoldierNavigation> navigation_;
  Ref<Animator> animator_;
  int playerTag_ = -1;
  double nextLook_ = 0;
  double nextShot_ = 0;
  double nextSearch_ = 0;
  /// Not before then may it fire: its reaction to the sight it caught last.
  double readyAt_ = 0;
  /// How fast the player moved over the last frame, across the ground.
  float playerSpeed_ = 0;
  Vec3 lastPlayerPosition_;
  bool havePlayerPosition_ = false;
  Vec3 lastSeen_;
  State shownState_ = State::Idle;
  bool stateShown_ = false;
  /// Components of the player that take "ApplyDamage", resolved once per player object.
  struct Receiver {
    Ref<Component> component;
    int op = -1;
  };
  std::vector<Receiver> receivers_;
  Ref<GameObject> receiversOf_;
  bool warnedNoReceiver_ = false;
  std::vector<GameObject*> found_;
};

}  // namespace sl
