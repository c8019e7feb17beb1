#pragma once
/// The player's settings window (Dear ImGui), opened and closed by a key.

#include "desktop/client_settings.h"

namespace sl {

class ControlsPanel;

class SettingsWindow {
 public:
  bool visible() const { return visible_; }
  /// Shows or hides the window; hiding it ends a slot's wait for its input.
  void setVisible(bool v);
  /// Draws the window while visible and edits `s`; true when a value changed this frame.
  /// `closed` turns true on the frame the player closes it.
  bool draw(ClientSettings& s, bool& closed);
  /// The section listing the bindings, drawn below the settings; null for none.
  void setControls(ControlsPanel* controls) { controls_ = controls; }

 private:
  bool visible_ = false;
  ControlsPanel* controls_ = nullptr;
};

}  // namespace sl
