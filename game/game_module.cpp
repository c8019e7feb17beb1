// The game's module: its component types, and its reactions to the player framework's hook
// points that need no scene object.

#include "engine/module.h"
#include "engine/world.h"
#include "game_types.h"
#include "level/mission_hooks.h"
#include "player/player_hooks.h"
#include "soldiers/soldier_hooks.h"
#include "weapons/weapon_hook_state.h"

namespace sl {

namespace {

// The player and soldier modules, listed before the game, have installed their hook points.
std::shared_ptr<void> installGame(World& world, const ModuleContext&) {
  PlayerHooks* player = world.service<PlayerHooks>();
  if (player) connectWeaponReactions(*player);
  connectMissionReactions(player, SoldierHooks::of(world));
  return nullptr;
}

}  // namespace

const ModuleDescriptor& gameModule() {
  static constexpr ModuleDescriptor kModule{
      .name = "game", .registerTypes = &registerGameTypes, .install = &installGame};
  return kModule;
}

}  // namespace sl
