/*
 * Reads the on-screen touch controls from JSON into a TouchLayout and works out where they sit in
 * a window. Values go through Reader, which fills a field or records where and why the value was
 * refused, and the first refusal ends the load. load() fills a separate layout and replaces the
 * current one only at the very end, so loadFile(), which starts from the built-in layout, still
 * holds that one when the file is missing or wrong. TouchPlacement::place() then turns the loaded
 * reference units into window pixels and has to run again whenever the layout or the window size
 * changes.
 */
#include "desktop/touch_layout.h"

#include <algorithm>
#include <cmath>

#include "desktop/input_bindings.h"
#include "engine/content_file.h"
#include "engine/log.h"

namespace sl {

namespace {

// The fallback when the file cannot be used: the shipped layout's controls, for the reference
// screen of 1280 x 720. Parsed by the same rules as the file.
constexpr const char* kBuiltIn = R"({
  "buttons": [
    {"name": "fire", "action": "fire", "label": "FIRE", "anchor": [1, 0], "offset": [-330, 300],
     "size": [150, 150], "fontSize": 30, "dragLooks": true},
    {"name": "reload", "action": "reload", "label": "RELOAD", "anchor": [1, 0],
     "offset": [-130, 370], "size": [110, 110]},
    {"name": "zoom", "action": "zoom", "label": "ZOOM", "anchor": [1, 0], "offset": [-347, 172],
     "size": [170, 72]},
    {"name": "gun", "action": "next", "label": "GUN", "anchor": [1, 0], "offset": [-141, 78],
     "size": [210, 84]},
    {"name": "grenade", "action": "grenade", "label": "GRENADE", "anchor": [1, 0],
     "offset": [-475, 72], "size": [150, 72]},
    {"name": "crouch", "action": "crouch", "label": "CROUCH", "anchor": [1, 0],
     "offset": [-637, 72], "size": [150, 72]},
    {"name": "jump", "action": "jump", "label": "JUMP", "anchor": [1, 0], "offset": [-799, 72],
     "size": [150, 72]}
  ],
  "sceneControls": [
    {"object": "PlayControls/MovePad", "drives": "pad", "replaces": "pad"},
    {"object": "PlayControls/Zoom", "drives": "zoom", "replaces": "zoom"},
    {"object": "PlayControls/GrnadThrow", "drives": "grenade", "replaces": "grenade"},
    {"object": "PlayControls/crouch", "drives": "crouch", "replaces": "crouch"},
    {"object": "PlayControls/jump", "drives": "jump", "replaces": "jump"},
    {"object": "Player/CameraRoot/MainCamera/Controls/gun_change", "replaces": "gun"}
  ]
})";

// Message text only: the names really accepted come from InputBindings::targetFromName(), so a row
// added or renamed there has to be changed here by hand.
constexpr const char* kRowHint =
    " (use a row of bindings.json: an action such as fire, zoom, reload, jump, crouch, grenade, "
    "next or pause, a direction move_forward, move_back, move_left or move_right, or settings "
    "or screenshot)";

// A bound as the file would write it: 0, 0.9, 4096.
std::string bound(double v) {
  // The JSON library writes a whole double with a fraction, 4096.0, so whole bounds are printed
  // through an integer; 0.9 differs from its floor, 0, and is dumped as it is.
  return v == std::floor(v) ? std::to_string(static_cast<long long>(v)) : nlohmann::json(v).dump();
}

// Reads one value of the file into a field, or says what was wrong with it.
class Reader {
 public:
  // Keeps a reference to the caller's string, which must outlive the reader. The string is written
  // only on a failure.
  explicit Reader(std::string& error) : error_(error) {}

