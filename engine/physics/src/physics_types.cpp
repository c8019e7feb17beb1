// Registers the physics components under the names scene files use; each describes itself.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "physics/physics.h"

namespace sl {

void registerPhysicsTypes(TypeRegistry& reg) {
  reg.add<BoxCollider>("BoxCollider");
  reg.add<SphereCollider>("SphereCollider");
  reg.add<CapsuleCollider>("CapsuleCollider");
  reg.add<Rigidbody>("Rigidbody");
  // A resting collider is not looked at again until told: a field set by name (the console)
  // tells it.
  for (const std::unique_ptr<TypeInfo>& t : reg.types()) {
    if (t->name != "BoxCollider" && t->name != "SphereCollider" && t->name != "CapsuleCollider")
      continue;
    for (FieldInfo& f : t->fields) {
      if (f.isStatic || !f.set) continue;
      f.set = [set = std::move(f.set)](Component* c, const nlohmann::json& v,
                                       const RefResolver* r) {
        std::string e = set(c, v, r);
        if (c) static_cast<Collider*>(c)->changed();
        return e;
      };
    }
  }
}

}  // namespace sl
