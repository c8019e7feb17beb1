#pragma once
/// The player's settings of the desktop client, kept in the preference store under the client's
/// own keys.

#include <cstdint>

namespace sl {

class PrefStore;

/// One setting as the store keeps it: an integer under a key, with its default and range.
/// Fractions are stored scaled (a mouse sensitivity of 0.15 degrees per pixel is 15).
struct SettingSpec {
  const char* key;
  int32_t defaultValue;
  int32_t min, max;
  const char* description;
};

/// Positions in kClientSettings.
enum ClientSetting : int {
  kMouseSensitivity,
  kInvertY,
  kFieldOfView,
  kMasterVolume,
  kMusicVolume,
  kEffectsVolume,
  kMusicOn,
  kSoundsOn,
  kFullscreen,
  kWidth,
  kHeight,
  kFrameCap,
  kClientSettingCount
};

/// Every setting, declared once: key, default, range and meaning.
inline constexpr SettingSpec kClientSettings[kClientSettingCount] = {
    {"desktop_mouse_sensitivity", 15, 1, 200, "mouse look, hundredths of a degree per pixel"},
    {"desktop_invert_y", 0, 0, 1, "1: moving the mouse forward looks down"},
    {"desktop_field_of_view", 60, 40, 110, "vertical field of view in degrees"},
    {"desktop_master_volume", 80, 0, 100, "master volume, percent"},
    {"desktop_music_volume", 70, 0, 100, "music volume, percent of the master volume"},
    {"desktop_effects_volume", 100, 0, 100, "sound effects volume, percent of the master volume"},
    {"desktop_music_on", 1, 0, 1, "0: no music"},
    {"desktop_sounds_on", 1, 0, 1, "0: no sound effects"},
    {"desktop_fullscreen", 0, 0, 1, "1: fullscreen on the desktop's resolution"},
    {"desktop_width", 1280, 640, 7680, "window width in pixels"},
    {"desktop_height", 720, 360, 4320, "window height in pixels"},
    {"desktop_frame_cap", 0, 0, 500, "frames per second; 0 follows vertical sync"},
};

/// The client's settings, read from and written to the store.
struct ClientSettings {
  /// Degrees of look per mouse pixel, times 100.
  int32_t mouseSensitivity = kClientSettings[kMouseSensitivity].defaultValue;
  bool invertY = kClientSettings[kInvertY].defaultValue != 0;
  /// Vertical field of view in degrees; a scene camera's own angle is scaled by this over 60,
  /// so a zoomed camera keeps its ratio to it.
  int32_t fieldOfView = kClientSettings[kFieldOfView].defaultValue;
  /// 0 to 100.
  int32_t masterVolume = kClientSettings[kMasterVolume].defaultValue;
  /// Shares of the master volume, 0 to 100, and the two switches.
  int32_t musicVolume = kClientSettings[kMusicVolume].defaultValue;
  int32_t effectsVolume = kClientSettings[kEffectsVolume].defaultValue;
  bool musicOn = kClientSettings[kMusicOn].defaultValue != 0;
  bool soundsOn = kClientSettings[kSoundsOn].defaultValue != 0;
  bool fullscreen = kClientSettings[kFullscreen].defaultValue != 0;
  int32_t width = kClientSettings[kWidth].defaultValue;
  int32_t height = kClientSettings[kHeight].defaultValue;
  /// Frames per second; 0 leaves the rate to the display's vertical sync.
  int32_t frameCap = kClientSettings[kFrameCap].defaultValue;

  /// Reads every key; absent keys take their defaults and out-of-range values are clamped.
  void load(const PrefStore& store);
  /// Writes every key (in memory; the store commits at its own points).
  void save(PrefStore& store) const;
  /// Clamps every value to its range.
  void clamp();

  /// Look in degrees per mouse pixel.
  float degreesPerPixel() const { return static_cast<float>(mouseSensitivity) / 100.0f; }
};

}  // namespace sl