  // Returns false whatever it is given, so a caller can record the error and leave in one
  // statement.
  bool fail(const std::string& where, const std::string& what) {
    error_ = where + ": " + what;
    return false;
  }
  // Both ends of the range are allowed. The check is made on the double, before the value is
  // narrowed to float, and out keeps its old value when the check fails.
  bool number(const nlohmann::json& v, const std::string& where, double lo, double hi, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
        v.get<double>() > hi)
      return fail(where, "a number from " + bound(lo) + " to " + bound(hi) + ", got " + v.dump());
    out = v.get<float>();
    return true;
  }
  // One range serves both numbers, and out is written only when both pass, so a pair is never half
  // updated.
  bool pair(const nlohmann::json& v, const std::string& where, double lo, double hi, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        v[0].get<double>() < lo || v[0].get<double>() > hi || v[1].get<double>() < lo ||
        v[1].get<double>() > hi)
      return fail(where,
                  "two numbers from " + bound(lo) + " to " + bound(hi) + ", got " + v.dump());
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }
  bool text(const nlohmann::json& v, const std::string& where, std::string& out) {
    if (!v.is_string()) return fail(where, "a string, got " + v.dump());
    out = v.get<std::string>();
    return true;
  }
  // A name that is no binding row comes back negative and is refused, so a successful call leaves
  // out at 0 or more; load() relies on that to notice a button without an action. After a failure
  // out may hold the negative value.
  bool row(const nlohmann::json& v, const std::string& where, int& out) {
    if (v.is_string()) out = InputBindings::targetFromName(v.get<std::string>());
    if (!v.is_string() || out < 0) return fail(where, "no binding row " + v.dump() + kRowHint);
    return true;
  }
  bool object(const nlohmann::json& v, const std::string& where) {
    return v.is_object() || fail(where, "must be an object, got " + v.dump());
  }
  bool unknown(const std::string& where, const std::string& key, const char* known) {
    return fail(where, "unknown entry \"" + key + "\" (" + known + ")");
  }

 private:
  std::string& error_;
};

// Positions far beyond any screen are typing mistakes.
constexpr double kFar = 100000;

}  // namespace

// Goes through load() like a file, so the built-in text has to keep every rule checked there. What
// that text leaves out, such as the pad's place and the safe area, stays at the defaults of
// TouchLayout.
TouchLayout TouchLayout::builtIn() {
  TouchLayout t;
  std::string error;
  t.load(nlohmann::json::parse(kBuiltIn), error);
  return t;
}

// The index also selects the button's rectangle in TouchPlacement. load() refuses repeated names,
// so in a loaded layout the first match is the only one.
int TouchLayout::button(const std::string& name) const {
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].name == name) return static_cast<int>(i);
  return -1;
}

