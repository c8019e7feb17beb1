#pragma once
/// On a completion screen: at the first frame it is active, switches on the object of the
/// current episode-2 mission.

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace sl {

class M1_LevelComplete_Analytics : public Component {
 public:
  /// One object per mission of episode 2, by mission number.
  std::vector<Ref<GameObject>> levels;

  /// Activates the entry whose index is the episode-2 mission number.
  void start() override;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<M1_LevelComplete_Analytics>& t);
};

}  // namespace sl
