#pragma once
/// A line of text the client shows over the frame for a few seconds (where a screenshot went).
/// It is painted after the frame was read back, so pictures never contain it.

#include <memory>
#include <string>

struct ImDrawList;
struct ImFont;

namespace sl {

class ScreenNote {
 public:
  ScreenNote();
  ~ScreenNote();
  ScreenNote(const ScreenNote&) = delete;
  ScreenNote& operator=(const ScreenNote&) = delete;

  /// Shows `text` until real time `until` (seconds).
  void show(std::string text, double until);
  /// The text on screen at real time `now`; empty when none.
  const std::string& text(double now) const;
  /// Draws the note over the current framebuffer (`width` x `height` window units on a
  /// `drawWidth` x `drawHeight` pixel buffer), with Dear ImGui's OpenGL back end.
  void paint(ImFont* font, int width, int height, int drawWidth, int drawHeight, double now);

 private:
  std::string text_;
  double until_ = 0;
  std::unique_ptr<ImDrawList> list_;  ///< kept, so its buffers are reused
};

}  // namespace sl
