#pragma once
/// A bullet-hole decal, placed by the pool where shots land.

#include "engine/component.h"
#include "engine/handle.h"

namespace sl {

class BulletDecal : public Component {
 public:
  /// The object that moves with the decal (its own object when empty): what goes back to the
  /// pool.
  Ref<GameObject> root;

  void awake() override;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<BulletDecal>& t);
};

}  // namespace sl
