#pragma once
/// The desktop client's command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/mission_start.h"

namespace sl {

/// What the command line asked for; unset values fall back to the player's settings.
struct ClientOptions {
  std::optional<bool> fullscreen;
  std::optional<int> width, height;
  /// Build position or scene name to start in; empty starts at build position 0.
  std::string scene;
  std::filesystem::path prefs;
  std::filesystem::path logFile;
  uint64_t seed = 1;
  /// Exit after this many frames; 0 runs until the window closes.
  int64_t frames = 0;
  /// Write a PNG of the last frame here on exit.
  std::filesystem::path screenshot;
  /// Console script to run once the scene is up, before the first frame; empty runs none.
  std::filesystem::path script;
  /// Print median and 95th-percentile frame times on exit.
  bool timing = false;
  /// Draw with OpenGL ES 3.0 (the API of phones and tablets) instead of desktop OpenGL 3.3.
  bool gles = false;
  /// Every log line on the terminal too, not only warnings and errors.
  bool verbose = false;
  /// `--mission EPISODE:N`: start that mission as the menu does (instead of a --scene).
  std::optional<MissionChoice> mission;
  /// Thumb controls on or off; unset: on when SDL reports a touch screen.
  std::optional<bool> touch;
  bool help = false;
  /// Console commands on standard input while the window runs, answers on standard output.
  bool console = false;
};

/// The usage text, one flag a line.
const char* clientUsage();

/// Reads argv into `out`; on a bad or unknown flag returns false with `error` saying which.
bool parseClientOptions(int argc, const char* const* argv, ClientOptions& out, std::string& error);

/// The build position that `scene` (a position or a name; empty is 0) names in a build list of
/// `names`, or -1 with `error` saying what the list has.
int startSceneIndex(const std::string& scene, const std::vector<std::string>& names,
                    std::string& error);

}  // namespace sl
