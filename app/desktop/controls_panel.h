#pragma once
/// The settings window's "Controls" section: every action, movement direction and client command
/// with its two key slots and two pad slots. A click on a slot listens for the next key, mouse
/// button, wheel step or pad button (Escape cancels) and binds it; a right click empties the
/// slot; changes go to the preference store at once.

#include <array>
#include <string>

#include "desktop/input_bindings.h"

namespace sl {

class PrefStore;

class ControlsPanel {
 public:
  ControlsPanel(InputBindings& bindings, PrefStore& store);

  /// Draws the section (inside the settings window's ImGui window).
  void draw();
  /// Starts listening for the input that goes into `slot` of row `target`.
  void listen(int target, int slot);
  /// True while a slot waits for its input; the client then hands inputs to offer() rather than
  /// to the game.
  bool listening() const { return target_ >= 0; }
  /// True while the slot waiting is a pad slot.
  bool listeningForPad() const { return listening() && InputBindings::padSlot(slot_); }
  void cancel() { target_ = -1; }
  /// The input that arrived while listening: bound and stored when it suits the slot, and
  /// listening ends either way. False when it was refused (the reason shows in the section).
  bool offer(const BoundInput& input);
  /// Empties a slot.
  bool clear(int target, int slot);
  /// Every binding and the pad's look speed back to the default table; their keys leave the store.
  void reset();
  /// Sets the right stick's turn rate and stores it.
  void setPadLookSpeed(float degreesPerSecond);

 private:
  void changed();

  InputBindings& bindings_;
  PrefStore& store_;
  int target_ = -1, slot_ = 0;
  const char* note_ = "";
  /// Slot captions, rebuilt on a change so drawing allocates nothing.
  std::array<std::string, static_cast<std::size_t>(InputBindings::kTargets* InputBindings::kSlots)>
      names_;
};

}  // namespace sl