// Entries the JSON leaves out take the defaults of a new TouchLayout, neither the values held
// before the call nor those of the built-in layout. On false, this layout is unchanged and error
// names the entry at fault.
bool TouchLayout::load(const nlohmann::json& j, std::string& error) {
  Reader r(error);
  if (!j.is_object()) return r.fail("the touch layout", "must be a JSON object");
  TouchLayout t;
  for (auto& [key, v] : j.items()) {
    if (key == "referenceResolution") {
      if (!r.pair(v, key, 64, 16384, t.referenceResolution)) return false;
    } else if (key == "safeArea") {
      if (!r.object(v, key)) return false;
      for (auto& [side, inset] : v.items()) {
        // Picks the field by its name so that one range check serves all four sides; null marks a
        // name that is not a side.
        float* field = side == "left"     ? &t.safeLeft
                       : side == "top"    ? &t.safeTop
                       : side == "right"  ? &t.safeRight
                       : side == "bottom" ? &t.safeBottom
                                          : nullptr;
        if (!field) return r.unknown(key, side, "left, top, right, bottom");
        // Each inset is checked alone here. Their sums are compared with the reference screen
        // after all keys are read, when its final size is known: 640 left and 640 right on a width
        // of 1280 are refused.
        if (!r.number(inset, key + "." + side, 0, 4096, *field)) return false;
      }
    } else if (key == "playWith") {
      if (!r.text(v, key, t.playWith)) return false;
    } else if (key == "pad") {
      if (!r.object(v, key)) return false;
      for (auto& [k, pv] : v.items()) {
        const std::string where = "pad." + k;
        bool ok = true;
        if (k == "anchor")
          ok = r.pair(pv, where, 0, 1, t.padAnchor);
        else if (k == "offset")
          ok = r.pair(pv, where, -kFar, kFar, t.padOffset);
        else if (k == "radius")
          ok = r.number(pv, where, 8, 2000, t.padRadius);
        else if (k == "deadZone")
          ok = r.number(pv, where, 0, 0.9, t.padDeadZone);
        else
          return r.unknown("pad", k, "anchor, offset, radius, deadZone");
        if (!ok) return false;
      }
    } else if (key == "look") {
      if (!r.object(v, key)) return false;
      for (auto& [k, lv] : v.items()) {
        if (k != "degreesPerPixel") return r.unknown("look", k, "degreesPerPixel");
        if (!r.number(lv, "look.degreesPerPixel", 0.001, 10, t.lookDegreesPerPixel)) return false;
      }
    } else if (key == "buttons") {
      if (!v.is_array()) return r.fail(key, "a list of buttons, got " + v.dump());
      // TouchInput keeps one flag per button in an array of kMaxButtons and indexes it by the
      // button's place in this list, so a longer list would run past its end.
      if (v.size() > kMaxButtons)
        return r.fail(key, "at most " + std::to_string(kMaxButtons) + " buttons");
      for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string at = "buttons[" + std::to_string(i) + "]";
        if (!r.object(v[i], at)) return false;
        TouchButton b;
        for (auto& [k, bv] : v[i].items()) {
          const std::string where = at + "." + k;
          bool ok = true;
          if (k == "name")
            ok = r.text(bv, where, b.name);
          else if (k == "label")
            ok = r.text(bv, where, b.label);
          else if (k == "action")
            ok = r.row(bv, where, b.target);
          else if (k == "anchor")
            ok = r.pair(bv, where, 0, 1, b.anchor);
          else if (k == "offset")
            ok = r.pair(bv, where, -kFar, kFar, b.offset);
          else if (k == "size")
            ok = r.pair(bv, where, 8, 16384, b.size);
          else if (k == "fontSize")
            ok = r.number(bv, where, 4, 400, b.fontSize);
          else if (k == "dragLooks")
            ok = bv.is_boolean() ? (b.dragLooks = bv.get<bool>(), true)
                                 : r.fail(where, "true or false, got " + bv.dump());
          else
            return r.unknown(at, k,
                             "name, label, action, anchor, offset, size, fontSize, dragLooks");
          // ok says whether the value was valid, not what it was: a dragLooks of false is stored
          // and still gives true, through the comma expression.
          if (!ok) return false;
        }
        // A scene control's replaces entry uses the word pad for the movement pad, so a button of
        // that name could not be told apart from it.
        if (b.name.empty() || b.name == "pad")
          return r.fail(at, "needs a \"name\" (not \"pad\", which is the movement pad's)");
        // An action that was given has passed row() and is 0 or more, so a negative target means
        // there was none.
        if (b.target < 0) return r.fail(at, "needs an \"action\"");
        if (t.button(b.name) >= 0) return r.fail(at, "a second button named \"" + b.name + "\"");
        t.buttons.push_back(std::move(b));
      }
    } else if (key == "sceneControls") {
      if (!v.is_array()) return r.fail(key, "a list of the scenes' controls, got " + v.dump());
      // TouchInput holds the scene controls in an array of kMaxSceneControls, which this limit
      // matches.
      if (v.size() > kMaxSceneControls)
        return r.fail(key, "at most " + std::to_string(kMaxSceneControls) + " entries");
      // Read after the buttons, whatever the file's order, since they may name one.
      continue;
    } else {
      return r.unknown("the touch layout", key,
                       "referenceResolution, safeArea, playWith, pad, look, buttons, "
                       "sceneControls");
    }
  }
  // The loop above has already refused anything but a list within the limit, so the entries can be
  // indexed without asking again.
  if (const auto it = j.find("sceneControls"); it != j.end()) {
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string at = "sceneControls[" + std::to_string(i) + "]";
      const nlohmann::json& e = (*it)[i];
      if (!r.object(e, at)) return false;
      TouchSceneControl c;
      for (auto& [k, cv] : e.items()) {
        const std::string where = at + "." + k;
        if (k == "object") {
          if (!r.text(cv, where, c.object)) return false;
        } else if (k == "drives") {
          // Tested before row(), which knows binding rows only. A value that is not a string
          // compares unequal and is refused by row(). An entry without drives, like the built-in
          // gun_change one, keeps the default kind.
          if (cv == "pad") {
            c.kind = TouchSceneControl::Kind::Pad;
          } else {
            if (!r.row(cv, where, c.target)) return false;
            c.kind = TouchSceneControl::Kind::Hold;
          }
        } else if (k == "replaces") {
          if (!r.text(cv, where, c.replaces)) return false;
          // The name must match a button of this same JSON, since t started without the built-in
          // ones; a file that drops a button must also drop the entries replacing it.
          if (c.replaces != "pad" && t.button(c.replaces) < 0)
            return r.fail(where, "no button named \"" + c.replaces + "\" (nor \"pad\")");
        } else {
          return r.unknown(at, k, "object, drives, replaces");
        }
      }
      if (c.object.empty()) return r.fail(at, "needs an \"object\": its path in the scene");
      t.sceneControls.push_back(std::move(c));
    }
  }
  // Insets that leave no screen are a mistake, not a phone.
  if (t.safeLeft + t.safeRight >= t.referenceResolution.x ||
      t.safeTop + t.safeBottom >= t.referenceResolution.y)
    return r.fail("safeArea", "the insets leave nothing of the reference screen");
  *this = std::move(t);
  return true;
}

