#include "player/register_player_types.h"

#include "engine/persistent_call.h"
#include "engine/registry.h"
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

// Each type describes its own fields and operations beside its code (update_order.h holds the
// order in which they run).
void registerPlayerTypes(TypeRegistry& reg) {
  // The player.
  reg.add<PlayerControls>("PlayerControls");
  reg.add<FirstPersonCamera>("FirstPersonCamera");
  reg.add<CharacterMotor>("CharacterMotor");
  reg.add<PlayerCharacter>("PlayerCharacter");
  reg.add<WeaponAim>("WeaponAim");
  reg.add<UseAction>("UseAction");
  // Weapons and what they damage.
  reg.add<HandWeapon>("HandWeapon");
  reg.add<ThrownGrenade>("ThrownGrenade");
  reg.add<BreakableProp>("BreakableProp");
  // The simple soldier.
  reg.add<SimpleSoldier>("SimpleSoldier");
  reg.add<BodyPart>("BodyPart");
  // Pickups and pools.
  reg.add<GunPickup>("GunPickup");
  reg.add<AmmoBox>("AmmoBox");
  reg.add<PoolRoot>("PoolRoot");
  reg.add<BulletDecal>("BulletDecal");
  reg.add<StuckArrow>("StuckArrow");
  reg.add<PointSound>("PointSound");
  reg.add<Lifetime>("Lifetime");
}

}  // namespace sl
