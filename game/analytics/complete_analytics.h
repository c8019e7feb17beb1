#pragma once
/// Goes with the mission-clear screen: each time it becomes active, the complete event is sent.

#include "engine/component.h"

namespace sl {

class CompleteAnalytics : public Component {
 public:
  /// Sends the complete event of the picked mode.
  void onEnable() override;
};

}  // namespace sl
