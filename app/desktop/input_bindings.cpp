/*
 * Turns raw input into game input through one flat table, with a row for each action, direction
 * and client command. Key and button events go through route, which finds the matching slots and
 * hands their rows to apply; that presses or releases actions, counts held directions in
 * moveHeld_, or returns a command. Directions reach InputState only through applyMove, so it must
 * run after a frame's events. load fills the table from JSON, loadFile falls back on the built-in
 * text, and assign and restore change single slots.
 */
#include "desktop/input_bindings.h"

#include <cmath>

#include <SDL.h>

#include "engine/content_file.h"
#include "engine/log.h"

namespace sl {

namespace {
using Source = BoundInput::Source;

// The order fixes the row numbers and the moveHeld_ indices, and applyMove relies on it by number.
constexpr const char* kDirectionNames[] = {"forward", "back", "left", "right"};
// Same order as ClientCommand after None, because apply turns the row number straight into the
// enum value.
constexpr const char* kCommandNames[] = {"settings", "screenshot"};
constexpr const char* kMouseNames[] = {"Mouse Left", "Mouse Middle", "Mouse Right", "Mouse X1",
                                       "Mouse X2"};
// In SDL's game-controller order, then the triggers.
constexpr const char* kPadNames[] = {"A",
                                     "B",
                                     "X",
                                     "Y",
                                     "Back",
                                     "Guide",
                                     "Start",
                                     "Left Stick",
                                     "Right Stick",
                                     "Left Shoulder",
                                     "Right Shoulder",
                                     "D-pad Up",
                                     "D-pad Down",
                                     "D-pad Left",
                                     "D-pad Right",
                                     "Misc",
                                     "Paddle 1",
                                     "Paddle 2",
                                     "Paddle 3",
                                     "Paddle 4",
                                     "Touchpad",
                                     "Left Trigger",
                                     "Right Trigger"};
static_assert(std::size(kDirectionNames) == InputBindings::kDirections);
static_assert(std::size(kCommandNames) == InputBindings::kTargets - InputBindings::kFirstCommand);
static_assert(std::size(kPadNames) == InputBindings::kPadInputs);
// The triggers are numbered straight after SDL's own buttons, so an SDL with another button count
// must stop the build rather than shift their numbers.
static_assert(SDL_CONTROLLER_BUTTON_MAX == InputBindings::kPadLeftTrigger);

// The encoded ranges must stay apart for decode to tell them from each other: mouse -1 to -5,
// wheel -16 and -17, pad -256 down to -278. Stored preferences hold these values, so changing them
// changes what a saved binding means.
constexpr int32_t kWheelUpCode = -16, kWheelDownCode = -17, kPadBase = -256;
constexpr int kSettingsRow = InputBindings::kFirstCommand;
}  // namespace

// The pad flag picks the set of names, so a pad button in a keyboard list is unknown, and the
// other way round. Pad names carry no "Pad " prefix here, unlike the text inputName returns.
bool InputBindings::parseInput(const std::string& name, bool pad, BoundInput& out) {
  if (pad) {
    for (int i = 0; i < kPadInputs; ++i)
      if (name == kPadNames[i]) {
        out = {Source::Pad, i};
        return true;
      }
    return false;
  }
  for (int i = 0; i < kMouseButtons; ++i)
    if (name == kMouseNames[i]) {
      out = {Source::Mouse, i + 1};
      return true;
    }
  if (name == "Wheel Up" || name == "Wheel Down") {
    out = {name == "Wheel Up" ? Source::WheelUp : Source::WheelDown, 0};
    return true;
  }
  // Whatever is not a mouse or wheel name is left to SDL's own key names.
  SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  if (k == SDLK_UNKNOWN) return false;
  out = {Source::Key, k};
  return true;
}

std::string InputBindings::targetName(int target) {
  if (target < kFirstDirection) return std::string(actionName(static_cast<Action>(target)));
  if (target < kFirstCommand) {
    std::string s = "move_";
    s += kDirectionNames[target - kFirstDirection];
    return s;
  }
  return kCommandNames[target - kFirstCommand];
}

// Searches by building each row's name with targetName, so both directions share one spelling.
int InputBindings::targetFromName(std::string_view name) {
  for (int t = 0; t < kTargets; ++t)
    if (targetName(t) == name) return t;
  return -1;
}

std::string InputBindings::inputName(const BoundInput& input) {
  switch (input.source) {
    case Source::None:
      return "";
    case Source::Key:
      return SDL_GetKeyName(input.code);
    case Source::Mouse:
      // Needs a code from 1 to kMouseButtons; anything else would index outside the names.
      return kMouseNames[input.code - 1];
    case Source::WheelUp:
      return "Wheel Up";
    case Source::WheelDown:
      return "Wheel Down";
    case Source::Pad: {
      std::string s = "Pad ";
      s += kPadNames[input.code];
      return s;
    }
  }
  return "";
}

int32_t InputBindings::encode(const BoundInput& input) {
  switch (input.source) {
    case Source::None:
      return 0;
    case Source::Key:
      return input.code;
    case Source::Mouse:
      return -input.code;
    case Source::WheelUp:
      return kWheelUpCode;
    case Source::WheelDown:
      return kWheelDownCode;
    case Source::Pad:
      return kPadBase - input.code;
  }
  return 0;
}

// Leaves out untouched when it returns false. Zero is accepted for both kinds of slot, as an empty
// one.
bool InputBindings::decode(int32_t value, bool pad, BoundInput& out) {
  if (value == 0) {
    out = {};
    return true;
  }
  if (pad) {
    // Accepts -256 to -278: -256 gives button 0, -278 gives 22, the right trigger, and -279 is
    // refused.
    if (value > kPadBase || value <= kPadBase - kPadInputs) return false;
    out = {Source::Pad, kPadBase - value};
    return true;
  }
  if (value > 0) {
    // A code SDL has no name for is no key the player pressed.
    const char* name = SDL_GetKeyName(value);
    if (!name || !*name) return false;
    out = {Source::Key, value};
    return true;
  }
  // Only negative values get this far, so this takes -1 to -5.
  if (value >= -kMouseButtons) {
    out = {Source::Mouse, -value};
    return true;
  }
  if (value == kWheelUpCode || value == kWheelDownCode) {
    out = {value == kWheelUpCode ? Source::WheelUp : Source::WheelDown, 0};
    return true;
  }
  return false;
}

bool InputBindings::load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "the bindings must be a JSON object with \"actions\", \"move\", \"client\" and \"pad\"";
    return false;
  }
  // Everything is gathered in locals and copied to the members only at the end, which is what
  // keeps the old table whole after an error. Rows the JSON does not mention stay empty; they are
  // not filled from the earlier table.
  Table table{};
  float deadZone = 0.2f, lookSpeed = 180;
  // One section of rows: "actions", "move" or "client", of the keyboard or of the pad.
  auto rows = [&](const std::string& section, const nlohmann::json& body, bool pad) {
    const std::string where = pad ? "pad." + section : section;
    if (!body.is_object()) {
      error = "\"" + where + "\" must be an object of names to input lists";
      return false;
    }
    for (auto& [name, inputs] : body.items()) {
      std::string what = where;
      what += ".";
      what += name;
      int target = -1;
      if (section == "actions") {
        Action a{};
        if (!actionFromName(name, a)) {
          error = what + ": no such action";
          return false;
        }
        target = static_cast<int>(a);
      } else if (section == "move") {
        for (int i = 0; i < kDirections; ++i)
          if (name == kDirectionNames[i]) target = kFirstDirection + i;
        if (target < 0) {
          error = what + ": the directions are forward, back, left and right";
          return false;
        }
      } else {
        for (int i = 0; i < kTargets - kFirstCommand; ++i)
          if (name == kCommandNames[i]) target = kFirstCommand + i;
        if (target < 0) {
          error = what + ": the client commands are settings and screenshot";
          return false;
        }
      }
      if (!inputs.is_array()) {
        error = what + ": the inputs must be a list of names, got " + inputs.dump();
        return false;
      }
      // This limit also keeps slot++ inside its half of the row: a third key would land in the
      // first pad slot, and a third pad button in the next row.
      if (inputs.size() > static_cast<std::size_t>(kKeySlots)) {
        error = what + ": at most two inputs (the settings window has two slots for each)";
        return false;
      }
      // Keyboard lists fill slots 0 and 1, pad lists 2 and 3, so the two sections can name the
      // same row without overwriting each other.
      int slot = pad ? kKeySlots : 0;
      for (auto& in : inputs) {
        BoundInput b;
        if (!in.is_string() || !parseInput(in.get<std::string>(), pad, b)) {
          error = what + ": unknown input " + in.dump();
          error += pad ? " (use a pad button such as \"A\", \"Start\", \"Left Shoulder\", \"D-pad "
                         "Up\", \"Right Trigger\")"
                       : " (use a key name such as \"W\", \"Left Shift\", \"Space\", \"F1\", or "
                         "\"Mouse Left\", \"Mouse Right\", \"Wheel Up\", \"Wheel Down\"; pad "
                         "buttons go in \"pad\")";
          return false;
        }
        table[index(target, slot++)] = b;
      }
    }
    return true;
  };
  for (auto& [section, body] : j.items()) {
    if (section == "pad") {
      if (!body.is_object()) {
        error = "\"pad\" must be an object";
        return false;
      }
      for (auto& [key, value] : body.items()) {
        if (key == "deadZone" || key == "lookSpeed") {
          // Both ends of each range are allowed: 0 to 0.9 for the dead zone, 1 to 2000 for the
          // look speed.
          const double lo = key == "deadZone" ? 0.0 : 1.0, hi = key == "deadZone" ? 0.9 : 2000.0;
          if (!value.is_number() || value.get<double>() < lo || value.get<double>() > hi) {
            error = "pad." + key + ": a number from " + nlohmann::json(lo).dump() + " to " +
                    nlohmann::json(hi).dump() + ", got " + value.dump();
            return false;
          }
          (key == "deadZone" ? deadZone : lookSpeed) = value.get<float>();
        } else if (key == "actions" || key == "move" || key == "client") {
          if (!rows(key, value, true)) return false;
        } else {
          error = "unknown entry \"pad." + key + "\" (actions, move, client, deadZone, lookSpeed)";
          return false;
        }
      }
    } else if (section == "actions" || section == "move" || section == "client") {
      if (!rows(section, body, false)) return false;
    } else {
      error = "unknown section \"" + section + "\" (actions, move, client, pad)";
      return false;
    }
  }
  defaults_ = table;
  slots_ = table;
  // The counts belong to inputs of the old table. A release that no longer matches a slot would
  // leave its direction held.
  moveHeld_.fill(0);
  padDeadZone_ = deadZone;
  padLookSpeed_ = defaultPadLookSpeed_ = lookSpeed;
  return true;
}

