#pragma once
/// The player's settings window (Dear ImGui), opened and closed by a key.

#include "desktop/client_settings.h"

namespace sl {

class SettingsWindow {
 public:
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  /// Draws the window while visible and edits `s`; true when a value changed this frame.
  /// `closed` turns true on the frame the player closes it.
  bool draw(ClientSettings& s, bool& closed);

 private:
  bool visible_ = false;
};

}  // namespace sl
