#pragma once
/// The mouse pointer's visibility and lock, kept for the desktop client to apply.

namespace sl {

/// Plain pointer state: the game sets it, the desktop client reads it each frame.
class Pointer {
 public:
  /// Whether the pointer is drawn.
  bool visible() const { return visible_; }
  /// Shows or hides the pointer.
  void setVisible(bool visible) { visible_ = visible; }
  /// Whether the pointer is held in the window for mouse look.
  bool locked() const { return locked_; }
  /// Locks or frees the pointer.
  void setLocked(bool locked) { locked_ = locked; }

 private:
  bool visible_ = true;
  bool locked_ = false;
};

}  // namespace sl
