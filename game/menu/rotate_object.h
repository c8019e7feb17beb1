#pragma once
/// A spinner set in the scene: `Speed` degrees per frame about the local axis named by
/// `AxisToBeRotate`.

#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace sl {

class RotateObject : public Component {
 public:
  /// Degrees per frame.
  float Speed = 0;
  /// "x", "X", "y", "Y", "z" or "Z"; any other text leaves the object still.
  std::string AxisToBeRotate;

  /// Turns the own object by Speed about the named axis.
  void update() override;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<RotateObject>& t);
};

}  // namespace sl
