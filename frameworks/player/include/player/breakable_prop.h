#pragma once
/// A prop that breaks under damage; an explosive one explodes when it breaks.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "player/area_damage.h"
#include "player/damage_info.h"

namespace sl {

class BreakableProp : public Component {
 public:
  float hitPoints = 50;
  bool explosive = false;
  float explosionRadius = 5;
  float explosionDamage = 150;
  float explosionForce = 10;
  /// Spawned in its place when it breaks (optional).
  Ref<GameObject> brokenReplacement;
  std::string breakSound;
  bool broken = false;

  /// Takes a damage; at 0 hit points or below the prop breaks (once).
  void applyDamage(const DamageInfo& d);
  void ApplyDamage(float amount);
  /// Breaks now: the replacement appears, an explosive prop explodes, the prop is removed.
  void Break();

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<BreakableProp>& t);

 private:
  AreaDamage::Scratch scratch_;
};

}  // namespace sl
