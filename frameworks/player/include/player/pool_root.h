#pragma once
/// The object pool root: keeps bullet-hole decals and sound voices made once at start and
/// reused, and takes back what is stuck to an object before that object goes away.

#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class AudioSource;

class PoolRoot : public Component {
 public:
  /// The decal made `decalCount` times at start (a template with a BulletDecal).
  Ref<GameObject> decalTemplate;
  int decalCount = 32;
  int voiceCount = 8;

  void awake() override;
  void onDestroy() override;

  /// The scene's pool, or null.
  static PoolRoot* of(World& w);
  /// Places the next decal at `point` facing out of a surface with `normal`, stuck to
  /// `stickTo` so that it moves with it. Null without a decal template.
  GameObject* placeDecal(const Vec3& point, const Vec3& normal, GameObject* stickTo);
  /// The next sound voice (the oldest one is reused), or null without voices.
  AudioSource* voice();
  /// Takes back everything stuck to `from` and its descendants (inactive ones included):
  /// decals return under the pool, inactive; stuck arrows fall.
  void reclaim(GameObject& from);
  /// reclaim() on the scene's pool; without a pool, decals are only detached and hidden.
  static void reclaimFrom(World& w, GameObject& from);

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<PoolRoot>& t);

 private:
  GameObject* makeDecal();
  std::vector<Ref<GameObject>> decals_;
  std::vector<Ref<AudioSource>> voices_;
  std::size_t nextDecal_ = 0;
  std::size_t nextVoice_ = 0;
  std::vector<GameObject*> scratch_;
};

}  // namespace sl
