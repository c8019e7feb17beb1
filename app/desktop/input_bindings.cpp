#include "desktop/input_bindings.h"

#include <cmath>
#include <fstream>

#include <SDL.h>

#include "engine/log.h"

namespace sl {

namespace {
constexpr const char* kDirectionNames[] = {"forward", "back", "left", "right"};
constexpr const char* kCommandNames[] = {"", "settings", "screenshot"};
constexpr const char* kMouseNames[] = {"Mouse Left", "Mouse Middle", "Mouse Right", "Mouse X1",
                                       "Mouse X2"};
}  // namespace

bool InputBindings::parseInput(const std::string& name, Source& s, int32_t& code) {
  for (int i = 0; i < kMouseButtons; ++i)
    if (name == kMouseNames[i]) {
      s = Source::Mouse;
      code = i + 1;
      return true;
    }
  if (name == "Wheel Up" || name == "Wheel Down") {
    s = name == "Wheel Up" ? Source::WheelUp : Source::WheelDown;
    code = 0;
    return true;
  }
  SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  if (k == SDLK_UNKNOWN) return false;
  s = Source::Key;
  code = k;
  return true;
}

bool InputBindings::load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "the bindings must be a JSON object with \"actions\", \"move\" and \"client\"";
    return false;
  }
  std::vector<Binding> out;
  auto addAll = [&](const std::string& what, const nlohmann::json& inputs, Target t,
                    uint8_t index) {
    if (!inputs.is_array()) {
      error = what + ": the inputs must be a list of names, got " + inputs.dump();
      return false;
    }
    for (auto& in : inputs) {
      Source s{};
      int32_t code = 0;
      if (!in.is_string() || !parseInput(in.get<std::string>(), s, code)) {
        error = what + ": unknown input " + in.dump() +
                " (use a key name such as \"W\", \"Left Shift\", \"Space\", \"F1\", or \"Mouse "
                "Left\", \"Mouse Right\", \"Wheel Up\", \"Wheel Down\")";
        return false;
      }
      out.push_back({s, code, t, index});
    }
    return true;
  };
  for (auto& [section, body] : j.items()) {
    if (section != "actions" && section != "move" && section != "client") {
      error = "unknown section \"" + section + "\" (actions, move, client)";
      return false;
    }
    if (!body.is_object()) {
      error = "\"" + section + "\" must be an object of names to input lists";
      return false;
    }
    for (auto& [name, inputs] : body.items()) {
      const std::string what = section + "." + name;
      if (section == "actions") {
        Action a{};
        if (!actionFromName(name, a)) {
          error = what + ": no such action";
          return false;
        }
        if (!addAll(what, inputs, Target::Action, static_cast<uint8_t>(a))) return false;
      } else if (section == "move") {
        uint8_t d = kDirections;
        for (uint8_t i = 0; i < kDirections; ++i)
          if (name == kDirectionNames[i]) d = i;
        if (d == kDirections) {
          error = what + ": the directions are forward, back, left and right";
          return false;
        }
        if (!addAll(what, inputs, Target::Move, d)) return false;
      } else if (section == "client") {
        uint8_t c = 0;
        for (uint8_t i = 1; i < std::size(kCommandNames); ++i)
          if (name == kCommandNames[i]) c = i;
        if (c == 0) {
          error = what + ": the client commands are settings and screenshot";
          return false;
        }
        if (!addAll(what, inputs, Target::Command, c)) return false;
      }
    }
  }
  bindings_ = std::move(out);
  moveHeld_.fill(0);
  return true;
}

bool InputBindings::loadFile(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file);
  if (!in) {
    log.write("desktop: cannot read the key bindings " + file.string() +
              "; no key or button does anything until it is restored");
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    log.write("desktop: " + file.string() + " is not valid JSON: " + e.what());
    return false;
  }
  std::string error;
  if (!load(j, error)) {
    log.write("desktop: " + file.string() + ": " + error);
    return false;
  }
  return true;
}

ClientCommand InputBindings::apply(const Binding& b, bool down, InputState& in) {
  switch (b.target) {
    case Target::Action:
      if (down)
        in.press(static_cast<Action>(b.index));
      else
        in.release(static_cast<Action>(b.index));
      return ClientCommand::None;
    case Target::Move:
      // Two keys may hold one direction; it ends when the last lets go.
      if (down)
        ++moveHeld_[b.index];
      else if (moveHeld_[b.index] > 0)
        --moveHeld_[b.index];
      return ClientCommand::None;
    case Target::Command:
      return down ? static_cast<ClientCommand>(b.index) : ClientCommand::None;
  }
  return ClientCommand::None;
}

ClientCommand InputBindings::key(int32_t keycode, bool down, InputState& in) {
  ClientCommand cmd = ClientCommand::None;
  for (const Binding& b : bindings_)
    if (b.source == Source::Key && b.code == keycode) {
      ClientCommand c = apply(b, down, in);
      if (c != ClientCommand::None) cmd = c;
    }
  return cmd;
}

ClientCommand InputBindings::mouseButton(int button, bool down, InputState& in) {
  ClientCommand cmd = ClientCommand::None;
  for (const Binding& b : bindings_)
    if (b.source == Source::Mouse && b.code == button) {
      ClientCommand c = apply(b, down, in);
      if (c != ClientCommand::None) cmd = c;
    }
  return cmd;
}

void InputBindings::wheel(float steps, InputState& in) {
  if (steps == 0) return;
  in.wheel += steps;
  const Source s = steps > 0 ? Source::WheelUp : Source::WheelDown;
  // A wheel step is a tap: pressed and released within the frame.
  for (const Binding& b : bindings_)
    if (b.source == s && b.target == Target::Action) {
      in.press(static_cast<Action>(b.index));
      in.release(static_cast<Action>(b.index));
    }
}

void InputBindings::applyMove(InputState& in) const {
  Vec2 m{static_cast<float>((moveHeld_[kRight] > 0) - (moveHeld_[kLeft] > 0)),
         static_cast<float>((moveHeld_[kForward] > 0) - (moveHeld_[kBack] > 0))};
  // Diagonals are no faster than straight lines.
  float len = std::sqrt(m.x * m.x + m.y * m.y);
  if (len > 1) m = {m.x / len, m.y / len};
  in.move = m;
}

void InputBindings::releaseAll(InputState& in) {
  moveHeld_.fill(0);
  in.releaseAll();
}

bool InputBindings::bound(Action a) const {
  for (const Binding& b : bindings_)
    if (b.target == Target::Action && b.index == static_cast<uint8_t>(a)) return true;
  return false;
}

}  // namespace sl
