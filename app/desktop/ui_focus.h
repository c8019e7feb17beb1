#pragma once
/// Keyboard focus over the interface's buttons while the pointer is free: Tab, Shift+Tab and the
/// arrow keys move it, Enter or Space clicks the focused button. The choice of neighbour works on
/// the layout's rectangles alone, so it is checked without a window.

#include <cstdint>
#include <span>
#include <vector>

#include "desktop/ui_layout.h"
#include "engine/handle.h"

namespace sl {

class Button;

/// A navigation key: Tab and Shift+Tab step through the buttons, the arrows go by position.
enum class FocusMove : uint8_t { Next, Previous, Left, Right, Up, Down };

/// Where focus goes from `from` (an index into `targets`, -1 for none) for `move`. Next and
/// Previous step in order and wrap; an arrow picks the nearest target whose centre lies that way,
/// in line before off to the side, and stays when there is none. From none, every move lands on
/// the first target (Previous on the last). -1 when `targets` is empty.
int moveFocus(std::span<const PixelRect> targets, int from, FocusMove move);
/// The target whose centre is nearest to `place`'s; -1 when `targets` is empty.
int nearestFocus(std::span<const PixelRect> targets, const PixelRect& place);

class UiFocus {
 public:
  /// The focused button, null when none.
  Button* focused() const { return button_.get(); }
  /// Moves focus among `layout`'s buttons; false when none can take it (the key is not the
  /// interface's then).
  bool move(const UiLayout& layout, FocusMove m);
  /// Clicks the focused button the way a mouse click does; false when nothing was clicked.
  bool activate();
  /// After each layout: a focused button that can no longer be clicked hands focus to the
  /// clickable button nearest to where it was, or to none.
  void refresh(const UiLayout& layout);
  /// Drops the focus (the mouse moved, the pointer was captured).
  void clear() { button_ = nullptr; }

  /// The buttons focus can reach in `layout`, in drawing order: clickable, and the button a click
  /// on their centre reaches (one under a covering panel is out of reach, as for the mouse).
  /// Fills `buttons` and `rects` alike; reuses their storage.
  static void targets(const UiLayout& layout, std::vector<Button*>& buttons,
                      std::vector<PixelRect>& rects);

 private:
  int indexOf(const Button* b) const;

  Ref<Button> button_;
  PixelRect place_;  ///< where the focused button was last laid out
  std::vector<Button*> buttons_;
  std::vector<PixelRect> rects_;
};

}  // namespace sl
