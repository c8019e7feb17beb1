/*
 * Turns a typed path into a target inside the running game, then reads that target as JSON or
 * writes a token to it. resolve settles the fixed forms by itself; for objects and types it finds
 * a starting point, and suffixes walks the rest from left to right while member applies one dotted
 * name at a time. Each step rewrites the same target, whose kind decides which of its other fields
 * count. get and set trust that kind, so they need a target from a successful resolve, used while
 * the objects it points to still live.
 */
#include "headless/console_paths.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/application.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry_codecs.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace sl {

namespace {

// The whole text must be a number: from_chars stops at the first character it can't use, so the
// end pointer is compared too. "12abc" stops after 12 and fails, and a value beyond 64 bits fails
// through ec.
bool parseInt64(std::string_view s, int64_t& v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also accepts the words inf and nan; the isfinite test turns them away, so tokenValue
// leaves them as strings.
bool parseDouble(std::string_view s, double& v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

/// Reads a name up to one of `stops`, or a quoted name.
bool readName(std::string_view s, std::size_t& i, std::string_view stops, std::string& out,
              std::string& error) {
  // An unquoted name ends just before a stop character and leaves i on it for the caller to
  // examine. It may come back empty, which still counts as success.
  out.clear();
  // Quoting lets a name contain the stop characters themselves, such as a dot in an object's name.
  if (i < s.size() && s[i] == '"') return readQuoted(s, i, out, error);
  while (i < s.size() && stops.find(s[i]) == std::string_view::npos) out += s[i++];
  return true;
}

// Finds what a reference field or a list element points to; null when there is no target function
// or the reference is empty. A whole list is refused because it names no single object, and a
// plain field passes index 0.
Handled* refTarget(const PathTarget& t) {
  if (!t.field || !t.field->target) return nullptr;
  if (t.kind == PathTarget::Kind::Field && t.field->kind == FieldKind::List) return nullptr;
  return t.field->target(t.component, t.kind == PathTarget::Kind::Element ? t.index : 0);
}

bool isRefKind(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::Component;
}

}  // namespace

nlohmann::json tokenValue(const Token& t) {
  // Quotes force a string: "5" in quotes stays text, while a bare 5 becomes an integer. The checks
  // in set depend on this difference.
  if (t.quoted) return t.text;
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  int64_t i;
  // Integers are tried before doubles because integer text would parse as a double as well, and a
  // saved value must be an integer. 9223372036854775808 is one too large for int64_t, so it falls
  // through and becomes a double.
  if (parseInt64(t.text, i)) return i;
  double d;
  if (parseDouble(t.text, d)) return d;
  return t.text;
}

bool PathResolver::resolve(std::string_view raw, PathTarget& t, std::string& error) const {
  World& w = app_.world();
  // Clears what an earlier resolve left in a reused target. After a failure the target may be half
  // filled, so only a true result makes it usable.
  t = PathTarget{};
  if (raw.empty()) {
    error = "empty path";
    return false;
  }
  if (raw.starts_with("prefs.")) {
    // Six is the length of "prefs.". An unquoted key takes everything after it, dots and brackets
    // included: prefs.a.b[0] names the key a.b[0], with no suffixes applied.
    std::size_t i = 6;
    std::string key;
    if (i < raw.size() && raw[i] == '"') {
      if (!readQuoted(raw, i, key, error)) return false;
      if (i != raw.size()) {
        error = "nothing may follow the quoted key in " + excerpt(raw);
        return false;
      }
    } else {
      key = std::string(raw.substr(i));
    }
    if (key.empty()) {
      error = "prefs. needs a key";
      return false;
    }
    t.kind = PathTarget::Kind::Pref;
    t.key = std::move(key);
    return true;
  }
  for (const char* p : {"time.scale", "time.game", "time.real", "time.level"})
    if (raw == p) {
      t.kind = PathTarget::Kind::Time;
      t.key = std::string(raw.substr(5));
      return true;
    }
  if (raw == "frame") {
    t.kind = PathTarget::Kind::Frame;
    return true;
  }
  if (raw == "scene.index" || raw == "scene.name") {
    t.kind = PathTarget::Kind::Scene;
    t.key = std::string(raw.substr(6));
    return true;
  }
  // For @Hud/Score:Text.enabled the path is Hud/Score, the type is Text, and .enabled is left for
  // suffixes. Without a colon part the target stays the object itself.
  if (raw[0] == '@') {
    std::size_t i = 1;
    std::string path;
    if (!readName(raw, i, ":.[", path, error)) return false;
    GameObject* o = w.findByPath(path);
    if (!o) {
      error = "no object at @" + excerpt(path);
      return false;
    }
    t.kind = PathTarget::Kind::Object;
    t.object = o;
    if (i < raw.size() && raw[i] == ':') {
      ++i;
      std::string type;
      readName(raw, i, ".[", type, error);
      const TypeInfo* ti = w.registry().find(type);
      if (!ti) {
        error = "unknown component type " + excerpt(type);
        return false;
      }
      Component* c = o->getComponent(*ti);
      if (!c) {
        error = "@" + excerpt(path) + " has no " + type;
        return false;
      }
      t.kind = PathTarget::Kind::Component;
      t.component = c;
    }
    return suffixes(raw.substr(i), t, error);
  }
  // TYPE.FIELD: a static of the type, else the field of its one live component.
  std::size_t dot = raw.find('.');
  // Without a dot, substr takes the whole text as the type, so a lone known type gets the "needs a
  // field" message below and anything else is an unknown path. A misspelled time.scal also ends up
  // here, looked up as a type called time.
  std::string type(raw.substr(0, dot));
  const TypeInfo* ti = w.registry().find(type);
  if (!ti) {
    error = "unknown path " + excerpt(raw) +
            " (paths: prefs.KEY, time.*, frame, scene.*, TYPE.FIELD, @OBJECT/PATH)";
    return false;
  }
  if (dot == std::string_view::npos) {
    error = "a type path needs a field: " + type + ".FIELD";
    return false;
  }
  std::size_t i = dot + 1;
  std::string name;
  readName(raw, i, ".[", name, error);
  const FieldInfo* f = ti->field(name);
  // A static is settled before the search for live components, so it can be reached whether none,
  // one or many exist.
  if (f && f->isStatic) {
    t.kind = PathTarget::Kind::Field;
    t.field = f;
    return suffixes(raw.substr(i), t, error);
  }
  // Anything but a static needs an instance, and the path doesn't say which, so exactly one live
  // component is required. With two, the error asks for the @PATH:TYPE form instead of picking
  // one.
  std::vector<Component*> comps;
  w.findComponents(*ti, comps);
  if (comps.empty()) {
    error = "no live " + type + " component" + (f ? "" : " (and no static " + excerpt(name) + ")");
    return false;
  }
  if (comps.size() > 1) {
    error =
        std::to_string(comps.size()) + " live " + type + " components: name one with @PATH:" + type;
    return false;
  }
  t.kind = PathTarget::Kind::Component;
  t.component = comps[0];
  // The name goes through member rather than using f directly, so it may also be enabled or a
  // property of the owning object: TYPE.position works when the type has no field called position.
  if (!member(name, t, error)) return false;
  return suffixes(raw.substr(i), t, error);
}

// Applies the chain of .name and [index] parts until the text is used up; empty text leaves the
// target as it is. For [1].name on a list of object references, the target becomes element 1, then
// member follows the reference and selects the object's name.
bool PathResolver::suffixes(std::string_view rest, PathTarget& t, std::string& error) const {
  std::size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == '.') {
      ++i;
      std::string name;
      if (!readName(rest, i, ".[", name, error)) return false;
      if (name.empty()) {
        error = "empty name after '.'";
        return false;
      }
      if (!member(name, t, error)) return false;
    } else if (rest[i] == '[') {
      std::size_t close = rest.find(']', i);
      int64_t idx;
      if (close == std::string_view::npos || !parseInt64(rest.substr(i + 1, close - i - 1), idx)) {
        error = "expected [index] in " + excerpt(rest);
        return false;
      }
      if (t.kind != PathTarget::Kind::Field || t.field->kind != FieldKind::List) {
        error = "[" + std::to_string(idx) + "] applies to lists only";
        return false;
      }
      // The length is checked now, while get and set index again later, so the list must not
      // shrink in between. A negative index parses and is rejected here, before the cast to an
      // unsigned size.
      std::size_t n = t.field->length(t.component);
      if (idx < 0 || static_cast<std::size_t>(idx) >= n) {
        error = "index " + std::to_string(idx) + " is outside " + t.field->name + " (length " +
                std::to_string(n) + ")";
        return false;
      }
      t.kind = PathTarget::Kind::Element;
      t.index = static_cast<std::size_t>(idx);
      i = close + 1;
    } else {
      error = "unexpected '" + std::string(1, rest[i]) + "' in path";
      return false;
    }
  }
  return true;
}

