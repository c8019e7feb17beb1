/*
 * Carries button clicks to the operations bound to them, and reads and writes those bindings as
 * JSON. Reading checks a binding's component, operation and argument against the type registry
 * when the resolver offers one. A click looks the component and operation up again by name,
 * because the target may have changed or gone since, and passes the call to the world. The
 * describe functions register the fields and operations under the names by which they are found.
 */
#include "engine/ui.h"

#include <charconv>

#include "engine/persistent_call.h"
#include "engine/world.h"

namespace sl {

void Text::setInt(int v) {
  // Enough for a 32-bit int, whose longest form, -2147483648, has 11 characters. to_chars writes
  // no terminator, so the end comes from r.ptr.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  text.assign(buf, r.ptr);
}

Button::~Button() = default;

// Bindings in onClick run before listeners of clicked. True means the click was accepted, even if
// some binding could not be carried out.
bool Button::click() {
  if (!clickable()) return false;
  firePersistentCalls(world(), onClick, gameObject(), "onClick");
  clicked.emit();
  return true;
}

// A binding that cannot be resolved is reported and skipped, and the later ones still run. The
// size is read again each round, so bindings appended by a listener run too.
void firePersistentCalls(World& w, const std::vector<PersistentCall>& calls,
                         const GameObject& owner, std::string_view listName) {
  // By index and by copy: a listener may change the list it was called from.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const PersistentCall call = calls[i];
    GameObject* target = call.target.get();
    const TypeInfo* t = w.registry().find(call.component);
    Component* c = target && t ? target->getComponent(*t) : nullptr;
    // Covers a missing target, an unknown component name and a target without that component. The
    // index in the message counts from zero.
    if (!c) {
      const std::string what =
          std::string(listName) + " binding " + std::to_string(i) +
          (target ? " names " + call.component + ", which " + target->path() + " does not have"
                  : " has no target object (it was destroyed or never set)");
      w.reportContentProblem({ContentProblemKind::Operation, w.activeSceneFile(), owner.path(),
                              std::string(listName), what},
                             owner.path() + ": " + what);
      continue;
    }
    const OpInfo* op = t->op(call.op);
    // Stays empty when the binding has no argument.
    Arg a;
    // An object argument was resolved on reading, so it comes from argObject and not from the JSON
    // in arg.
    if (op && op->arg == ArgKind::Object)
      a = call.argObject.get();
    else if (call.arg.is_number_integer())
      a = call.arg.get<int>();
    else if (call.arg.is_number())
      a = call.arg.get<float>();
    else if (call.arg.is_boolean())
      a = call.arg.get<bool>();
    else if (call.arg.is_string())
      a = call.arg.get<std::string>();
    w.call(*c, call.op, a);
  }
}

// Returns an empty string on success and a message otherwise. The result is built in p, so out
// keeps its old value on any error.
std::string FieldCodec<PersistentCall>::read(PersistentCall& out, const nlohmann::json& j,
                                             const RefResolver* r) {
  if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("op"))
    return "a click binding needs \"target\", \"component\" and \"op\", got " + jsonExcerpt(j);
  // Since "arg" is optional, a misspelt key would otherwise pass unnoticed and the argument be
  // lost.
  for (auto& [k, v] : j.items())
    if (k != "target" && k != "component" && k != "op" && k != "arg")
      return "unknown key " + jsonExcerpt(nlohmann::json(k)) + " in a click binding";
  PersistentCall p;
  std::string e = FieldCodec<Ref<GameObject>>::read(p.target, j["target"], r);
  if (!e.empty()) return "click binding target: " + e;
  if (!j["component"].is_string() || !j["op"].is_string())
    return "click binding \"component\" and \"op\" must be strings";
  p.component = j["component"].get<std::string>();
  p.op = j["op"].get<std::string>();
  // A missing "arg" and an explicit null both end up as null.
  p.arg = j.value("arg", nlohmann::json());
  const TypeRegistry* reg = r ? r->registry() : nullptr;
  // Without a registry the names and the argument are accepted unchecked, and argObject is left
  // unset.
  if (reg) {
    const TypeInfo* t = reg->find(p.component);
    if (!t) return "click binding names unknown component type " + jsonExcerpt(j["component"]);
    const OpInfo* op = t->op(p.op);
    if (!op) return "click binding: " + p.component + " has no operation " + jsonExcerpt(j["op"]);
    const nlohmann::json& a = p.arg;
    bool ok = false;
    // Int takes 2 but not 2.0, while Float takes both. An operation without an argument accepts
    // only null.
    switch (op->arg) {
      case ArgKind::None:
        ok = a.is_null();
        break;
      case ArgKind::Int:
        ok = a.is_number_integer();
        break;
      case ArgKind::Float:
        ok = a.is_number();
        break;
      case ArgKind::Bool:
        ok = a.is_boolean();
        break;
      case ArgKind::String:
        ok = a.is_string();
        break;
      case ArgKind::Object:
        ok = true;
        // Null is a valid object argument and leaves argObject empty.
        if (!a.is_null()) {
          e = FieldCodec<Ref<GameObject>>::read(p.argObject, a, r);
          if (!e.empty()) return "click binding argument: " + e;
        }
        break;
    }
    if (!ok)
      return "click binding: " + p.component + "." + p.op + " takes " + argKindName(op->arg) +
             ", got " + jsonExcerpt(a);
  }
  out = std::move(p);
  return {};
}

// Leaves out a null "arg", which read restores as null. An object argument needs no key of its
// own, as arg still holds the JSON it was resolved from.
nlohmann::json FieldCodec<PersistentCall>::write(const PersistentCall& v) {
  nlohmann::json j = {
      {"target", detail::refJson(v.target.get())}, {"component", v.component}, {"op", v.op}};
  if (!v.arg.is_null()) j["arg"] = v.arg;
  return j;
}

// Gives the object the call is made on, not the one passed as argument; null once it is gone.
Handled* FieldCodec<PersistentCall>::target(const PersistentCall& v) {
  return v.target.get();
}

// The strings are the registered names, separate from the C++ ones: renaming a member need not
// change them.
void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceResolution", &Canvas::referenceResolution)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("renderMode", &Canvas::renderMode)
      .field("worldScale", &Canvas::worldScale);
}

void RectLayout::describe(TypeBuilder<RectLayout>& t) {
  t.field("anchor", &RectLayout::anchor)
      .field("pivot", &RectLayout::pivot)
      .field("offset", &RectLayout::offset)
      .field("size", &RectLayout::size)
      .field("stretch", &RectLayout::stretch);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("color", &Text::color)
      .field("fontSize", &Text::fontSize)
      .field("align", &Text::align);
}

void Image::describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillAmount", &Image::fillAmount)
      .field("fillMethod", &Image::fillMethod)
      .field("takesPointer", &Image::takesPointer);
}

// Registering "Click" lets a binding or a delayed call press a button, with the same clickable()
// check as a direct click.
void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .op("Click", &Button::click);
}

}  // namespace sl
