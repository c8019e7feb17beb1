#pragma once
/// The per-weapon component: one weapon the player can carry, with ownership, ammunition,
/// magazine and reload, firing by ray cast with damage to what it hits, grenade throwing,
/// animators, light and sprint state. Only the weapon in the player's hands takes input.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/sequence.h"

namespace sl {

class Animator;
class Light;
class MeshRenderer;
class PlayerCharacter;
class WeaponAim;
class FirstPersonCamera;
struct RaycastHit;

class HandWeapon : public Component {
 public:
  enum class Kind { Hands = 0, Gun = 1, Grenade = 2, Melee = 3 };

  // Ownership and the roster's bookkeeping.
  bool haveWeapon = false;
  /// May be chosen by next/previous cycling and switched to.
  bool cycleSelect = true;
  bool droppable = true;
  /// Counts toward the carry limit.
  bool addsToTotal = true;
  /// The weapon's slot in the roster.
  int weaponNumber = 0;
  /// Dropping leaves the weapon owned (a copy is thrown); the drop control ignores such weapons.
  bool dropWillDupe = false;
  /// The world object thrown when the weapon is dropped (a template with a rigid body).
  Ref<GameObject> dropObj;

  Kind kind = Kind::Gun;
  // Firing.
  float damage = 20;
  float range = 500;
  /// Push given to rigid bodies that are hit.
  float force = 3;
  /// Seconds between shots.
  float fireRate = 0.1f;
  /// Fires while the fire control is held; otherwise once per press.
  bool automatic = true;
  /// Rays per shot (shotguns fire several).
  int projectileCount = 1;
  /// Spread of the rays in degrees.
  float spread = 0;
  /// Camera kick per shot, degrees.
  float recoil = 1;
  /// Eject a shell per shot.
  bool ejectShells = true;
  Ref<GameObject> shellTemplate;

  // Ammunition.
  /// Rounds carried outside the magazine (grenades carried, for grenades).
  int ammo = 0;
  int maxAmmo = 0;
  /// Magazine size, and the rounds in it now.
  int bulletsPerClip = 30;
  int bulletsLeft = 30;
  /// Rounds loaded per reload step; below the magazine size the reload goes step by step.
  int bulletsPerReload = 30;
  /// Rounds loaded by the running step-by-step reload.
  int bulletsReloaded = 0;
  /// Seconds per reload (per step for a step-by-step reload).
  float reloadTime = 1.5f;
  /// An empty magazine reloads by itself when the fire control is pressed.
  bool autoReload = true;
  /// Fires straight from `ammo` with no magazine (grenades, melee).
  bool nonReloadWeapon = false;
  /// A reload was asked for and has not started yet.
  bool doReload = false;

  // State shared with the roster.
  bool shooting = false;
  Ref<Animator> weaponAnimator;
  Ref<Animator> cameraAnimator;
  bool useLight = false;
  Ref<MeshRenderer> lightCone;
  Ref<Light> spotLight;
  Ref<Light> pointLight;
  /// The sprint animation is showing.
  bool sprintAnimState = false;
  /// The weapon is in its sprint pose.
  bool sprintState = false;
  /// Raised at the end of an off-hand throw: the weapon is ready at once, without its draw time.
  bool offhandThrow = false;
  /// Held upright (lowered further during a switch).
  bool verticalWeapon = false;
  Ref<GameObject> muzzleFlash;
  /// Tilt of the weapon in degrees (pitch, yaw, roll) that the aiming component turns it to.
  Vec3 gunAngleTarget;
  /// The object the aim ray starts from and whose facing it follows (this object when empty).
  Ref<GameObject> gunObj;

  // Placement.
  Vec3 restPosition;
  Vec3 sightsPosition;
  bool canZoom = true;
  float zoomFov = 45;
  /// Seconds after being raised before the weapon can fire.
  float drawTime = 0.3f;

  // Grenades.
  Ref<GameObject> projectile;
  float throwForce = 12;
  /// Seconds from the start of a throw to the release.
  float throwDelay = 0.3f;

  /// Shot (a grenade's: its throw), empty click and reload.
  std::string fireSound;
  std::string emptySound;
  std::string reloadSound;
  /// Played where a shot lands: on a body or hit box, and on anything else.
  std::string fleshHitSound;
  std::string surfaceHitSound;

  /// Impact marker, moved to every point the weapon hits.
  Ref<GameObject> HitPoint;

  void awake() override;
  void start() override;
  void onDisable() override;
  void update() override;

  /// Fires once when the weapon's rate, ammunition and reload allow it; false otherwise.
  bool fire();
  /// Starts the "Reload" sequence when the magazine is not full and rounds are carried.
  void Reload();
  /// Readies a weapon that has just been raised.
  void initializeWeapon();
  /// Gives up a grenade pull (or throw) that has not released yet.
  void cancelPull();

  /// True when this weapon is the one in the player's hands.
  bool inHand() const;
  /// The player this weapon belongs to (resolved at start), or null.
  PlayerCharacter* player() const { return player_.get(); }
  /// True while a grenade is pulled or being thrown.
  bool throwing() const { return throwing_; }

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<HandWeapon>& t);

 private:
  void resolvePlayer();
  void handleHit(const RaycastHit& hit, const Vec3& origin, const Vec3& dir, bool withSound);
  void aimHook();
  void updateSprint();
  void setLights(bool on);
  Sequence reloadSequence();
  Sequence throwSequence(bool offhand);
  void releaseGrenade();
  Vec3 shotDirection(const Quat& view);

  Ref<PlayerCharacter> player_;
  Ref<WeaponAim> aim_;
  Ref<FirstPersonCamera> camera_;
  Ref<GameObject> playerObj_;
  double readyTime_ = 0;
  double nextFireTime_ = 0;
  double shotUntil_ = 0;  ///< the shooting flag holds until then
  double flashOffTime_ = -1;
  bool throwing_ = false;
  bool released_ = false;
  bool offhandDone_ = false;
  int fleshTag_ = -1;
  int hitBoxTag_ = -1;
};

}  // namespace sl
