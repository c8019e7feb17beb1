#pragma once
/// The desktop client's own content settings (content/settings/desktop.json).

#include <filesystem>
#include <string>
#include <vector>

#include "common/pause_control.h"

namespace sl {

class Log;

struct ClientConfig {
  /// Operations whose buttons count as the scene's pause control: Escape, a lost focus and the
  /// app going to the background press the first active, interactable button bound to one.
  std::vector<std::string> pauseOps = defaultPauseOps();
  /// Operations whose buttons show a rewarded video: while such a button cannot bring one up, a
  /// line under it says why.
  std::vector<std::string> videoOps = {"ShowRewardedAdForCoins", "ShowRewardedAdForDoubleReward"};
  /// Density of the exponential fog, per scene unit, 0 to 1; 0 turns fog off.
  float fogDensity = 0.004f;
  /// Texels along each side of the sun's shadow map; 0 turns shadows off (a slow machine).
  int shadowMapSize = 384;
  /// Font for interface labels; the built-in font is used when it cannot be read.
  std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  /// A click on the 3D view (no interface element under the pointer) holds the pointer for
  /// mouse look, as the game's own pointer lock does. Escape lets go.
  bool captureOnClick = true;
  /// Seconds before a full-screen ad placeholder offers its close control, 0 to 3600.
  float adCloseDelay = 3;
  /// Seconds a video ad placeholder plays before it can be closed as watched, 0 to 3600.
  float adVideoLength = 6;

  /// Reads `file`; a missing file keeps the defaults silently. A file that is not a regular
  /// file, not JSON or too deep keeps every default, with one log line; a bad value (of the
  /// wrong type or out of its range) logs its key and keeps its own default.
  void load(const std::filesystem::path& file, Log& log);
};

}  // namespace sl
