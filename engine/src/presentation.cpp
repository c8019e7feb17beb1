/*
 * Records what the game asks of its animators and sounds as names, flags, counters and a short
 * trigger history; nothing is played here. It also registers the engine's component types under
 * their names and describes the fields, run-time state and operations that each one exposes. The
 * serial counters grow with each request, so a repeated request shows even when the other values
 * stay the same.
 */
#include "engine/presentation.h"

#include "engine/persistent_call.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace sl {

void Animator::setTrigger(std::string_view name) {
  // A trigger on an inactive or disabled animator is dropped, neither counted nor recorded.
  if (!isActiveAndEnabled()) return;
  ++triggers;
  // Short names fit the strings' own storage, so firing does not allocate.
  history_[head_].assign(name.data(), name.size());
  lastFired.assign(name.data(), name.size());
  // head_ is the slot written next, so once the history is full the oldest entry is overwritten.
  head_ = (head_ + 1) % kHistory;
}

// Blanks every matching entry in place; head_, triggers and lastFired keep their values, so
// lastTrigger() can then return an empty name.
void Animator::resetTrigger(std::string_view name) {
  for (auto& h : history_)
    if (h == name) h.clear();
}

void Animator::play(std::string_view stateName) {
  state.assign(stateName.data(), stateName.size());
}

int Animator::firedRecently(std::string_view name) const {
  int n = 0;
  // Counts within the last kHistory triggers. Unused and reset slots are empty and do not count,
  // even when the name asked for is empty.
  for (auto& h : history_)
    if (!h.empty() && h == name) ++n;
  return n;
}

std::string_view Animator::lastTrigger() const {
  // Adding kHistory first keeps the index in range when head_ is 0, which gives the last slot.
  return history_[(head_ + kHistory - 1) % kHistory];
}

void AudioSource::play() {
  playing = true;
  paused = false;
  ++playSerial;
}

// Leaves playing and paused alone. A second call replaces the name and volume, so just the serial
// shows that there were two.
void AudioSource::playOneShot(std::string_view clipName, float vol) {
  lastOneShot.assign(clipName.data(), clipName.size());
  oneShotVolume = vol;
  ++oneShotSerial;
}

void AudioSource::awake() {
  if (playOnAwake) play();
}

// These names are what scene files give as a component's "type", so renaming one breaks the files
// that use it.
void registerEngineTypes(TypeRegistry& reg) {
  reg.add<Animator>("Animator");
  reg.add<Animation>("Animation");
  reg.add<AudioSource>("AudioSource");
  reg.add<Camera>("Camera");
  reg.add<MeshRenderer>("MeshRenderer");
  reg.add<Light>("Light");
  reg.add<Canvas>("Canvas");
  reg.add<RectLayout>("RectLayout");
  reg.add<Text>("Text");
  reg.add<Image>("Image");
  reg.add<Button>("Button");
}

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("speed", &Animator::speed)
      .field("state", &Animator::state)
      .state("rebinds", &Animator::rebinds)
      .state("lastTrigger", &Animator::lastFired)
      .op("Rebind", &Animator::rebind);
}

void Animation::describe(TypeBuilder<Animation>& t) {
  t.field("clip", &Animation::clip);
  t.op("Play", &Animation::play);
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.clip("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("music", &AudioSource::music)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .state("playing", &AudioSource::playing)
      .state("paused", &AudioSource::paused)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop)
      .op("Pause", &AudioSource::pause);
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("shape", &MeshRenderer::shape);
  t.field("color", &MeshRenderer::color);
  t.field("center", &MeshRenderer::center);
  t.field("rotation", &MeshRenderer::rotation);
  t.field("size", &MeshRenderer::size);
  t.field("emissive", &MeshRenderer::emissive);
}

void Light::describe(TypeBuilder<Light>& t) {
  t.field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("ambient", &Light::ambient);
}

}  // namespace sl
