#include "player/bullet_decal.h"

#include "engine/object.h"

namespace sl {

void BulletDecal::awake() {
  if (!root) root = &gameObject();
}

}  // namespace sl