// error comes from the reader or, if the file parsed, from load, so a single message serves both.
// A missing file has its own wording.
bool InputBindings::loadFile(const std::filesystem::path& file, Log& log) {
  nlohmann::json j;
  std::string error;
  const ContentRead read = readContentJson(file, j, error);
  if (read == ContentRead::Ok && load(j, error)) return true;
  if (read == ContentRead::Missing)
    log.warn("desktop: cannot read the key bindings " + file.string() +
             "; using the built-in ones");
  else
    log.warn("desktop: " + file.string() + ": " + error + "; using the built-in key bindings");
  loadBuiltIn();
  return false;
}

void InputBindings::loadBuiltIn() {
  nlohmann::json j;
  std::string error;
  // Checked by the tests: the shipped table parses and loads.
  if (parseContentJson(builtInText(), j, error)) load(j, error);
}

// Commands act on the press alone. The + 1 steps over None: the settings row is kFirstCommand,
// giving 1, which is Settings, and the next row gives Screenshot.
ClientCommand InputBindings::apply(int target, bool down, InputState& in) {
  if (target < kFirstDirection) {
    if (down)
      in.press(static_cast<Action>(target));
    else
      in.release(static_cast<Action>(target));
    return ClientCommand::None;
  }
  if (target < kFirstCommand) {
    // Two inputs may hold one direction; it ends when the last lets go.
    uint8_t& held = moveHeld_[static_cast<std::size_t>(target - kFirstDirection)];
    // The count is unsigned, so a release at zero must be ignored or it would wrap to 255 and hold
    // the direction. This happens when a key is let go after releaseAll has cleared the counts.
    if (down)
      ++held;
    else if (held > 0)
      --held;
    return ClientCommand::None;
  }
  return down ? static_cast<ClientCommand>(target - kFirstCommand + 1) : ClientCommand::None;
}

