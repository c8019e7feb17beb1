/*
 * Plays a clip at a point in the world through a reused voice of the scene's pool, or through a
 * short-lived object created for it when no voice is to be had. Either way the same code then
 * places the object, copies the settings and starts the source.
 */
#include "player/point_sound.h"

#include <string>

#include "engine/presentation.h"
#include "engine/world.h"
#include "player/lifetime.h"
#include "player/pool_root.h"

namespace sl {

namespace {
// Long enough for any effect clip; the object only carries the sound.
constexpr float kLooseSoundSeconds = 5;
}  // namespace

AudioSource* PointSound::play(World& w, std::string_view clip, const Vec3& position,
                              const SoundSettings& s) {
  // An empty clip name means no sound: no voice is taken and the caller gets null.
  if (clip.empty()) return nullptr;
  AudioSource* src = nullptr;
  if (PoolRoot* pool = PoolRoot::of(w)) src = pool->voice();
  if (!src) {
    GameObject& o = w.createObject("PointSound");
    src = &o.addComponent<AudioSource>();
    o.addComponent<PointSound>();
    o.addComponent<Lifetime>().seconds = kLooseSoundSeconds;
  }
  GameObject& o = src->gameObject();
  o.setPosition(position);
  if (auto* ps = o.getComponent<PointSound>()) {
    ps->spatialBlend = s.spatialBlend;
    ps->pitch = s.pitch;
    ps->minDistance = s.minDistance;
    ps->maxDistance = s.maxDistance;
  }
  // The source carries the spatial settings too: the client mixes by the source alone.
  src->spatialBlend = s.spatialBlend;
  src->minDistance = s.minDistance;
  src->maxDistance = s.maxDistance;
  src->clip.assign(clip.data(), clip.size());
  src->volume = s.volume;
  src->loop = false;
  src->play();
  // A pooled source is only on loan: with 8 voices, the ninth sound takes over the first one's
  // source.
  return src;
}

void PointSound::describe(TypeBuilder<PointSound>& t) {
  t.field("spatialBlend", &PointSound::spatialBlend)
      .field("pitch", &PointSound::pitch)
      .field("minDistance", &PointSound::minDistance)
      .field("maxDistance", &PointSound::maxDistance);
}

}  // namespace sl
