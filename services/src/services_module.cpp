// The services module: the ad and analytics services, installed in every world.

#include "engine/module.h"
#include "services/services.h"

namespace sl {

namespace {

std::shared_ptr<void> installServiceModule(World& world, const ModuleContext& ctx) {
  return installServices(world, ctx.device, ctx.headless, ctx.dataDir);
}

}  // namespace

const ModuleDescriptor& servicesModule() {
  static constexpr ModuleDescriptor kModule{
      .name = "services", .registerTypes = &registerServiceTypes, .install = &installServiceModule};
  return kModule;
}

}  // namespace sl