// Goes through the whole table instead of stopping at the first match, because a loaded table may
// list one input in several rows, and each of them has to see both the press and the release. If
// several commands match, the last one is returned.
ClientCommand InputBindings::route(Source s, int32_t code, bool down, InputState& in) {
  ClientCommand cmd = ClientCommand::None;
  for (int t = 0; t < kTargets; ++t)
    for (int i = 0; i < kSlots; ++i) {
      const BoundInput& b = slots_[index(t, i)];
      if (b.source != s || b.code != code) continue;
      ClientCommand c = apply(t, down, in);
      if (c != ClientCommand::None) cmd = c;
    }
  return cmd;
}

ClientCommand InputBindings::key(int32_t keycode, bool down, InputState& in) {
  return route(Source::Key, keycode, down, in);
}

ClientCommand InputBindings::mouseButton(int button, bool down, InputState& in) {
  return route(Source::Mouse, button, down, in);
}

ClientCommand InputBindings::padButton(int button, bool down, InputState& in) {
  return route(Source::Pad, button, down, in);
}

void InputBindings::wheel(float steps, InputState& in) {
  // Without this, zero would count as a step down, since the test below asks only for steps > 0.
  if (steps == 0) return;
  // Adds up over calls, while each call taps a matching slot once however large steps is: 3 adds 3
  // to the axis and makes one tap.
  in.wheel += steps;
  const Source s = steps > 0 ? Source::WheelUp : Source::WheelDown;
  // A wheel step is a tap: pressed and released within the frame.
  for (int t = 0; t < kFirstDirection; ++t)
    for (int i = 0; i < kSlots; ++i)
      if (slots_[index(t, i)].source == s) {
        in.press(static_cast<Action>(t));
        in.release(static_cast<Action>(t));
      }
}

