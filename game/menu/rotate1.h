#pragma once
/// A spinner: one degree per frame about the local X axis, whatever the frame's length.

#include "engine/component.h"

namespace sl {

class rotate1 : public Component {
 public:
  /// Turns the own object about its local X axis.
  void update() override;
};

}  // namespace sl
