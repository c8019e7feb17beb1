#pragma once
/// A thrown grenade: a physics projectile that explodes when its fuse runs out.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "player/area_damage.h"

namespace sl {

class ThrownGrenade : public Component {
 public:
  /// Game seconds from the throw to the explosion.
  float fuseTime = 3;
  float radius = 6;
  float damage = 200;
  float force = 12;
  std::string explosionSound;
  /// Spawned where it explodes (optional).
  Ref<GameObject> explosionEffect;
  /// Who threw it.
  Ref<GameObject> thrower;
  bool exploded = false;

  void start() override;
  /// Explodes now (once): area damage marked as explosion damage, then the grenade is removed.
  void Explode();

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<ThrownGrenade>& t);

 private:
  AreaDamage::Scratch scratch_;
};

}  // namespace sl
