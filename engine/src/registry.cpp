/*
 * Keeps component types by name and by C++ type, and builds the field records through which other
 * code reads, writes and copies component values without knowing the class. A field's setter
 * returns an empty string on success and the reason otherwise. The helpers in detail make three
 * special kinds of field: references to components, enums, and fields of a companion that are
 * reached through its host.
 */
#include "engine/registry.h"

#include "engine/registry_codecs.h"

#include "engine/object.h"
#include "engine/world.h"

namespace sl {

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::String:
      return "a string";
    case ArgKind::Object:
      return "an object";
  }
  return "?";
}

// Two conversions are allowed, an int to a float and no argument to a null object; otherwise the
// kinds must match. On false, out keeps its value except for None, which resets it before the
// test.
bool coerceArg(const Arg& a, ArgKind kind, Arg& out) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return std::holds_alternative<std::monostate>(a);
    case ArgKind::Int:
      if (!std::holds_alternative<int>(a)) return false;
      out = a;
      return true;
    case ArgKind::Float:
      if (auto* i = std::get_if<int>(&a)) {
        out = static_cast<float>(*i);
        return true;
      }
      if (!std::holds_alternative<float>(a)) return false;
      out = a;
      return true;
    case ArgKind::Bool:
      if (!std::holds_alternative<bool>(a)) return false;
      out = a;
      return true;
    case ArgKind::String:
      if (!std::holds_alternative<std::string>(a)) return false;
      out = a;
      return true;
    case ArgKind::Object:
      if (std::holds_alternative<std::monostate>(a)) {
        out = static_cast<GameObject*>(nullptr);
        return true;
      }
      if (!std::holds_alternative<GameObject*>(a)) return false;
      out = a;
      return true;
  }
  return false;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  int i = opIndex(n);
  return i < 0 ? nullptr : &ops[static_cast<std::size_t>(i)];
}

int TypeInfo::opIndex(std::string_view n) const {
  for (std::size_t i = 0; i < ops.size(); ++i)
    if (ops[i].name == n) return static_cast<int>(i);
  return -1;
}

TypeRegistry::TypeRegistry() = default;

TypeInfo& TypeRegistry::insert(std::string name, std::type_index t) {
  assert(!byName_.count(name) && "component type registered twice under one name");
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->cppType = t;
  // Stays valid after info moves into types_, because the vector owns pointers and the TypeInfo
  // itself does not move. Both maps and the components rely on this address.
  TypeInfo* p = info.get();
  byName_[p->name] = p;
  byType_[t] = p;
  types_.push_back(std::move(info));
  return *p;
}

