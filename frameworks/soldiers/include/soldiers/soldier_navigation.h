#pragma once
/// The AI's navigation interface: it turns "go toward this point" requests, made every frame,
/// into occasional path requests to the soldier's agent. Switched off, it passes nothing on.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class NavAgent;

class SoldierNavigation : public Component {
 public:
  /// A moving target is planned for again after this many seconds...
  float repathInterval = 0.5f;
  /// ...or at once when it moved farther than this from the planned destination.
  float repathDistance = 1.5f;
  /// The agent it drives; the one on the same object when left empty.
  Ref<NavAgent> agent;

  void awake() override;

  /// Heads for `target`; repeated calls with a target that hardly moved keep the current path.
  void moveTo(const Vec3& target);
  /// Stops the agent where it is.
  void stopMoving();
  /// True while the agent follows a path.
  bool moving() const;

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<SoldierNavigation>& t);

 private:
  double plannedAt_ = -1;
  Vec3 planned_;
};

}  // namespace sl
