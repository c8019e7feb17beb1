#pragma once
/// A spinner: 30 degrees per second of game time about the local Y axis.

#include "engine/component.h"

namespace sl {

class rotate : public Component {
 public:
  /// Turns the own object about its local Y axis.
  void update() override;
};

}  // namespace sl
