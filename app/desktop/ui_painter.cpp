#include "desktop/ui_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "desktop/gl_api.h"
#include "engine/ui.h"

namespace sl {

struct UiPainter::FlatFill {
  /// What one callback switches to.
  struct Pass {
    FlatFill* fill;
    bool blend;
  };
  Pass opaque{this, false}, blended{this, true};
  uint32_t program = 0;
  int32_t projection = -1;
  bool failed = false;  ///< the driver refused it: ImGui's own shader draws the fills instead

  FlatFill() = default;
  FlatFill(const FlatFill&) = delete;
  FlatFill& operator=(const FlatFill&) = delete;
  ~FlatFill() {
    // The client closes its window before it lets the painter go; the program went with the
    // context then.
    if (program && SDL_GL_GetCurrentContext()) glDeleteProgram(program);
  }
  bool build();
};

namespace {

// Dear ImGui's vertices as its back end reads them, with the colour alone: the same colour to
// the bit as the back end's texture look-up of its white texel times the vertex colour.
const char* const kFlatVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

const char* const kFlatFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Called by the back end where the draw list switches to flat fills: the plain colour program
// over the back end's own vertex buffer, blending or not. An ImGui reset callback goes back.
void useFlatFill(const ImDrawList*, const ImDrawCmd* cmd) {
  const auto& pass = *static_cast<const UiPainter::FlatFill::Pass*>(cmd->UserCallbackData);
  if (pass.blend)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  UiPainter::FlatFill& fill = *pass.fill;
  if (!fill.program && !fill.failed) fill.failed = !fill.build();
  if (fill.failed) return;
  const ImDrawData* data = ImGui::GetDrawData();
  const float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
  const float t = data->DisplayPos.y, b = t + data->DisplaySize.y;
  // The back end's projection: the display's rectangle onto clip space, y down.
  const float x = 2 / (r - l), y = 2 / (t - b), dx = (r + l) / (l - r), dy = (t + b) / (b - t);
  const float projection[16] = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, -1, 0, dx, dy, 0, 1};  // by columns
  glUseProgram(fill.program);
  glUniformMatrix4fv(fill.projection, 1, GL_FALSE, projection);
  const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
}

// How each part of the interface is drawn.
enum class Shading : uint8_t {
  Interface,  ///< ImGui's textured, blended shader: labels and the focus ring
  Opaque,     ///< plain colour, written over what is behind
  Blended,    ///< plain colour over what is behind
};

// Switches the draw list between shadings only where they change.
class Shader {
 public:
  Shader(ImDrawList& list, UiPainter::FlatFill& fill) : list_(list), fill_(fill) {}
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
  ~Shader() { use(Shading::Interface); }  // what follows in the list expects ImGui's state
  void use(Shading s) {
    if (s == now_) return;
    now_ = s;
    if (s == Shading::Interface)
      list_.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    else
      list_.AddCallback(useFlatFill, s == Shading::Opaque ? &fill_.opaque : &fill_.blended);
  }

