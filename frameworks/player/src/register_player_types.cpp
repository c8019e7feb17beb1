#include "player/register_player_types.h"

#include "engine/presentation.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "physics/physics.h"
#include "player/ammo_box.h"
#include "player/body_part.h"
#include "player/breakable_prop.h"
#include "player/bullet_decal.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/gun_pickup.h"
#include "player/hand_weapon.h"
#include "player/lifetime.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "player/point_sound.h"
#include "player/pool_root.h"
#include "player/simple_soldier.h"
#include "player/stuck_arrow.h"
#include "player/thrown_grenade.h"
#include "player/use_action.h"
#include "player/weapon_aim.h"

namespace sl {

namespace {

// Update order: input is read first, then the view turns, the body moves, the player's own
// bookkeeping runs, and the weapons act on all of it. The game's types keep order 0.
constexpr int kControlsOrder = -200;
constexpr int kCameraOrder = -150;
constexpr int kMotorOrder = -100;
constexpr int kPlayerOrder = -50;
constexpr int kWeaponOrder = -10;

void registerPlayer(TypeRegistry& reg) {
  reg.add<PlayerControls>("PlayerControls")
      .order(kControlsOrder)
      .field("cameraToggleHold", &PlayerControls::cameraToggleHold)
      .field("cameraTogglePress", &PlayerControls::cameraTogglePress)
      .field("selectGrenPress", &PlayerControls::selectGrenPress)
      .field("grenadeHold", &PlayerControls::grenadeHold)
      .field("dropPress", &PlayerControls::dropPress)
      .field("dpadDownPress", &PlayerControls::dpadDownPress)
      .field("dpadLeftPress", &PlayerControls::dpadLeftPress)
      .field("dpadRightPress", &PlayerControls::dpadRightPress)
      .field("selectPrevPress", &PlayerControls::selectPrevPress)
      .field("selectNextPress", &PlayerControls::selectNextPress)
      .field("holsterPress", &PlayerControls::holsterPress)
      .field("selectWeaponPress", &PlayerControls::selectWeaponPress)
      .field("mouseWheel", &PlayerControls::mouseWheel)
      .field("fireHold", &PlayerControls::fireHold)
      .field("firePress", &PlayerControls::firePress)
      .field("reloadPress", &PlayerControls::reloadPress)
      .field("zoomHold", &PlayerControls::zoomHold)
      .field("usePress", &PlayerControls::usePress)
      .field("jumpPress", &PlayerControls::jumpPress)
      .field("crouchPress", &PlayerControls::crouchPress)
      .field("sprintHold", &PlayerControls::sprintHold)
      .field("pausePress", &PlayerControls::pausePress)
      .field("move", &PlayerControls::move)
      .field("look", &PlayerControls::look)
      .op("Press", &PlayerControls::Press)
      .op("Hold", &PlayerControls::Hold)
      .op("Release", &PlayerControls::Release);

  reg.add<FirstPersonCamera>("FirstPersonCamera")
      .order(kCameraOrder)
      .field("playerObj", &FirstPersonCamera::playerObj)
      .field("rotating", &FirstPersonCamera::rotating)
      .field("thirdPerson", &FirstPersonCamera::thirdPerson)
      .field("gunObj", &FirstPersonCamera::gunObj)
      .field("animationAngles", &FirstPersonCamera::animationAngles)
      .field("sensitivity", &FirstPersonCamera::sensitivity)
      .field("minPitch", &FirstPersonCamera::minPitch)
      .field("maxPitch", &FirstPersonCamera::maxPitch)
      .field("eyeHeight", &FirstPersonCamera::eyeHeight)
      .field("crouchEyeHeight", &FirstPersonCamera::crouchEyeHeight)
      .field("thirdPersonDistance", &FirstPersonCamera::thirdPersonDistance)
      .field("angleRecovery", &FirstPersonCamera::angleRecovery)
      .field("pitch", &FirstPersonCamera::pitch);

  reg.add<CharacterMotor>("CharacterMotor")
      .order(kMotorOrder)
      .field("walkSpeed", &CharacterMotor::walkSpeed)
      .field("sprintSpeed", &CharacterMotor::sprintSpeed)
      .field("crouchSpeed", &CharacterMotor::crouchSpeed)
      .field("proneSpeed", &CharacterMotor::proneSpeed)
      .field("jumpSpeed", &CharacterMotor::jumpSpeed)
      .field("gravity", &CharacterMotor::gravity)
      .field("capsule", &CharacterMotor::capsule)
      .field("grounded", &CharacterMotor::grounded)
      .field("sprintActive", &CharacterMotor::sprintActive)
      .field("canRun", &CharacterMotor::canRun)
      .field("holdingObject", &CharacterMotor::holdingObject)
      .field("hideWeapon", &CharacterMotor::hideWeapon)
      .field("crouched", &CharacterMotor::crouched)
      .field("prone", &CharacterMotor::prone)
      .field("proneMove", &CharacterMotor::proneMove)
      .field("inputY", &CharacterMotor::inputY)
      .field("inputX", &CharacterMotor::inputX)
      .field("inputStopped", &CharacterMotor::inputStopped)
      .field("velocity", &CharacterMotor::velocity);

  reg.add<PlayerCharacter>("PlayerCharacter")
      .order(kPlayerOrder)
      .field("hitPoints", &PlayerCharacter::hitPoints)
      .field("maximumHitPoints", &PlayerCharacter::maximumHitPoints)
      .field("invulnerable", &PlayerCharacter::invulnerable)
      .field("blockState", &PlayerCharacter::blockState)
      .field("blockReduction", &PlayerCharacter::blockReduction)
      .field("paused", &PlayerCharacter::paused)
      .field("zoomed", &PlayerCharacter::zoomed)
      .field("weapon", &PlayerCharacter::weapon)
      .field("weaponRoot", &PlayerCharacter::weaponRoot)
      .field("hitTime", &PlayerCharacter::hitTime)
      .field("damageTime", &PlayerCharacter::damageTime)
      .field("usePlayerHunger", &PlayerCharacter::usePlayerHunger)
      .field("usePlayerThirst", &PlayerCharacter::usePlayerThirst)
      .field("hungerPoints", &PlayerCharacter::hungerPoints)
      .field("thirstPoints", &PlayerCharacter::thirstPoints)
      .field("maxHungerPoints", &PlayerCharacter::maxHungerPoints)
      .field("maxThirstPoints", &PlayerCharacter::maxThirstPoints)
      .field("hungerRate", &PlayerCharacter::hungerRate)
      .field("thirstRate", &PlayerCharacter::thirstRate)
      .field("survivalDamageInterval", &PlayerCharacter::survivalDamageInterval)
      .field("starvationDamage", &PlayerCharacter::starvationDamage)
      .field("thirstDamage", &PlayerCharacter::thirstDamage)
      .field("painSound", &PlayerCharacter::painSound)
      .field("dieSound", &PlayerCharacter::dieSound)
      .field("fadeImage", &PlayerCharacter::fadeImage)
      .field("fadeLevel", &PlayerCharacter::fadeLevel)
      .field("painFlash", &PlayerCharacter::painFlash)
      .op("ApplyDamage", &PlayerCharacter::ApplyDamage)
      .op("Die", &PlayerCharacter::Die)
      .op("dieimage", &PlayerCharacter::dieimage)
      .op("HealPlayer", &PlayerCharacter::HealPlayer)
      .op("RestartMap", &PlayerCharacter::RestartMap)
      .op("HoldWeapon", &PlayerCharacter::HoldWeapon);

  reg.add<WeaponAim>("WeaponAim")
      .field("gun", &WeaponAim::gun)
      .field("gunObj", &WeaponAim::gunObj)
      .field("weapon", &WeaponAim::weapon)
      .field("reloading", &WeaponAim::reloading)
      .field("switchMove", &WeaponAim::switchMove)
      .field("ironsights", &WeaponAim::ironsights)
      .field("settleSpeed", &WeaponAim::settleSpeed)
      .field("bobAmount", &WeaponAim::bobAmount)
      .field("bobSpeed", &WeaponAim::bobSpeed)
      .field("swayAmount", &WeaponAim::swayAmount)
      .field("maxSway", &WeaponAim::maxSway)
      .field("defaultFov", &WeaponAim::defaultFov)
      .field("zoomSpeed", &WeaponAim::zoomSpeed);

  reg.add<UseAction>("UseAction").field("reach", &UseAction::reach).op("Use", &UseAction::use);
}

void registerWeapons(TypeRegistry& reg) {
  reg.add<HandWeapon>("HandWeapon")
      .order(kWeaponOrder)
      .field("haveWeapon", &HandWeapon::haveWeapon)
      .field("cycleSelect", &HandWeapon::cycleSelect)
      .field("droppable", &HandWeapon::droppable)
      .field("addsToTotal", &HandWeapon::addsToTotal)
      .field("weaponNumber", &HandWeapon::weaponNumber)
      .field("dropWillDupe", &HandWeapon::dropWillDupe)
      .field("dropObj", &HandWeapon::dropObj)
      .field("kind", &HandWeapon::kind)
      .field("damage", &HandWeapon::damage)
      .field("range", &HandWeapon::range)
      .field("force", &HandWeapon::force)
      .field("fireRate", &HandWeapon::fireRate)
      .field("automatic", &HandWeapon::automatic)
      .field("projectileCount", &HandWeapon::projectileCount)
      .field("spread", &HandWeapon::spread)
      .field("recoil", &HandWeapon::recoil)
      .field("ejectShells", &HandWeapon::ejectShells)
      .field("shellTemplate", &HandWeapon::shellTemplate)
      .field("ammo", &HandWeapon::ammo)
      .field("maxAmmo", &HandWeapon::maxAmmo)
      .field("bulletsPerClip", &HandWeapon::bulletsPerClip)
      .field("bulletsLeft", &HandWeapon::bulletsLeft)
      .field("bulletsPerReload", &HandWeapon::bulletsPerReload)
      .field("bulletsReloaded", &HandWeapon::bulletsReloaded)
      .field("reloadTime", &HandWeapon::reloadTime)
      .field("autoReload", &HandWeapon::autoReload)
      .field("nonReloadWeapon", &HandWeapon::nonReloadWeapon)
      .field("doReload", &HandWeapon::doReload)
      .field("shooting", &HandWeapon::shooting)
      .field("weaponAnimator", &HandWeapon::weaponAnimator)
      .field("cameraAnimator", &HandWeapon::cameraAnimator)
      .field("useLight", &HandWeapon::useLight)
      .field("lightCone", &HandWeapon::lightCone)
      .field("spotLight", &HandWeapon::spotLight)
      .field("pointLight", &HandWeapon::pointLight)
      .field("sprintAnimState", &HandWeapon::sprintAnimState)
      .field("sprintState", &HandWeapon::sprintState)
      .field("offhandThrow", &HandWeapon::offhandThrow)
      .field("verticalWeapon", &HandWeapon::verticalWeapon)
      .field("muzzleFlash", &HandWeapon::muzzleFlash)
      .field("gunAngleTarget", &HandWeapon::gunAngleTarget)
      .field("gunObj", &HandWeapon::gunObj)
      .field("restPosition", &HandWeapon::restPosition)
      .field("sightsPosition", &HandWeapon::sightsPosition)
      .field("canZoom", &HandWeapon::canZoom)
      .field("zoomFov", &HandWeapon::zoomFov)
      .field("drawTime", &HandWeapon::drawTime)
      .field("projectile", &HandWeapon::projectile)
      .field("throwForce", &HandWeapon::throwForce)
      .field("throwDelay", &HandWeapon::throwDelay)
      .field("fireSound", &HandWeapon::fireSound)
      .field("emptySound", &HandWeapon::emptySound)
      .field("reloadSound", &HandWeapon::reloadSound)
      .field("HitPoint", &HandWeapon::HitPoint)
      .op("Fire", &HandWeapon::Fire)
      .op("Reload", &HandWeapon::Reload)
      .op("InitializeWeapon", &HandWeapon::InitializeWeapon)
      .op("CancelPull", &HandWeapon::CancelPull);

  reg.add<ThrownGrenade>("ThrownGrenade")
      .field("fuseTime", &ThrownGrenade::fuseTime)
      .field("radius", &ThrownGrenade::radius)
      .field("damage", &ThrownGrenade::damage)
      .field("force", &ThrownGrenade::force)
      .field("explosionSound", &ThrownGrenade::explosionSound)
      .field("explosionEffect", &ThrownGrenade::explosionEffect)
      .field("thrower", &ThrownGrenade::thrower)
      .field("exploded", &ThrownGrenade::exploded)
      .op("Explode", &ThrownGrenade::Explode);

  reg.add<BreakableProp>("BreakableProp")
      .field("hitPoints", &BreakableProp::hitPoints)
      .field("explosive", &BreakableProp::explosive)
      .field("explosionRadius", &BreakableProp::explosionRadius)
      .field("explosionDamage", &BreakableProp::explosionDamage)
      .field("explosionForce", &BreakableProp::explosionForce)
      .field("brokenReplacement", &BreakableProp::brokenReplacement)
      .field("breakSound", &BreakableProp::breakSound)
      .field("broken", &BreakableProp::broken)
      .op("ApplyDamage", &BreakableProp::ApplyDamage)
      .op("Break", &BreakableProp::Break);
}

void registerSoldier(TypeRegistry& reg) {
  reg.add<SimpleSoldier>("SimpleSoldier")
      .field("hitPoints", &SimpleSoldier::hitPoints)
      .field("useRagdoll", &SimpleSoldier::useRagdoll)
      .field("ragdoll", &SimpleSoldier::ragdoll)
      .field("ragdollForce", &SimpleSoldier::ragdollForce)
      .field("dieSound", &SimpleSoldier::dieSound)
      .field("removeBodyDelay", &SimpleSoldier::removeBodyDelay)
      .field("onDie", &SimpleSoldier::onDie)
      .field("dead", &SimpleSoldier::dead)
      .op("ApplyDamage", &SimpleSoldier::ApplyDamage)
      .op("Die", &SimpleSoldier::Die)
      .op("RemoveBody", &SimpleSoldier::RemoveBody);

  reg.add<BodyPart>("BodyPart")
      .field("soldier", &BodyPart::soldier)
      .field("damageMultiplier", &BodyPart::damageMultiplier)
      .field("headShotSound", &BodyPart::headShotSound)
      .field("headShotState", &BodyPart::headShotState)
      .field("attackerPosition", &BodyPart::attackerPosition)
      .field("headShotRange", &BodyPart::headShotRange)
      .op("ApplyDamage", &BodyPart::ApplyDamage);
}

void registerPickupsAndPools(TypeRegistry& reg) {
  reg.add<GunPickup>("GunPickup")
      .field("weaponNumber", &GunPickup::weaponNumber)
      .field("ammoToAdd", &GunPickup::ammoToAdd)
      .field("throwReplaced", &GunPickup::throwReplaced)
      .field("removeOnUse", &GunPickup::removeOnUse)
      .field("pickupSound", &GunPickup::pickupSound)
      .field("fullSound", &GunPickup::fullSound)
      .op("PickUpItem", &GunPickup::PickUpItem);

  reg.add<AmmoBox>("AmmoBox")
      .field("weaponNumber", &AmmoBox::weaponNumber)
      .field("ammoToAdd", &AmmoBox::ammoToAdd)
      .field("expireSeconds", &AmmoBox::expireSeconds)
      .field("removeOnUse", &AmmoBox::removeOnUse)
      .field("pickupSound", &AmmoBox::pickupSound)
      .field("fullSound", &AmmoBox::fullSound)
      .op("PickUpItem", &AmmoBox::PickUpItem);

  reg.add<PoolRoot>("PoolRoot")
      .order(kControlsOrder)
      .field("decalTemplate", &PoolRoot::decalTemplate)
      .field("decalCount", &PoolRoot::decalCount)
      .field("voiceCount", &PoolRoot::voiceCount);
  reg.add<BulletDecal>("BulletDecal").field("root", &BulletDecal::root);
  reg.add<StuckArrow>("StuckArrow")
      .field("falling", &StuckArrow::falling)
      .op("Release", &StuckArrow::Release);
  reg.add<PointSound>("PointSound")
      .field("spatialBlend", &PointSound::spatialBlend)
      .field("pitch", &PointSound::pitch)
      .field("minDistance", &PointSound::minDistance)
      .field("maxDistance", &PointSound::maxDistance);
  reg.add<Lifetime>("Lifetime")
      .field("seconds", &Lifetime::seconds)
      .op("Expire", &Lifetime::Expire);
}

}  // namespace

void registerPlayerTypes(TypeRegistry& reg) {
  registerPlayer(reg);
  registerWeapons(reg);
  registerSoldier(reg);
  registerPickupsAndPools(reg);
}

}  // namespace sl
