// The soldier framework's module: its components, and the hook points the game attaches to.

#include "engine/module.h"
#include "engine/world.h"
#include "soldiers/soldier_hooks.h"
#include "soldiers/soldier_types.h"

namespace sl {

namespace {

std::shared_ptr<void> installSoldiers(World& world, const ModuleContext&) {
  auto hooks = std::make_shared<SoldierHooks>();
  world.setService<SoldierHooks>(hooks.get());
  return hooks;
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
