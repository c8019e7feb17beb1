#pragma once
/// One body part of a simple soldier: passes damage on with its multiplier and reports a
/// head shot once.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "player/damage_info.h"

namespace sl {

class SimpleSoldier;

class BodyPart : public Component {
 public:
  /// The soldier this part belongs to; the nearest one above it when empty.
  Ref<SimpleSoldier> soldier;
  float damageMultiplier = 1;
  /// Played by a head shot; a part without one reports no head shots.
  std::string headShotSound;
  /// The part has reported its head shot.
  bool headShotState = false;
  /// Where the last damage came from; each damage brings its attacker's position.
  Vec3 attackerPosition;
  /// Head shots count from closer than this.
  float headShotRange = 15;

  void awake() override;

  /// Passes `d` (times the multiplier) to the soldier, then checks for a head shot.
  void applyDamage(const DamageInfo& d);
  /// A damage from `attackerPosition`, for messages and the console.
  void ApplyDamage(float amount);

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<BodyPart>& t);
};

}  // namespace sl
