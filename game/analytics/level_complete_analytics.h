#pragma once
/// On a completion screen: each time it becomes active, switches on the object of the current
/// episode-1 mission, whose own components carry that mission's events.

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace sl {

class LevelCompleteAnalytics : public Component {
 public:
  /// One object per mission of episode 1, by mission number.
  std::vector<Ref<GameObject>> Levelnumber;

  /// Activates the entry whose index is the episode-1 mission number.
  void onEnable() override;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<LevelCompleteAnalytics>& t);
};

}  // namespace sl