// Moves the target one name further. A reference is first replaced by what it points to, and a
// component that lacks the name passes it on to its object, so one call can go through several of
// the blocks below.
bool PathResolver::member(std::string_view name, PathTarget& t, std::string& error) const {
  using K = PathTarget::Kind;
  // Step through a reference to what it names.
  if (t.kind == K::Field || t.kind == K::Element) {
    // The list's own length is the one name a list accepts. Field and component stay set because
    // get needs both to count the elements.
    if (t.kind == K::Field && t.field->kind == FieldKind::List && name == "length") {
      t.kind = K::Property;
      t.key = "length";
      return true;
    }
    bool ref = t.kind == K::Element ? isRefKind(t.field->element) : isRefKind(t.field->kind);
    if (!ref) {
      error = "the value " + t.field->name + " has no ." + excerpt(name);
      return false;
    }
    Handled* h = refTarget(t);
    if (!h) {
      error = t.field->name + " is empty";
      return false;
    }
    // Starting from an empty target drops the reference's field, index and key, so nothing from
    // the old step leaks into the next. The same name is then looked up on the new object or
    // component.
    PathTarget next;
    if (auto* o = dynamic_cast<GameObject*>(h)) {
      next.kind = K::Object;
      next.object = o;
    } else {
      next.kind = K::Component;
      next.component = static_cast<Component*>(h);
    }
    t = next;
  }
  if (t.kind == K::Component) {
    Component* c = t.component;
    // The component's registered fields win over enabled, and both win over the object's
    // properties. Adding a field called name to a component therefore changes what its .name
    // means.
    if (const FieldInfo* f = c->type().field(name)) {
      t.kind = K::Field;
      t.field = f;
      if (f->isStatic) t.component = nullptr;
      return true;
    }
    if (name == "enabled") {
      t.kind = K::Property;
      t.key = "enabled";
      return true;
    }
    t.kind = K::Object;
    t.object = &c->gameObject();
    t.component = nullptr;
  }
  if (t.kind == K::Object) {
    static const char* const kObjectProps[] = {"active",   "activeSelf", "name", "tag",
                                               "position", "rotation",   "yaw"};
    for (const char* p : kObjectProps)
      if (name == p) {
        t.kind = K::Property;
        t.key = p;
        return true;
      }
    // Shortcuts onto the label, image or button the object carries.
    const char* type = name == "text"           ? "Text"
                       : name == "fill"         ? "Image"
                       : name == "interactable" ? "Button"
                                                : nullptr;
    if (type) {
      // An unregistered type and an object without the component give the same error. Once found,
      // the key also fixes the component's type, which is what makes the casts in get and set
      // valid.
      const TypeInfo* ti = app_.world().registry().find(type);
      Component* c = ti ? t.object->getComponent(*ti) : nullptr;
      if (!c) {
        error = t.object->path() + " has no " + type + " for ." + excerpt(name);
        return false;
      }
      t.kind = K::Property;
      t.component = c;
      t.key = std::string(name);
      return true;
    }
    error = t.object->path() + " has no ." + excerpt(name) +
            " (objects have .active .activeSelf .name .tag .position .rotation .yaw .text .fill "
            ".interactable, or :TYPE for a component)";
    return false;
  }
  // Reached from a property, which is always the end of a path: .name.length fails here.
  error = "cannot apply ." + excerpt(name) + " here";
  return false;
}

