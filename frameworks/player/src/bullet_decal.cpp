/*
 * Gives a decal a root object, its own object unless one is set.
 */
#include "player/bullet_decal.h"

#include "engine/object.h"
#include "engine/registry.h"

namespace sl {

void BulletDecal::awake() {
  if (!root) root = &gameObject();
}

void BulletDecal::describe(TypeBuilder<BulletDecal>& t) {
  t.field("root", &BulletDecal::root);
}

}  // namespace sl
