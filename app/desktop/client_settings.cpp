/*
 * Moves the client's settings between plain fields and integer keys in the preference store. The
 * kClientSettings table supplies key, default and range by index, so reading, clamping and saving
 * share the same limits.
 */
#include "desktop/client_settings.h"

#include <algorithm>

#include "store/pref_store.h"

namespace sl {

namespace {

int32_t clampTo(int i, int32_t v) {
  return std::clamp(v, kClientSettings[i].min, kClientSettings[i].max);
}

// The stored value is clamped before use: a field of view of 200 reads as 110, and a switch stored
// as 5 becomes 1 and so counts as on.
int32_t read(const PrefStore& store, int i) {
  const SettingSpec& s = kClientSettings[i];
  return store.contains(s.key) ? clampTo(i, store.get(s.key)) : s.defaultValue;
}

}  // namespace

void ClientSettings::load(const PrefStore& store) {
  mouseSensitivity = read(store, kMouseSensitivity);
  invertY = read(store, kInvertY) != 0;
  fieldOfView = read(store, kFieldOfView);
  masterVolume = read(store, kMasterVolume);
  musicVolume = read(store, kMusicVolume);
  effectsVolume = read(store, kEffectsVolume);
  musicOn = read(store, kMusicOn) != 0;
  soundsOn = read(store, kSoundsOn) != 0;
  fullscreen = read(store, kFullscreen) != 0;
  width = read(store, kWidth);
  height = read(store, kHeight);
  frameCap = read(store, kFrameCap);
}

void ClientSettings::clamp() {
  mouseSensitivity = clampTo(kMouseSensitivity, mouseSensitivity);
  fieldOfView = clampTo(kFieldOfView, fieldOfView);
  masterVolume = clampTo(kMasterVolume, masterVolume);
  musicVolume = clampTo(kMusicVolume, musicVolume);
  effectsVolume = clampTo(kEffectsVolume, effectsVolume);
  width = clampTo(kWidth, width);
  height = clampTo(kHeight, height);
  frameCap = clampTo(kFrameCap, frameCap);
}

// Clamps a copy, so the live settings stay as they are even when the stored ones are pulled into
// range.
void ClientSettings::save(PrefStore& store) const {
  ClientSettings c = *this;
  c.clamp();
  // Must follow the order of ClientSetting, since the loop pairs values with keys by index. A
  // value left off the end would compile and be stored as 0.
  const int32_t values[kClientSettingCount] = {
      c.mouseSensitivity,   c.invertY ? 1 : 0, c.fieldOfView,     c.masterVolume,
      c.musicVolume,        c.effectsVolume,   c.musicOn ? 1 : 0, c.soundsOn ? 1 : 0,
      c.fullscreen ? 1 : 0, c.width,           c.height,          c.frameCap};
  for (int i = 0; i < kClientSettingCount; ++i) store.set(kClientSettings[i].key, values[i]);
}

}  // namespace sl
