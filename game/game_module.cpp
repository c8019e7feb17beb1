// The game's module: its component types, and its reactions to the player framework's hook
// points that need no scene object.

#include "engine/module.h"
#include "engine/world.h"
#include "game_types.h"
#include "player/player_hooks.h"
#include "weapons/weapon_hook_state.h"

namespace sl {

namespace {

// The player module, listed before the game, has installed its hook points.
std::shared_ptr<void> installGame(World& world, const ModuleContext&) {
  if (PlayerHooks* hooks = world.service<PlayerHooks>()) connectWeaponReactions(*hooks);
  return nullptr;
}

}  // namespace

const ModuleDescriptor& gameModule() {
  static constexpr ModuleDescriptor kModule{
      .name = "game", .registerTypes = &registerGameTypes, .install = &installGame};
  return kModule;
}

}  // namespace sl
