/*
 * Frees an arrow from what it was stuck in: it is detached, handed to physics as a solid body, and
 * tagged "Usable", the tag UseAction looks for.
 */
#include "player/stuck_arrow.h"

#include "engine/world.h"
#include "physics/physics.h"

namespace sl {

void StuckArrow::release() {
  GameObject& self = gameObject();
  self.detach();
  if (auto* rb = self.getComponent<Rigidbody>()) rb->setKinematic(false);
  if (auto* box = self.getComponent<BoxCollider>()) box->isTrigger = false;
  self.setTag("Usable");
  falling = true;
}

void StuckArrow::describe(TypeBuilder<StuckArrow>& t) {
  t.state("falling", &StuckArrow::falling).op("Release", [](StuckArrow& a) { a.release(); });
}

}  // namespace sl