 private:
  ImDrawList& list_;
  UiPainter::FlatFill& fill_;
  Shading now_ = Shading::Interface;
};

constexpr float kPi = 3.14159265358979323846f;

ImU32 rgba(const Color& c, float alpha) {
  auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

bool opaque(ImU32 col) {
  return (col >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
}

// Where a point of an element's own unturned rectangle lands on the window: the rectangle's
// corners go to the quad's and everything between is blended, which is exact for turns and
// close enough for the small panels of world canvases.
struct QuadMap {
  const PixelRect& r;
  const Vec2 (&q)[4];
  bool turned;
  ImVec2 operator()(float x, float y) const {
    const float u = r.w != 0 ? (x - r.x) / r.w : 0, v = r.h != 0 ? (y - r.y) / r.h : 0;
    const float top[2] = {q[0].x + (q[1].x - q[0].x) * u, q[0].y + (q[1].y - q[0].y) * u};
    const float bot[2] = {q[3].x + (q[2].x - q[3].x) * u, q[3].y + (q[2].y - q[3].y) * u};
    return {top[0] + (bot[0] - top[0]) * v, top[1] + (bot[1] - top[1]) * v};
  }
};

// The part of `r` from its left edge to `u` of its width, on the window.
void quadPart(ImDrawList& list, Shader& shader, const QuadMap& map, float u, ImU32 col) {
  const PixelRect& r = map.r;
  const float x1 = r.x + r.w * u;
  // Unturned rectangles keep their crisp, unsmoothed edges; with no soft edge, an opaque colour
  // needs no blending.
  if (!map.turned) {
    shader.use(opaque(col) ? Shading::Opaque : Shading::Blended);
    return list.AddRectFilled({r.x, r.y}, {x1, r.y + r.h}, col);
  }
  shader.use(Shading::Blended);
  list.AddQuadFilled(map(r.x, r.y), map(x1, r.y), map(x1, r.y + r.h), map(r.x, r.y + r.h), col);
}

// Fills the part of `r` swept clockwise from twelve o'clock by `amount` of a turn, out to the
// rectangle's edges. A wedge of at most half a turn cut from a rectangle is convex, so the sweep
// is drawn as one or two convex polygons, which leaves no seams between slices.
void radialFill(ImDrawList& list, Shader& shader, const QuadMap& map, float amount, ImU32 col) {
  const PixelRect& r = map.r;
  const ImVec2 c{r.x + r.w / 2, r.y + r.h / 2};
  auto edge = [&](float a) {
    // Clockwise from up on a y-down screen, out to the border.
    const float dx = std::sin(a), dy = -std::cos(a);
    const float tx = std::fabs(dx) > 1e-6f ? (r.w / 2) / std::fabs(dx) : FLT_MAX;
    const float ty = std::fabs(dy) > 1e-6f ? (r.h / 2) / std::fabs(dy) : FLT_MAX;
    const float t = std::min(tx, ty);
    return map(c.x + dx * t, c.y + dy * t);
  };
  const float corner = std::atan2(r.w, r.h);  // angle of the top-right corner
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  const float end = 2 * kPi * amount;
  shader.use(Shading::Blended);  // smoothed edges
  for (float a0 = 0; a0 < end; a0 += kPi) {
    const float a1 = std::min(end, a0 + kPi);
    ImVec2 pts[8];
    int n = 0;
    pts[n++] = map(c.x, c.y);
    pts[n++] = edge(a0);
    for (float k : corners)
      if (k > a0 && k < a1) pts[n++] = edge(k);
    pts[n++] = edge(a1);
    list.AddConvexPolyFilled(pts, n, col);
  }
}

void image(ImDrawList& list, Shader& shader, const Image& img, const QuadMap& map, float alpha) {
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  const ImU32 col = rgba(img.color, alpha);
  if (fill >= 1) {
    quadPart(list, shader, map, 1, col);
    return;
  }
  // The unfilled part shows as a faint track so a bar reads as a bar.
  quadPart(list, shader, map, 1, rgba(img.color, alpha * 0.2f));
  if (fill <= 0) return;
  if (img.fillMethod == "radial")
    radialFill(list, shader, map, fill, col);
  else
    quadPart(list, shader, map, fill, col);
}

void face(ImDrawList& list, Shader& shader, const QuadMap& map, ImU32 col, float rounding) {
  const PixelRect& r = map.r;
  if (rounding > 0) {
    shader.use(Shading::Blended);  // smoothed corners
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, col, rounding);
  } else {
    quadPart(list, shader, map, 1, col);
  }
}

// The colour of a button without an image of its own.
const Color kFace{0.25f, 0.27f, 0.3f, 0.9f};

// How far past its box an element's smoothed edges and glyphs may reach, in pixels.
constexpr float kSpill = 2;

PixelRect grown(const PixelRect& r, float by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool UiPainter::FlatFill::build() {
  const char* pre = glShaderPreamble(epoxy_is_desktop_gl() ? GlApi::Core33 : GlApi::Es30);
  program = glBuildProgram(pre, kFlatVertex, kFlatFragment);
  if (!program) return false;
  projection = glGetUniformLocation(program, "uProjection");
  return true;
}

struct UiPainter::Planned {
  /// The element's own frame: its rectangle, or for a turned one its unturned rectangle.
  PixelRect r;
  ImVec2 textAt, textSize;
  float textPixels = 0;  ///< font size; 0 when there is no label to draw
};

UiPainter::UiPainter(ImFont* font) : font_(font), fill_(std::make_unique<FlatFill>()) {}

UiPainter::~UiPainter() = default;

void UiPainter::paint(const UiLayout& layout, ImDrawList& list, const Button* hovered,
                      const Button* held, const Button* focused) const {
  const std::vector<UiElement>& elements = layout.elements();
  plan_.resize(elements.size());
  extents_.resize(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const UiElement& e = elements[i];
    Planned& p = plan_[i];
    // A turned element is drawn in its own unturned frame, with the quad's size, and mapped on.
    p.r = e.rect;
    if (e.turned) {
      const float w = std::hypot(e.quad[1].x - e.quad[0].x, e.quad[1].y - e.quad[0].y);
      const float h = std::hypot(e.quad[3].x - e.quad[0].x, e.quad[3].y - e.quad[0].y);
      p.r = {e.rect.x, e.rect.y, w, h};
    }
    PixelRect box = p.r;
    // Smoothed edges and glyphs reach a little past their shapes; unturned rectangles do not.
    bool soft = e.turned || (e.button && (!e.image || e.button == hovered || e.button == held)) ||
                (e.image && e.image->fillAmount < 1 && e.image->fillMethod == "radial");
    if (e.button && e.button == focused) {
      box = grown(box, 6 * e.scale);
      soft = true;
    }
    p.textPixels = 0;
    if (e.text && !e.text->text.empty() && font_) {
      p.textPixels = std::max(4.0f, static_cast<float>(e.text->fontSize) * e.scale);
      const char* begin = e.text->text.data();
      const char* end = begin + e.text->text.size();
      const float wrap = std::max(p.r.w, p.textPixels);
      p.textSize = font_->CalcTextSizeA(p.textPixels, FLT_MAX, wrap, begin, end);
      float x = p.r.x + (p.r.w - p.textSize.x) / 2;
      if (e.text->align == "left")
        x = p.r.x;
      else if (e.text->align == "right")
        x = p.r.x + p.r.w - p.textSize.x;
      p.textAt = {x, p.r.y + (p.r.h - p.textSize.y) / 2};
      box = unite(box, {p.textAt.x, p.textAt.y, p.textSize.x, p.textSize.y});
      soft = true;
    }
    if (e.turned) {
      // Everything inside the frame maps inside the hull of its corners' images.
      const QuadMap map{p.r, e.quad, true};
      const ImVec2 c[4] = {map(box.x, box.y), map(box.x + box.w, box.y),
                           map(box.x + box.w, box.y + box.h), map(box.x, box.y + box.h)};
      float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
      for (const ImVec2& v : c) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
      }
      box = {x0, y0, x1 - x0, y1 - y0};
    }
    extents_[i] = soft ? grown(box, kSpill) : box;
  }

  // Only whole unturned images at full opacity hide what is under them.
  markHidden(elements, extents_, hidden_, covers_);

  Shader shader(list, *fill_);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const UiElement& e = elements[i];
    const Planned& p = plan_[i];
    if (hidden_[i]) continue;
    const PixelRect& r = p.r;
    const QuadMap map{r, e.quad, e.turned};
    if (e.image && e.image->color.a > 0) image(list, shader, *e.image, map, e.alpha);
    if (e.button) {
      const bool live = e.button->clickable();
      const float round = e.turned ? 0 : 6 * e.scale;
      // A button without an image of its own still needs a face to be found.
      if (!e.image) face(list, shader, map, rgba(kFace, e.alpha), round);
      if (live && (e.button == hovered || e.button == held))
        face(list, shader, map, IM_COL32(255, 255, 255, e.button == held ? 70 : 35), round);
      // The keyboard focus: an amber ring just outside, unlike the mouse's white wash.
      const float o = 3 * e.scale;
      if (live && e.button == focused) {
        shader.use(Shading::Interface);  // smoothed lines come from the interface's texture
        list.AddRect({r.x - o, r.y - o}, {r.x + r.w + o, r.y + r.h + o},
                     IM_COL32(255, 190, 40, 255), 8 * e.scale, 0, 2 * o);
      }
    }
    if (p.textPixels > 0) {
      shader.use(Shading::Interface);
      const char* begin = e.text->text.data();
      const char* end = begin + e.text->text.size();
      const float wrap = std::max(r.w, p.textPixels);
      const int first = list.VtxBuffer.Size;
      list.AddText(font_, p.textPixels, p.textAt, rgba(e.text->color, e.alpha), begin, end, wrap);
      // The glyphs were laid out unturned; moving their corners turns the label with its element.
      if (e.turned)
        for (int v = first; v < list.VtxBuffer.Size; ++v) {
          ImVec2& pos = list.VtxBuffer[v].pos;
          pos = map(pos.x, pos.y);
        }
    }
  }
}

}  // namespace sl