// Goes through the fields of every registered type, and skips a static that has no reset function.
void TypeRegistry::resetStatics() const {
  for (const auto& t : types_)
    for (const FieldInfo& f : t->fields)
      if (f.isStatic && f.reset) f.reset();
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

namespace detail {

// Writes the form that a scene file uses for references: an object path, plus the type name for a
// component. Null, or a handle that is neither, becomes JSON null.
nlohmann::json refJson(const Handled* h) {
  if (!h) return nullptr;
  if (auto* o = dynamic_cast<const GameObject*>(h)) return {{"object", o->path()}};
  if (auto* c = dynamic_cast<const Component*>(h))
    return {{"object", c->gameObject().path()}, {"component", c->type().name}};
  return nullptr;
}

// The first match in component order wins when an object has several.
Component* findComponentOn(GameObject* obj, bool (*match)(Component*)) {
  if (!obj) return nullptr;
  for (auto& c : obj->components())
    if (match(c.get())) return c.get();
  return nullptr;
}

GameObject* asObject(Handled* h) {
  return dynamic_cast<GameObject*>(h);
}

std::string typeError(const char* expected, const nlohmann::json& got) {
  return std::string("expected ") + expected + ", got " + jsonExcerpt(got);
}

void startSequenceOn(Component& c, Sequence s, std::string_view name) {
  c.startSequence(std::move(s), name);
}

// Instantiates makeField once here for each type in the common list, then checks at compile time
// that each codec's hasRefs agrees with holdsRefs.
#define SL_BUILD_FIELD(V) \
  template FieldInfo makeField<V>(std::string, std::function<V*(Component*)>, bool);
SL_COMMON_FIELD_KINDS(SL_BUILD_FIELD)
#undef SL_BUILD_FIELD
#define SL_CHECK_REFS(V) static_assert(holdsRefs<V>() == FieldCodec<V>::hasRefs);
SL_COMMON_FIELD_KINDS(SL_CHECK_REFS)
#undef SL_CHECK_REFS

FieldInfo makeComponentRefField(std::string name, bool isStatic, bool (*match)(Component*),
                                std::function<Handled*(const Component*)> get,
                                std::function<void(Component*, Handled*)> set) {
  FieldInfo f;
  f.name = std::move(name);
  f.kind = FieldKind::Component;
  f.isStatic = isStatic;
  // Null clears the reference and needs no resolver. Otherwise the object is resolved first and a
  // matching component is looked for on it; each failure returns before set is called, so the old
  // reference stays.
  f.set = [match, set](Component* c, const nlohmann::json& j, const RefResolver* r) {
    if (j.is_null()) {
      set(c, nullptr);
      return std::string();
    }
    if (!r) return std::string("references cannot be set here");
    std::string err;
    GameObject* obj = r->resolveObject(j, err);
    if (!obj) return err;
    Component* found = findComponentOn(obj, match);
    if (!found) return "the object " + jsonExcerpt(j) + " has no component of the field's type";
    set(c, found);
    return std::string();
  };
  f.get = [get](const Component* c) { return refJson(get(c)); };
  f.remap = [get, set](Component* c, const RefRemap& m) {
    // A null from the map means there is no replacement, and the reference is left as it was.
    if (Handled* h = m.map(get(c))) set(c, h);
  };
  f.target = [get](const Component* c, std::size_t) { return get(c); };
  return f;
}

// Exposes an enum as its integer value. The value is stored just when the read succeeds, so a bad
// one leaves the field unchanged.
FieldInfo makeEnumField(std::string name, bool isStatic, std::function<int(const Component*)> get,
                        std::function<void(Component*, int)> set) {
  FieldInfo f;
  f.name = std::move(name);
  f.kind = FieldKind::Int;
  f.isStatic = isStatic;
  f.set = [set](Component* c, const nlohmann::json& j, const RefResolver* r) {
    int v = 0;
    std::string e = FieldCodec<int>::read(v, j, r);
    if (e.empty()) set(c, v);
    return e;
  };
  f.get = [get](const Component* c) { return nlohmann::json(get(c)); };
  // An enum refers to nothing, so there is no target at any index.
  f.target = [](const Component*, std::size_t) -> Handled* { return nullptr; };
  return f;
}

// Lets a host type offer a field that lives on its companion. The lambdas look the companion up on
// the host's object at each call, so one record serves every instance. They hold copies of f's
// functions but the address of the companion's TypeInfo, which must outlive them. Without a
// companion on the object, setting returns a message, and reading gives null.
FieldInfo redirectField(const FieldInfo& f, const TypeInfo& companion) {
  const TypeInfo* ct = &companion;
  auto at = [ct](const Component* host) -> Component* {
    return host ? host->gameObject().getComponent(*ct) : nullptr;
  };
  FieldInfo r;
  r.name = f.name;
  r.kind = f.kind;
  r.element = f.element;
  r.state = f.state;
  r.clip = f.clip;
  r.set = [at, set = f.set, ct](Component* c, const nlohmann::json& v, const RefResolver* res) {
    Component* x = at(c);
    return x ? set(x, v, res) : "the object has no " + ct->name + " beside it";
  };
  r.get = [at, get = f.get](const Component* c) {
    Component* x = at(c);
    return x ? get(x) : nlohmann::json();
  };
  // The companion's own registration remaps its references when a tree is copied.
  r.target = [at, target = f.target](const Component* c, std::size_t i) -> Handled* {
    Component* x = at(c);
    return x ? target(x, i) : nullptr;
  };
  // Set just when the original has it, so a test for length gives the same answer on both fields.
  if (f.length)
    r.length = [at, length = f.length](const Component* c) -> std::size_t {
      Component* x = at(c);
      return x ? length(x) : 0;
    };
  return r;
}

}  // namespace detail
}  // namespace sl