bool PathResolver::get(const PathTarget& t, nlohmann::json& v, std::string& error) const {
  World& w = app_.world();
  using K = PathTarget::Kind;
  switch (t.kind) {
    case K::Pref:
      v = app_.prefs().get(t.key);
      return true;
    case K::Time:
      if (t.key == "scale")
        v = w.time().timeScale;
      else if (t.key == "game")
        v = w.time().time;
      else if (t.key == "real")
        v = w.time().realTime;
      else
        v = w.time().timeSinceLevelLoad();
      return true;
    case K::Frame:
      v = w.time().frameCount;
      return true;
    case K::Scene:
      if (t.key == "index")
        v = w.activeSceneIndex();
      else
        v = w.activeSceneName();
      return true;
    case K::Object:
      v = {{"object", t.object->path()}};
      return true;
    case K::Component:
      v = {{"object", t.component->gameObject().path()}, {"component", t.component->type().name}};
      return true;
    case K::Field:
      v = t.field->get(t.component);
      return true;
    case K::Element:
      // Reads the whole list as JSON and picks one entry from it.
      v = t.field->get(t.component)[t.index];
      return true;
    case K::Property:
      // Properties are told apart by key rather than kind, so they are handled after the switch.
      break;
  }
  const std::string& p = t.key;
  if (p == "length")
    v = t.field->length(t.component);
  else if (p == "enabled")
    v = t.component->enabled();
  else if (p == "text")
    v = static_cast<Text*>(t.component)->text;
  else if (p == "fill")
    v = static_cast<Image*>(t.component)->fillAmount;
  else if (p == "interactable")
    v = static_cast<Button*>(t.component)->interactable;
  else if (p == "active")
    v = t.object->activeInHierarchy();
  else if (p == "activeSelf")
    v = t.object->activeSelf();
  else if (p == "name")
    v = t.object->name();
  else if (p == "tag")
    v = t.object->tag();
  else if (p == "position")
    v = FieldCodec<Vec3>::write(t.object->position());
  else if (p == "rotation")
    v = FieldCodec<Quat>::write(t.object->rotation());
  else if (p == "yaw")
    v = t.object->rotation().yaw();
  else {
    // Every key that member produces has a branch above; a new property needs one too, or it
    // resolves and then fails here.
    error = "cannot read ." + p;
    return false;
  }
  return true;
}

