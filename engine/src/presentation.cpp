#include "engine/presentation.h"

#include "engine/ui.h"
#include "engine/world.h"

namespace sl {

void Animator::setTrigger(std::string_view name) {
  if (!isActiveAndEnabled()) return;
  ++triggers;
  // Short names fit the strings' own storage, so firing does not allocate.
  history_[head_].assign(name.data(), name.size());
  head_ = (head_ + 1) % kHistory;
}

void Animator::resetTrigger(std::string_view name) {
  for (auto& h : history_)
    if (h == name) h.clear();
}

void Animator::play(std::string_view stateName) {
  state.assign(stateName.data(), stateName.size());
}

int Animator::firedRecently(std::string_view name) const {
  int n = 0;
  for (auto& h : history_)
    if (!h.empty() && h == name) ++n;
  return n;
}

std::string_view Animator::lastTrigger() const {
  return history_[(head_ + kHistory - 1) % kHistory];
}

void AudioSource::play() {
  playing = true;
  ++playSerial;
}

void AudioSource::playOneShot(std::string_view clipName, float vol) {
  lastOneShot.assign(clipName.data(), clipName.size());
  oneShotVolume = vol;
  ++oneShotSerial;
}

void AudioSource::awake() {
  if (playOnAwake) play();
}

void registerEngineTypes(TypeRegistry& reg) {
  reg.add<Animator>("Animator")
      .field("speed", &Animator::speed)
      .field("state", &Animator::state)
      .field("rebinds", &Animator::rebinds)
      .op("Rebind", &Animator::rebind);
  reg.add<Animation>("Animation").field("clip", &Animation::clip).op("Play", &Animation::play);
  reg.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("playing", &AudioSource::playing)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop)
      .op("Pause", &AudioSource::pause);
  reg.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background);
  reg.add<MeshRenderer>("MeshRenderer")
      .field("shape", &MeshRenderer::shape)
      .field("color", &MeshRenderer::color);
  reg.add<Light>("Light")
      .field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("ambient", &Light::ambient);
  reg.add<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("sortingOrder", &Canvas::sortingOrder);
  reg.add<RectLayout>("RectLayout")
      .field("anchor", &RectLayout::anchor)
      .field("pivot", &RectLayout::pivot)
      .field("offset", &RectLayout::offset)
      .field("size", &RectLayout::size)
      .field("stretch", &RectLayout::stretch);
  reg.add<Text>("Text")
      .field("text", &Text::text)
      .field("color", &Text::color)
      .field("fontSize", &Text::fontSize)
      .field("align", &Text::align);
  reg.add<Image>("Image")
      .field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillAmount", &Image::fillAmount)
      .field("fillMethod", &Image::fillMethod);
  reg.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .op("Click", &Button::click);
}

}  // namespace sl
