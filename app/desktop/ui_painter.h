#pragma once
/// Draws the laid-out interface with Dear ImGui's draw lists: images as coloured rectangles with
/// their fill, buttons with a face when they have no image, labels in their font size; turned
/// and world elements as the four-cornered shapes the layout gives them, labels included.
///
/// The software renderer pays for every pixel, so the flat fills skip the interface's textured
/// shader: they are drawn with a plain colour one (same colours to the bit), opaque rectangles
/// without blending, and an element that an opaque rectangle drawn later wholly covers is not
/// drawn at all. Labels and everything with alpha still blend, in the same order as before.

#include <memory>
#include <vector>

#include "desktop/ui_layout.h"

struct ImDrawList;
struct ImFont;

namespace sl {

class Button;

class UiPainter {
 public:
  /// `font` draws the labels at any size.
  explicit UiPainter(ImFont* font);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  /// Draws `layout` into `list`; `hovered` and `held` get a highlight when clickable, `focused`
  /// an outline. The list's commands switch shaders by callbacks that need a current OpenGL
  /// context when Dear ImGui's OpenGL back end renders them; elsewhere they are never called.
  void paint(const UiLayout& layout, ImDrawList& list, const Button* hovered, const Button* held,
             const Button* focused = nullptr) const;

  /// The plain colour program and the state it is drawn with; built in the first callback that
  /// needs it.
  struct FlatFill;

 private:
  /// Where one element's parts go on the window, worked out before anything is drawn.
  struct Planned;

  ImFont* font_;
  std::unique_ptr<FlatFill> fill_;
  // Kept between frames so painting does not allocate.
  mutable std::vector<Planned> plan_;
  mutable std::vector<PixelRect> extents_, covers_;
  mutable std::vector<unsigned char> hidden_;
};

}  // namespace sl
