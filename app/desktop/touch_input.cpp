/*
 * Turns finger events into button clicks, pressed binding rows, view turns and pad movement.
 * down() gives a finger a slot in fingers_ and settles its kind; motion() and up() find that slot
 * again and act by the kind, and applyMove() reads the pad finger's stored positions. Several
 * fingers may hold one binding row, so holds_ counts them: the first presses the row and the last
 * to lift releases it. sceneLoaded() has to run for each new scene, since it resolves the controls
 * the other methods compare against.
 */
#include "desktop/touch_input.h"

#include <cmath>
#include <vector>

#include "desktop/ui_layout.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace sl {

TouchInput::TouchInput(TouchLayout layout) : layout_(std::move(layout)) {}

const TouchPlacement& TouchInput::placement(float width, float height) {
  if (width != placedW_ || height != placedH_) {
    placement_.place(layout_, width, height);
    placedW_ = width;
    placedH_ = height;
  }
  return placement_;
}

void TouchInput::sceneLoaded(const World& world, InputBindings& bindings, InputState& in) {
  // Fingers are let go before the counts are cleared: letGo() releases a row only while its count
  // is above zero, so zeroing first would leave held rows pressed.
  for (Finger& fg : fingers_) letGo(fg, bindings, in);
  holds_.fill(0);
  replacedButton_.fill(false);
  padReplacer_ = -1;
  // Every name is looked up here, once a scene; the frames after compare handles.
  for (std::size_t i = 0; i < layout_.sceneControls.size(); ++i) {
    const TouchSceneControl& c = layout_.sceneControls[i];
    GameObject* o = world.findByPath(c.object);
    scene_[i].object = o;
    scene_[i].button = o ? o->getComponent<Button>() : nullptr;
    if (o && !scene_[i].button.get())
      world.log().warn("desktop: the touch layout's scene control " + c.object +
                       " has no Button, so no finger reaches it");
    // An object absent from this scene replaces nothing, so the overlay button stays. With the
    // built-in layout, finding PlayControls/Zoom hides button 2, zoom.
    if (!o || c.replaces.empty()) continue;
    if (c.replaces == "pad")
      padReplacer_ = static_cast<int>(i);
    else
      replacedButton_[static_cast<std::size_t>(layout_.button(c.replaces))] = true;
  }
  playMarker_ = nullptr;
  if (const TypeInfo* t = world.registry().find(layout_.playWith)) {
    std::vector<Component*> found;
    world.findComponents(*t, found, true);
    if (!found.empty()) playMarker_ = found.front();
  }
}

void TouchInput::forget() {
  fingers_.fill(Finger{});
  holds_.fill(0);
}

bool TouchInput::playable() const {
  const Component* c = playMarker_.get();
  return c && c->isActiveAndEnabled();
}

bool TouchInput::padAvailable() const {
  if (padReplacer_ < 0) return true;
  const GameObject* o = scene_[static_cast<std::size_t>(padReplacer_)].object.get();
  return o && o->activeInHierarchy();
}

// Free slots are skipped because their device and id are 0, which could equal a real finger's.
TouchInput::Finger* TouchInput::find(int64_t device, int64_t finger) {
  for (Finger& fg : fingers_)
    if (fg.kind != Kind::None && fg.device == device && fg.id == finger) return &fg;
  return nullptr;
}

ClientCommand TouchInput::drive(int target, bool down, const Frame& f) {
  return f.bindings.drive(target, down, f.in);
}

void TouchInput::hold(Finger& fg, int target) {
  fg.kind = Kind::Hold;
  fg.target = target;
  ++holds_[static_cast<std::size_t>(target)];
}

// With two fingers on one row the first lift takes the count from 2 to 1 and the row stays
// pressed; the second takes it to 0 and releases it. The n > 0 test keeps the unsigned count from
// wrapping. The slot is freed whatever the kind.
void TouchInput::letGo(Finger& fg, InputBindings& bindings, InputState& in) {
  if (fg.kind == Kind::Hold) {
    uint8_t& n = holds_[static_cast<std::size_t>(fg.target)];
    if (n > 0 && --n == 0) bindings.drive(fg.target, false, in);
  }
  fg = Finger{};
}

