// The player framework's module: its components, and the hook points the game attaches to.

#include "engine/module.h"
#include "engine/world.h"
#include "player/player_hooks.h"
#include "player/register_player_types.h"

namespace sl {

namespace {

std::shared_ptr<void> installPlayer(World& world, const ModuleContext&) {
  auto hooks = std::make_shared<PlayerHooks>();
  world.setService<PlayerHooks>(hooks.get());
  return hooks;
}

}  // namespace

const ModuleDescriptor& playerModule() {
  static constexpr ModuleDescriptor kModule{.name = "player",
                                            .registerTypes = &registerPlayerTypes,
                                            .install = &installPlayer,
                                            .releaseLast = true};
  return kModule;
}

}  // namespace sl
