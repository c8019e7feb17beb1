// The physics module: its colliders and rigid bodies, and one PhysicsWorld per world, stepped
// as a system and reached as the service for ray casts and overlaps.

#include "engine/module.h"
#include "engine/world.h"
#include "physics/physics.h"

namespace sl {

namespace {

std::shared_ptr<void> installPhysics(World& world, const ModuleContext&) {
  auto physics = std::make_shared<PhysicsWorld>(world);
  world.setService<PhysicsWorld>(physics.get());
  world.addSystem(physics.get());
  return physics;
}

}  // namespace

const ModuleDescriptor& physicsModule() {
  static constexpr ModuleDescriptor kModule{
      .name = "physics", .registerTypes = &registerPhysicsTypes, .install = &installPhysics};
  return kModule;
}

}  // namespace sl
