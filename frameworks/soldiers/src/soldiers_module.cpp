// The soldier framework's module: its components, and the hook points the game attaches to.

#include "engine/module.h"
#include "engine/world.h"
#include "soldiers/soldier_hooks.h"
#include "soldiers/soldier_squad.h"
#include "soldiers/soldier_types.h"

namespace sl {

namespace {

/// What a world's soldiers share: the hook points and the places of those firing at once.
struct SoldierServices {
  SoldierHooks hooks;
  SoldierSquad squad;
};

std::shared_ptr<void> installSoldiers(World& world, const ModuleContext&) {
  auto services = std::make_shared<SoldierServices>();
  world.setService<SoldierHooks>(&services->hooks);
  world.setService<SoldierSquad>(&services->squad);
  return services;
}

}  // namespace

const ModuleDescriptor& soldiersModule() {
  static constexpr ModuleDescriptor kModule{.name = "soldiers",
                                            .registerTypes = &registerSoldierTypes,
                                            .install = &installSoldiers,
                                            .releaseLast = true};
  return kModule;
}

}  // namespace sl