ClientCommand TouchInput::down(int64_t device, int64_t finger, float x, float y, const Frame& f) {
  if (find(device, finger)) return ClientCommand::None;
  Finger* slot = nullptr;
  for (Finger& fg : fingers_)
    if (fg.kind == Kind::None) {
      slot = &fg;
      break;
    }
  if (!slot) return ClientCommand::None;
  Finger& fg = *slot;
  fg.device = device;
  fg.id = finger;
  fg.origin = fg.last = {x, y};
  // Stays so unless a case below claims the finger: it keeps its slot until it lifts, so sliding
  // onto a control later does nothing.
  fg.kind = Kind::Ignored;

  if (!f.play) {
    // Menus, shop and panels: a tap is a click on the button it began and ended on.
    if (Button* b = f.ui.buttonAt(x, y)) {
      fg.kind = Kind::Tap;
      fg.button = b;
    }
    return ClientCommand::None;
  }

  // The overlay lies on top of the scene's interface; the last button drawn is the topmost.
  const TouchPlacement& p = placement(f.width, f.height);
  for (std::size_t i = layout_.buttons.size(); i-- > 0;) {
    if (!showsButton(i) || !p.buttons[i].contains(x, y)) continue;
    const TouchButton& b = layout_.buttons[i];
    hold(fg, b.target);
    fg.overlayButton = static_cast<int>(i);
    fg.looks = b.dragLooks;
    return holds_[static_cast<std::size_t>(b.target)] == 1 ? drive(b.target, true, f)
                                                           : ClientCommand::None;
  }

  bool padTaken = false;
  for (const Finger& other : fingers_) padTaken |= other.kind == Kind::Pad;
  if (Button* b = f.ui.buttonAt(x, y)) {
    fg.kind = Kind::Tap;
    fg.button = b;
    for (std::size_t i = 0; i < layout_.sceneControls.size(); ++i) {
      if (scene_[i].button.get() != b) continue;
      const TouchSceneControl& c = layout_.sceneControls[i];
      if (c.kind == TouchSceneControl::Kind::Pad) {
        fg.button = nullptr;
        fg.kind = padTaken ? Kind::Ignored : Kind::Pad;
      } else if (c.kind == TouchSceneControl::Kind::Hold) {
        fg.button = nullptr;
        if (!b->clickable()) {
          fg.kind = Kind::Ignored;  // a dimmed control does nothing, as a dimmed button
          break;
        }
        hold(fg, c.target);
        if (holds_[static_cast<std::size_t>(c.target)] == 1) return drive(c.target, true, f);
      }
      break;
    }
    return ClientCommand::None;
  }
  // Open screen: the left half walks, the right half looks.
  if (x < f.width / 2) {
    if (!padTaken && padAvailable()) fg.kind = Kind::Pad;
  } else {
    fg.kind = Kind::Look;
  }
  return ClientCommand::None;
}

// Dividing by the scale makes a drag turn the view alike at any window size: at 0.1 degrees per
// pixel and scale 2, 20 window pixels turn it 1 degree. Screen y grows downwards, hence the minus
// sign.
void TouchInput::look(Finger& fg, float x, float y, const Frame& f) {
  const float degrees = layout_.lookDegreesPerPixel / placement(f.width, f.height).scale;
  f.in.look.x += (x - fg.last.x) * degrees;
  f.in.look.y += -(y - fg.last.y) * degrees * (f.invertY ? -1.0f : 1.0f);
}

void TouchInput::motion(int64_t device, int64_t finger, float x, float y, const Frame& f) {
  Finger* fg = find(device, finger);
  if (!fg) return;
  if (fg->kind == Kind::Look || (fg->kind == Kind::Hold && fg->looks)) look(*fg, x, y, f);
  // Stored after look(), which measures from the previous position; the pad also reads it in
  // applyMove().
  fg->last = {x, y};
}

ClientCommand TouchInput::up(int64_t device, int64_t finger, float x, float y, const Frame& f) {
  Finger* fg = find(device, finger);
  if (!fg) return ClientCommand::None;
  if (fg->kind == Kind::Look || (fg->kind == Kind::Hold && fg->looks)) look(*fg, x, y, f);
  if (fg->kind == Kind::Tap) {
    // The button may have gone, moved or been dimmed since the press, so it is tested again before
    // the click.
    Button* b = fg->button.get();
    if (b && b == f.ui.buttonAt(x, y) && b->clickable()) b->click();
  }
  letGo(*fg, f.bindings, f.in);
  return ClientCommand::None;
}

// With a radius of 100 and a dead zone of 0.2, a drag of 60 pixels to the right gives len 0.6,
// scaled to 0.5.
void TouchInput::applyMove(InputState& in) const {
  const Finger* pad = nullptr;
  for (const Finger& fg : fingers_)
    if (fg.kind == Kind::Pad) pad = &fg;
  if (!pad || placement_.padRadius <= 0) return;
  // Up the screen walks forward.
  Vec2 v{(pad->last.x - pad->origin.x) / placement_.padRadius,
         -(pad->last.y - pad->origin.y) / placement_.padRadius};
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  const float dz = layout_.padDeadZone;
  // Also covers a finger that has not moved: with a zero dead zone, a len of 0 would otherwise be
  // divided by below.
  if (len <= dz) return;
  // Past the dead zone the walk grows from nothing to full at the pad's edge.
  const float scaled = std::min(1.0f, (len - dz) / (1 - dz));
  Vec2 m{in.move.x + v.x / len * scaled, in.move.y + v.y / len * scaled};
  const float total = std::sqrt(m.x * m.x + m.y * m.y);
  // Keys and pad together can pass full speed: (1, 0) plus (0, 1) is 1.41 long and is cut to
  // (0.71, 0.71).
  if (total > 1) m = {m.x / total, m.y / total};
  in.move = m;
}

// A hold that began on a scene control leaves overlayButton at -1, so it matches no overlay
// button.
bool TouchInput::holdsButton(std::size_t i) const {
  for (const Finger& fg : fingers_)
    if (fg.kind == Kind::Hold && fg.overlayButton == static_cast<int>(i)) return true;
  return false;
}

bool TouchInput::padFinger(Vec2& centre, Vec2& at) const {
  for (const Finger& fg : fingers_)
    if (fg.kind == Kind::Pad) {
      centre = fg.origin;
      at = fg.last;
      return true;
    }
  return false;
}

Button* TouchInput::pressedButton() const {
  for (const Finger& fg : fingers_)
    if (fg.kind == Kind::Tap)
      if (Button* b = fg.button.get()) return b;
  return nullptr;
}

int TouchInput::fingers() const {
  int n = 0;
  for (const Finger& fg : fingers_) n += fg.kind != Kind::None;
  return n;
}

}  // namespace sl
