// Registers the physics components under the names scene files use.

#include "physics/physics.h"

namespace sl {

void registerPhysicsTypes(TypeRegistry& reg) {
  // Bodies enable before the behaviours of their objects, so that a start hook can query them.
  reg.add<BoxCollider>("BoxCollider")
      .order(-500)
      .field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("size", &BoxCollider::size);
  reg.add<SphereCollider>("SphereCollider")
      .order(-500)
      .field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("radius", &SphereCollider::radius);
  reg.add<CapsuleCollider>("CapsuleCollider")
      .order(-500)
      .field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
  reg.add<Rigidbody>("Rigidbody")
      .order(-500)
      .field("mass", &Rigidbody::mass)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("useGravity", &Rigidbody::useGravity)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag);
}

}  // namespace sl
