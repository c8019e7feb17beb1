#pragma once
/// The running scene's pause control: the button that Escape, a lost focus and the app going to
/// the background press. Which buttons count is content: those bound to one of the pause
/// operations, `pauseOps` in content/settings/desktop.json.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sl {

class Button;
class Log;
class World;

/// The pause operations when the settings name none.
std::vector<std::string> defaultPauseOps();

/// Reads a list of operation names into `ops`; false, leaving `ops` as it was, when `value` is
/// not a list of strings.
bool readPauseOps(const nlohmann::json& value, std::vector<std::string>& ops);

/// The pause operations of the client settings file `file`. A missing file or key gives the
/// defaults silently; a file that is not a regular file, not JSON or too deep, or a bad value,
/// logs what and where and gives them too.
std::vector<std::string> loadPauseOps(const std::filesystem::path& file, Log& log);

/// Presses the first active, interactable button of the world bound to one of `ops`. The
/// button pressed; null when the scene has none (a menu, the splash).
Button* pressPauseControl(World& world, std::span<const std::string> ops);

}  // namespace sl
