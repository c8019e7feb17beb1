#pragma once
/// The key binding table: keyboard keys, mouse buttons and wheel steps turned into the engine's
/// input actions, movement axes and a few commands of the client itself. Read from
/// content/settings/bindings.json.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input.h"

namespace sl {

class Log;

/// What the client does itself for a binding.
enum class ClientCommand : uint8_t { None, Settings, Screenshot };

class InputBindings {
 public:
  /// Mouse buttons as SDL numbers them (1 left, 2 middle, 3 right, 4 and 5 the side buttons).
  static constexpr int kMouseButtons = 5;

  /// Replaces the table with `j`. On a bad entry returns false with `error` naming it, and the
  /// table is left as it was.
  bool load(const nlohmann::json& j, std::string& error);
  /// Reads the table from a file; problems are logged with the file name and how to fix them.
  bool loadFile(const std::filesystem::path& file, Log& log);

  /// A key (an SDL key code) went down or up. Returns the client command bound to a key press.
  ClientCommand key(int32_t keycode, bool down, InputState& in);
  /// A mouse button went down or up.
  ClientCommand mouseButton(int button, bool down, InputState& in);
  /// Wheel steps (positive away from the player): sets the wheel axis and taps bound actions.
  void wheel(float steps, InputState& in);
  /// Writes the movement axes from the movement keys held.
  void applyMove(InputState& in) const;
  /// Lets go of every held key and button (focus lost).
  void releaseAll(InputState& in);

  /// Number of bindings, for tests and the settings window.
  std::size_t size() const { return bindings_.size(); }
  /// True when some input is bound to `a`.
  bool bound(Action a) const;

 private:
  enum class Source : uint8_t { Key, Mouse, WheelUp, WheelDown };
  enum class Target : uint8_t { Action, Move, Command };
  struct Binding {
    Source source;
    int32_t code;  ///< key code or mouse button
    Target target;
    uint8_t index;  ///< the Action, the movement direction or the ClientCommand
  };
  enum Direction : uint8_t { kForward, kBack, kLeft, kRight, kDirections };

  ClientCommand apply(const Binding& b, bool down, InputState& in);
  static bool parseInput(const std::string& name, Source& s, int32_t& code);

  std::vector<Binding> bindings_;
  std::array<uint8_t, kDirections> moveHeld_{};  ///< inputs holding each direction
};

}  // namespace sl
