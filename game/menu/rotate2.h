#pragma once
/// A spinner: one degree per frame about the local Z axis, whatever the frame's length.

#include "engine/component.h"

namespace sl {

class rotate2 : public Component {
 public:
  /// Turns the own object about its local Z axis.
  void update() override;
};

}  // namespace sl
