#pragma once
/// Draws the laid-out interface with Dear ImGui's draw lists: images as coloured rectangles with
/// their fill, buttons with a face when they have no image, labels in their font size; turned
/// and world elements as the four-cornered shapes the layout gives them, labels included.

#include "desktop/ui_layout.h"

struct ImDrawList;
struct ImFont;

namespace sl {

class Button;

class UiPainter {
 public:
  /// `font` draws the labels at any size.
  explicit UiPainter(ImFont* font) : font_(font) {}
  /// Draws `layout` into `list`; `hovered` and `held` get a highlight when clickable, `focused`
  /// an outline.
  void paint(const UiLayout& layout, ImDrawList& list, const Button* hovered, const Button* held,
             const Button* focused = nullptr) const;

 private:
  ImFont* font_;
};

}  // namespace sl
