// Registers the physics components under the names scene files use; each describes itself.

#include "physics/physics.h"

namespace sl {

void registerPhysicsTypes(TypeRegistry& reg) {
  reg.add<BoxCollider>("BoxCollider");
  reg.add<SphereCollider>("SphereCollider");
  reg.add<CapsuleCollider>("CapsuleCollider");
  reg.add<Rigidbody>("Rigidbody");
}

}  // namespace sl
