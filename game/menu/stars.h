#pragma once
/// The three-star reveal of a clear panel: each time the panel opens, the stars appear one
/// after another.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/sequence.h"

namespace sl {

class stars : public Component {
 public:
  /// The stars, activated in this order by the reveal.
  Ref<GameObject> star1, star2, star3;

  /// Starts the reveal.
  void onEnable() override;
  /// 0.1 s, then star1; 0.01 s, then star2; 0.001 s, then star3 (game time).
  Sequence stars_animate();

  /// Its fields and operations under the names scene files use.
  static void describe(TypeBuilder<stars>& t);
};

}  // namespace sl
