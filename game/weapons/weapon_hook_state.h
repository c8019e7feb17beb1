#pragma once
/// What the game adds to the framework's per-weapon component: the kill-shot setting and rig,
/// the tutorial signal bookkeeping and the flags the game's hooks share. It comes with every
/// HandWeapon (a companion type), and its fields are reached under HandWeapon's name in scene
/// files and the console (`HandWeapon.GunIsSniper`, `HandWeapon.level_1`).

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/signal.h"

namespace sl {

class HandWeapon;
class PlayerHooks;

class WeaponHookState : public Component {
 public:
  /// Takes part in the last-enemy kill shot.
  bool GunIsSniper = false;
  /// The bullet-follow rig, shown by the kill shot.
  Ref<GameObject> SlomoBullet;
  /// This weapon has raised a tutorial signal.
  bool chk = false;
  /// Tutorial signals of episode-1 missions 0 and 4; only the tutorial lowers them.
  static inline bool level_1 = false;
  static inline bool level_4 = false;
  /// A last-enemy kill shot is running; every weapon clears it when it starts.
  static inline bool isLastEnim = false;

  /// The game's state beside `w`, or null for a weapon made without the game's types.
  static WeaponHookState* of(const HandWeapon& w);

  static void describe(TypeBuilder<WeaponHookState>& t);
};

/// Registers WeaponHookState and attaches it to HandWeapon (after the player framework's types).
void registerWeaponTypes(TypeRegistry& reg);

/// The game's reactions to the weapon hook points that need no scene object: a weapon start
/// clears the kill shot, so a new scene starts without one. The connections live as long as
/// `hooks`.
void connectWeaponReactions(PlayerHooks& hooks);

}  // namespace sl