void InputBindings::applyMove(InputState& in) const {
  auto held = [&](int d) { return moveHeld_[static_cast<std::size_t>(d)] > 0 ? 1.0f : 0.0f; };
  // Indices follow kDirectionNames: right minus left, forward minus back. Opposite directions held
  // together cancel out.
  Vec2 m{held(3) - held(2), held(0) - held(1)};
  // Diagonals are no faster than straight lines.
  float len = std::sqrt(m.x * m.x + m.y * m.y);
  // Forward and right give (1, 1) of length 1.41, scaled to about (0.71, 0.71). With nothing held
  // the length is 0 and the division is skipped.
  if (len > 1) m = {m.x / len, m.y / len};
  in.move = m;
}

// The counts live here and not in InputState, so both must be cleared, or the next applyMove would
// bring the movement back.
void InputBindings::releaseAll(InputState& in) {
  moveHeld_.fill(0);
  in.releaseAll();
}

std::size_t InputBindings::size() const {
  std::size_t n = 0;
  for (const BoundInput& b : slots_) n += b.source != Source::None;
  return n;
}

bool InputBindings::bound(Action a) const {
  for (int i = 0; i < kSlots; ++i)
    if (slots_[index(static_cast<int>(a), i)].source != Source::None) return true;
  return false;
}

// Ends before the command rows and skips pause, so a button bound only to those gives false.
// Looking at the pad slots is enough, as load, assign and restore put pad inputs nowhere else.
bool InputBindings::padPlays(int button) const {
  const BoundInput pad{Source::Pad, button};
  for (int t = 0; t < kFirstCommand; ++t) {
    if (t == static_cast<int>(Action::Pause)) continue;
    for (int i = kKeySlots; i < kSlots; ++i)
      if (slots_[index(t, i)] == pad) return true;
  }
  return false;
}

bool InputBindings::restore(int target, int slot, BoundInput input) {
  if (target < 0 || target >= kTargets || slot < 0 || slot >= kSlots) return false;
  // An empty input suits any slot; otherwise a pad input needs a pad slot and the rest need a key
  // slot.
  if (input.source != Source::None && (input.source == Source::Pad) != padSlot(slot)) return false;
  slots_[index(target, slot)] = input;
  return true;
}

bool InputBindings::assign(int target, int slot, BoundInput input) {
  if (target < 0 || target >= kTargets || slot < 0 || slot >= kSlots) return false;
  if (input.source != Source::None && (input.source == Source::Pad) != padSlot(slot)) return false;
  // Changes are made on a copy, so a refusal below leaves the live table as it was. defaults_ is
  // not touched, which lets resetSlots undo any assignment.
  Table next = slots_;
  if (input.source != Source::None)
    for (BoundInput& b : next)
      if (b == input) b = {};
  // Must come after the clearing loop, which would otherwise wipe the new entry as well. Moving an
  // input from row 3 slot 0 to row 5 slot 1 empties the first and fills the second.
  next[index(target, slot)] = input;
  // The settings window is where bindings are put right, so some key must still open it.
  if (slots_[index(kSettingsRow, 0)].source != Source::None ||
      slots_[index(kSettingsRow, 1)].source != Source::None) {
    // A pad button on the settings row does not count. If its only key is F1 and F1 is given to
    // another row, the loop above has emptied this row, so the change is refused. A table that had
    // no settings key to begin with is not held to this.
    if (next[index(kSettingsRow, 0)].source == Source::None &&
        next[index(kSettingsRow, 1)].source == Source::None)
      return false;
  }
  slots_ = next;
  return true;
}

}  // namespace sl
