/*
 * Turns presses and releases into held flags that last across frames and edges that last until
 * endFrame, and maps actions to names and back.
 */
#include "engine/input.h"

namespace sl {

namespace {
// Kept in the order of Action, whose values index it; the assert checks the count, not the order.
constexpr std::string_view kNames[] = {
    "fire",    "zoom",    "reload",  "use",     "jump",    "crouch",  "sprint",  "grenade",
    "drop",    "prev",    "next",    "holster", "weapon1", "weapon2", "weapon3", "weapon4",
    "weapon5", "weapon6", "weapon7", "weapon8", "weapon9", "pause"};
static_assert(std::size(kNames) == static_cast<std::size_t>(Action::Count));
}  // namespace

std::string_view actionName(Action a) {
  return kNames[static_cast<std::size_t>(a)];
}

bool actionFromName(std::string_view name, Action& out) {
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i] == name) {
      out = static_cast<Action>(i);
      return true;
    }
  return false;
}

// Repeats while held add no edge. A tap within one frame leaves both edges set.
void InputState::press(Action a) {
  if (!held_[index(a)]) pressed_[index(a)] = true;
  held_[index(a)] = true;
}

void InputState::release(Action a) {
  if (held_[index(a)]) released_[index(a)] = true;
  held_[index(a)] = false;
}

void InputState::endFrame() {
  pressed_.fill(false);
  released_.fill(false);
  look = {};
  wheel = 0;
}

void InputState::releaseAll() {
  // Going through release() gives each held action its released edge.
  for (std::size_t i = 0; i < kCount; ++i)
    if (held_[i]) release(static_cast<Action>(i));
  move = {};
}

}  // namespace sl
