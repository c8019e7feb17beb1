#pragma once
/// The binding table: keyboard keys, mouse buttons, wheel steps and game-controller buttons turned
/// into the engine's input actions, movement directions and a few commands of the client itself.
/// content/settings/bindings.json holds the defaults; every action, direction and command has two
/// keyboard-or-mouse slots and two pad slots, which the player may rebind.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/input.h"

namespace sl {

class Log;

/// What the client does itself for a binding.
enum class ClientCommand : uint8_t { None, Settings, Screenshot };

/// One input a slot holds.
struct BoundInput {
  enum class Source : uint8_t { None, Key, Mouse, WheelUp, WheelDown, Pad };
  Source source = Source::None;
  int32_t code = 0;  ///< SDL key code, mouse button (1 to 5) or pad button (kPad*)
  bool operator==(const BoundInput&) const = default;
};

class InputBindings {
 public:
  /// Mouse buttons as SDL numbers them (1 left, 2 middle, 3 right, 4 and 5 the side buttons).
  static constexpr int kMouseButtons = 5;
  /// Pad buttons as SDL's game-controller layer numbers them, then the two triggers, which the
  /// table treats as buttons pressed past half travel.
  static constexpr int kPadLeftTrigger = 21;
  static constexpr int kPadRightTrigger = 22;
  static constexpr int kPadInputs = 23;
  /// Rows of the table: every action, then the movement directions, then the client commands.
  static constexpr int kDirections = 4;
  static constexpr int kFirstDirection = static_cast<int>(Action::Count);
  static constexpr int kFirstCommand = kFirstDirection + kDirections;
  static constexpr int kTargets = kFirstCommand + 2;
  /// Slots per row: two for keys and mouse, then two for the pad.
  static constexpr int kKeySlots = 2;
  static constexpr int kSlots = 4;
  static bool padSlot(int slot) { return slot >= kKeySlots; }

  /// Replaces the table (defaults and slots) with `j`. On a bad entry returns false with `error`
  /// naming it, and the table is left as it was.
  bool load(const nlohmann::json& j, std::string& error);
  /// Reads the table from a file. A missing or refused file (not a regular file, not JSON, too
  /// deep, or a bad entry, which refuses the whole table) is logged in one line with the file
  /// name and how to fix it, and the built-in table plays instead; false then.
  bool loadFile(const std::filesystem::path& file, Log& log);
  /// Replaces the table with the built-in one.
  void loadBuiltIn();
  /// The built-in table's text: content/settings/bindings.json as it was at build time.
  static std::string_view builtInText();

  /// A key (an SDL key code) went down or up. Returns the client command bound to a key press.
  ClientCommand key(int32_t keycode, bool down, InputState& in);
  /// A mouse button went down or up.
  ClientCommand mouseButton(int button, bool down, InputState& in);
  /// A pad button (or trigger, kPadLeftTrigger / kPadRightTrigger) went down or up.
  ClientCommand padButton(int button, bool down, InputState& in);
  /// Wheel steps (positive away from the player): sets the wheel axis and taps bound actions.
  void wheel(float steps, InputState& in);
  /// Writes the movement axes from the movement keys held.
  void applyMove(InputState& in) const;
  /// Lets go of every held key and button (focus lost).
  void releaseAll(InputState& in);
  /// Drives row `target` (an action, a direction or a client command) as one of its inputs
  /// would: what the on-screen touch buttons use, so each does exactly what its key does.
  ClientCommand drive(int target, bool down, InputState& in) { return apply(target, down, in); }

  /// Number of inputs bound, for tests and the settings window.
  std::size_t size() const;
  /// True when some input is bound to `a`.
  bool bound(Action a) const;
  /// True when `button` is bound to play: an action other than pause, or a direction.
  bool padPlays(int button) const;

  /// The input in `slot` of row `target`, and the default table's.
  const BoundInput& slot(int target, int slot) const { return slots_[index(target, slot)]; }
  const BoundInput& defaultSlot(int target, int slot) const {
    return defaults_[index(target, slot)];
  }
  /// Puts `input` in the slot; the same input anywhere else is taken out, so one input does one
  /// thing. Refused (false) when the input does not suit the slot (a pad button in a key slot)
  /// or when it would leave the settings window without a key.
  bool assign(int target, int slot, BoundInput input);
  /// Puts a stored input in its slot as it is (a saved table is already free of repeats); false
  /// when it does not suit the slot.
  bool restore(int target, int slot, BoundInput input);
  /// Every slot back to the default table.
  void resetSlots() { slots_ = defaults_; }

  /// Degrees per second the right stick turns at full tilt, and the table's value.
  float padLookSpeed() const { return padLookSpeed_; }
  float defaultPadLookSpeed() const { return defaultPadLookSpeed_; }
  void setPadLookSpeed(float s) { padLookSpeed_ = s; }
  /// Stick travel (0 to 1) that counts as rest.
  float padDeadZone() const { return padDeadZone_; }

  /// The row's name in the table and in saved keys ("fire", "move_forward", "settings").
  static std::string targetName(int target);
  /// The row named `name` (as targetName spells it), or -1.
  static int targetFromName(std::string_view name);
  /// What the player reads for an input ("W", "Mouse Left", "Pad Right Trigger"); "" for none.
  static std::string inputName(const BoundInput& input);
  /// The input as one integer for the preference store: a key code as it is (positive), a mouse
  /// button -1 to -5, the wheel -16 (up) and -17 (down), a pad button -256 minus its number,
  /// 0 for an empty slot.
  static int32_t encode(const BoundInput& input);
  /// The reverse of encode; false when `value` is no input that suits a key slot (`pad` false)
  /// or a pad slot.
  static bool decode(int32_t value, bool pad, BoundInput& out);

 private:
  static std::size_t index(int target, int slot) {
    return static_cast<std::size_t>(target * kSlots + slot);
  }
  using Table = std::array<BoundInput, static_cast<std::size_t>(kTargets* kSlots)>;
  ClientCommand apply(int target, bool down, InputState& in);
  ClientCommand route(BoundInput::Source s, int32_t code, bool down, InputState& in);
  static bool parseInput(const std::string& name, bool pad, BoundInput& out);

  Table defaults_{};
  Table slots_{};
  std::array<uint8_t, kDirections> moveHeld_{};  ///< inputs holding each direction
  float padLookSpeed_ = 180, defaultPadLookSpeed_ = 180;
  float padDeadZone_ = 0.2f;
};

}  // namespace sl