namespace {
/// A value as an error message repeats it: outside text, so cut to an excerpt.
std::string shown(const nlohmann::json& j) {
  // The replace handler substitutes invalid UTF-8; the default one would throw while an error
  // message is being built.
  return excerpt(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
bool asBool(const nlohmann::json& j, bool& b, std::string& error) {
  if (!j.is_boolean()) {
    error = "expected true or false, got " + shown(j);
    return false;
  }
  b = j.get<bool>();
  return true;
}
/// A number that a float holds: finite and within the float range.
bool asFloat(const nlohmann::json& j, double& d, std::string& error) {
  if (!j.is_number()) {
    error = "expected a number, got " + shown(j);
    return false;
  }
  d = j.get<double>();
  // 1e39 is a finite double but exceeds the largest float, about 3.4e38, and converting it would
  // be undefined behaviour. Callers cast only after this test.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    error = "number out of range: " + shown(j);
    return false;
  }
  return true;
}
}  // namespace

// Each case checks type and range before it writes. The token is read as JSON first, yet text
// targets take its original text.
bool PathResolver::set(const PathTarget& t, const Token& value, std::string& error) const {
  using K = PathTarget::Kind;
  nlohmann::json v = tokenValue(value);
  World& w = app_.world();
  switch (t.kind) {
    case K::Pref: {
      // The integer test comes first because get would throw on a string. 3000000000 fits 64 bits
      // but is above 2147483647, so it is refused, as is 5.0, which is a double.
      if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
          v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        error = "a saved value is a 32-bit integer, got " + excerpt(value.text);
        return false;
      }
      app_.prefs().set(t.key, static_cast<int32_t>(v.get<int64_t>()));
      return true;
    }
    case K::Time: {
      double d;
      if (t.key != "scale") {
        error = "time." + t.key + " is read-only";
        return false;
      }
      if (!asFloat(v, d, error)) return false;
      if (d < 0 || d > kMaxTimeScale) {
        error = "time.scale is a number from 0 to " +
                std::to_string(static_cast<int>(kMaxTimeScale)) + ", got " + excerpt(value.text);
        return false;
      }
      w.setTimeScale(static_cast<float>(d));
      return true;
    }
    case K::Field:
    case K::Element: {
      FieldKind k = t.kind == K::Element ? t.field->element : t.field->kind;
      if (k != FieldKind::Int && k != FieldKind::Float && k != FieldKind::Bool &&
          k != FieldKind::String) {
        error = t.field->name + " is not an int, float, bool or string and cannot be set here";
        return false;
      }
      // Takes the text as typed, since the JSON reading would turn 007 into 7 and true into a
      // boolean.
      if (k == FieldKind::String) v = value.text;
      nlohmann::json whole = v;
      // A field is written only as a whole, so one element is changed in a copy of the list:
      // setting index 1 of [1,2,3] to 9 hands [1,9,3] to the field.
      if (t.kind == K::Element) {
        whole = t.field->get(t.component);
        whole[t.index] = v;
      }
      std::string e = t.field->set(t.component, whole, nullptr);
      if (!e.empty()) {
        // The field's own message may repeat the value whole.
        error = t.field->name + ": " + excerpt(e);
        return false;
      }
      return true;
    }
    case K::Property: {
      const std::string& p = t.key;
      bool b;
      double d;
      // Both names write the same switch, though get reads them through different calls, so
      // .active need not read back what was written.
      if (p == "active" || p == "activeSelf") {
        if (!asBool(v, b, error)) return false;
        t.object->setActive(b);
      } else if (p == "enabled") {
        if (!asBool(v, b, error)) return false;
        t.component->setEnabled(b);
      } else if (p == "interactable") {
        if (!asBool(v, b, error)) return false;
        static_cast<Button*>(t.component)->interactable = b;
      } else if (p == "text") {
        static_cast<Text*>(t.component)->setText(value.text);
      } else if (p == "fill") {
        if (!asFloat(v, d, error)) return false;
        static_cast<Image*>(t.component)->fillAmount = static_cast<float>(d);
      } else {
        error = "." + p + " cannot be set";
        return false;
      }
      return true;
    }
    // Frame, scene, and whole objects and components can be read but not written.
    default:
      error = "this path cannot be set";
      return false;
  }
}

}  // namespace sl
