/*
 * Keeps one timed line of text and paints it in the bottom left corner through a draw list of its
 * own, handed straight to ImGui's OpenGL back end. show() sets text and end time, and paint()
 * draws nothing once text() comes back empty.
 */
#include "desktop/screen_note.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

namespace sl {

namespace {
// text() returns a reference, so the empty result must outlive the call.
const std::string kNone;
constexpr float kTextPixels = 18;
constexpr float kMargin = 12, kPad = 8;
}  // namespace

ScreenNote::ScreenNote() = default;
ScreenNote::~ScreenNote() = default;

void ScreenNote::show(std::string text, double until) {
  text_ = std::move(text);
  until_ = until;
}

const std::string& ScreenNote::text(double now) const {
  return now < until_ ? text_ : kNone;
}

void ScreenNote::paint(ImFont* font, int width, int height, int drawWidth, int drawHeight,
                       double now) {
  if (text(now).empty() || !font || width <= 0 || height <= 0) return;
  // Its own draw list outside ImGui's frame: the frame has been rendered and read back by now.
  if (!list_) list_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
  ImDrawList& l = *list_;
  // Clears the list but keeps its memory; texture and clip rectangle must be pushed again before
  // anything is added.
  l._ResetForNewFrame();
  l.PushTextureID(ImGui::GetIO().Fonts->TexID);
  l.PushClipRect({0, 0}, {static_cast<float>(width), static_cast<float>(height)});
  const ImVec2 size = font->CalcTextSizeA(kTextPixels, static_cast<float>(width), 0, text_.c_str());
  // At height 720 with text 18 high, the top is 720 - 12 - 18 - 16 = 674 and the bottom 708.
  const ImVec2 at{kMargin, static_cast<float>(height) - kMargin - size.y - 2 * kPad};
  l.AddRectFilled(at, {at.x + size.x + 2 * kPad, at.y + size.y + 2 * kPad}, IM_COL32(0, 0, 0, 170),
                  4);
  l.AddText(font, kTextPixels, {at.x + kPad, at.y + kPad}, IM_COL32(255, 255, 255, 255),
            text_.c_str());
  l._PopUnusedDrawCmd();
  ImDrawList* lists[] = {&l};
  ImDrawData data;
  data.Valid = true;
  data.CmdLists = lists;
  data.CmdListsCount = 1;
  data.TotalVtxCount = l.VtxBuffer.Size;
  data.TotalIdxCount = l.IdxBuffer.Size;
  data.DisplayPos = {0, 0};
  data.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
  // Layout is in window units; 1280 units on 2560 pixels scale by 2.
  data.FramebufferScale = {static_cast<float>(drawWidth) / static_cast<float>(width),
                           static_cast<float>(drawHeight) / static_cast<float>(height)};
  ImGui_ImplOpenGL3_RenderDrawData(&data);
}

}  // namespace sl
