#pragma once
/// Goes with the mission-fail screen: each time it becomes active, the fail event is sent.

#include "engine/component.h"

namespace sl {

class FailAnalytics : public Component {
 public:
  /// Sends the fail event of the picked mode.
  void onEnable() override;
};

}  // namespace sl
