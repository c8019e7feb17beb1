#pragma once
/// Turns its object toward a target at a limited rate.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace sl {

class auto_focus : public Component {
 public:
  /// The target.
  Ref<GameObject> enemy;
  /// Turn rate in degrees per second of game time.
  float speed = 0;

  /// Turns toward enemy by at most speed × the frame's duration.
  void update() override;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<auto_focus>& t);
};

}  // namespace sl