// The built-in layout is put in place first, so each early return below leaves a usable one.
// Problems are only logged; the caller gets no result.
void TouchLayout::loadFile(const std::filesystem::path& file, Log& log) {
  *this = builtIn();
  nlohmann::json j;
  std::string error;
  switch (readContentJson(file, j, error)) {
    case ContentRead::Missing:
      log.warn("desktop: cannot read the touch layout " + file.string() +
               "; using the built-in one");
      return;
    case ContentRead::Refused:
      log.warn("desktop: " + file.string() + ": " + error + "; using the built-in touch layout");
      return;
    case ContentRead::Ok:
      break;
  }
  // A refused file changes nothing, not even the entries read before the faulty one.
  if (!load(j, error))
    log.warn("desktop: " + file.string() + ": " + error + "; using the built-in touch layout");
}

void TouchPlacement::place(const TouchLayout& layout, float width, float height) {
  // Window pixels per reference unit: the window is divided by it to work in reference units, and
  // results are multiplied by it on the way out.
  scale = UiLayout::canvasScale(layout.referenceResolution, {width, height});
  // The safe area in reference pixels, y up as the positions are written.
  const float refW = width / scale, refH = height / scale;
  const float x0 = layout.safeLeft, y0 = layout.safeBottom;
  // load() checked the insets against the reference screen, but a window of another shape can be
  // smaller than that in reference units, so the size is held at 0 instead of turning negative.
  const float w = std::max(0.0f, refW - layout.safeLeft - layout.safeRight);
  const float h = std::max(0.0f, refH - layout.safeTop - layout.safeBottom);
  // Window positions run down from the top, so the area's top edge is the flipped upper end. At
  // scale 2 in a window 1440 high, insets of 40 above and 20 below give h = 660 and a top of 1440
  // - 680 * 2 = 80 pixels.
  safe = {x0 * scale, height - (y0 + h) * scale, w * scale, h * scale};
  // The anchor is a share of the safe area, 0 to 1 from its lower left corner, and the offset is
  // added in reference units before scaling and flipping y.
  auto centre = [&](const Vec2& anchor, const Vec2& offset) {
    const float cx = x0 + w * anchor.x + offset.x, cy = y0 + h * anchor.y + offset.y;
    return Vec2{cx * scale, height - cy * scale};
  };
  padCentre = centre(layout.padAnchor, layout.padOffset);
  padRadius = layout.padRadius * scale;
  // Keeps the layout's order, so index i means the same button in both lists, and drops rectangles
  // left from a longer layout.
  buttons.resize(layout.buttons.size());
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    const TouchButton& b = layout.buttons[i];
    const Vec2 c = centre(b.anchor, b.offset);
    // From centre to top left corner and size. At scale 1 in a 1280 x 720 window without insets,
    // the built-in fire button has its centre at 1280 - 330 = 950 and 720 - 300 = 420, so its 150
    // x 150 rectangle starts at 875, 345.
    buttons[i] = {c.x - b.size.x * scale / 2, c.y - b.size.y * scale / 2, b.size.x * scale,
                  b.size.y * scale};
  }
}

}  // namespace sl
