/*
 * Ties the game's extra weapon state to the framework: it publishes the fields by name, attaches
 * the component to HandWeapon as a companion, and resets the shared kill-shot flag through a hook.
 */
#include "weapons/weapon_hook_state.h"

#include "engine/object.h"
#include "player/hand_weapon.h"
#include "player/player_hooks.h"
#include "weapons/player_weapons.h"

namespace sl {

WeaponHookState* WeaponHookState::of(const HandWeapon& w) {
  return w.gameObject().getComponent<WeaponHookState>();
}

void WeaponHookState::describe(TypeBuilder<WeaponHookState>& t) {
  t.field("GunIsSniper", &WeaponHookState::GunIsSniper)
      .field("SlomoBullet", &WeaponHookState::SlomoBullet)
      .state("chk", &WeaponHookState::chk)
      .staticField("level_1", &WeaponHookState::level_1)
      .staticField("level_4", &WeaponHookState::level_4)
      .staticField("isLastEnim", &WeaponHookState::isLastEnim);
}

void registerWeaponTypes(TypeRegistry& reg) {
  reg.add<WeaponHookState>("WeaponHookState");
  reg.extend<HandWeapon>().companion<WeaponHookState>();
  reg.add<PlayerWeapons>("PlayerWeapons");
}

// The handler ignores which weapon started, because isLastEnim is static and one flag serves them
// all.
void connectWeaponReactions(PlayerHooks& hooks) {
  hooks.weaponStarted.connect([](HandWeapon&) { WeaponHookState::isLastEnim = false; });
}

}  // namespace sl
