#pragma once
/// A sound played at a point in the world, with the spatial settings the client mixes it by.
/// play() uses one of the object pool's voices when the scene has a pool, otherwise a
/// short-lived object of its own.

#include <string_view>

#include "engine/component.h"
#include "engine/math.h"

namespace sl {

class AudioSource;

/// How a point sound is mixed.
struct SoundSettings {
  float volume = 1;
  /// 0 plays flat, 1 fully positional.
  float spatialBlend = 1;
  float pitch = 1;
  /// Full volume within minDistance; silent beyond maxDistance.
  float minDistance = 1;
  float maxDistance = 500;
};

class PointSound : public Component {
 public:
  float spatialBlend = 1;
  float pitch = 1;
  float minDistance = 1;
  float maxDistance = 500;

  /// Plays `clip` at `position`; returns the source that plays it (null for an empty clip).
  static AudioSource* play(World& w, std::string_view clip, const Vec3& position,
                           const SoundSettings& s = {});

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<PointSound>& t);
};

}  // namespace sl
