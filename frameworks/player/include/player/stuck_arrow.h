#pragma once
/// An arrow stuck in an object: kinematic and a trigger while stuck; it falls when released.

#include "engine/component.h"

namespace sl {

class StuckArrow : public Component {
 public:
  /// Released and falling; it can be picked up again (tagged "Usable").
  bool falling = false;

  /// Detaches the arrow, makes its rigid body dynamic and its box collider solid, tags it
  /// "Usable" and marks it falling.
  void release();

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<StuckArrow>& t);
};

}  // namespace sl
