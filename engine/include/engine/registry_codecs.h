#pragma once
/// Field codecs (JSON <-> C++ value) and the TypeBuilder. Included by registry.h; not used alone.

#include <nlohmann/json.hpp>

#include "engine/json_excerpt.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace sl {

namespace detail {
/// {"object": path} for an object or a component's object; null for an empty reference.
nlohmann::json refJson(const Handled* h);
/// The first component of `obj` for which `match` holds.
Component* findComponentOn(GameObject* obj, bool (*match)(Component*));
GameObject* asObject(Handled* h);
std::string typeError(const char* expected, const nlohmann::json& got);
}  // namespace detail

template <class V, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static constexpr bool hasRefs = false;
  static std::string read(int& out, const nlohmann::json& j, const RefResolver*) {
    if (j.is_number_integer()) {
      auto v = j.get<int64_t>();
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return "integer out of 32-bit range: " + jsonExcerpt(j);
      out = static_cast<int>(v);
      return {};
    }
    if (j.is_number_unsigned()) return "integer out of 32-bit range: " + jsonExcerpt(j);
    return detail::typeError("an integer", j);
  }
  static nlohmann::json write(const int& v) { return v; }
};

template <>
struct FieldCodec<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static constexpr bool hasRefs = false;
  static std::string read(float& out, const nlohmann::json& j, const RefResolver*) {
    if (!j.is_number()) return detail::typeError("a number", j);
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      return "number out of range: " + jsonExcerpt(j);
    out = static_cast<float>(d);
    return {};
  }
  static nlohmann::json write(const float& v) { return v; }
};

template <>
struct FieldCodec<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static constexpr bool hasRefs = false;
  static std::string read(bool& out, const nlohmann::json& j, const RefResolver*) {
    if (!j.is_boolean()) return detail::typeError("true or false", j);
    out = j.get<bool>();
    return {};
  }
  static nlohmann::json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static constexpr bool hasRefs = false;
  static std::string read(std::string& out, const nlohmann::json& j, const RefResolver*) {
    if (!j.is_string()) return detail::typeError("a string", j);
    out = j.get<std::string>();
    return {};
  }
  static nlohmann::json write(const std::string& v) { return v; }
};

namespace detail {
inline std::string readFloats(float* out, std::size_t n, const nlohmann::json& j,
                              const char* what) {
  if (!j.is_array() || j.size() != n)
    return std::string("expected ") + what + ", got " + jsonExcerpt(j);
  for (std::size_t i = 0; i < n; ++i) {
    std::string e = FieldCodec<float>::read(out[i], j[i], nullptr);
    if (!e.empty()) return e;
  }
  return {};
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
  static constexpr bool hasRefs = false;
  static std::string read(Vec2& out, const nlohmann::json& j, const RefResolver*) {
    float f[2];
    std::string e = detail::readFloats(f, 2, j, "[x, y]");
    if (e.empty()) out = {f[0], f[1]};
    return e;
  }
  static nlohmann::json write(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static constexpr bool hasRefs = false;
  static std::string read(Vec3& out, const nlohmann::json& j, const RefResolver*) {
    float f[3];
    std::string e = detail::readFloats(f, 3, j, "[x, y, z]");
    if (e.empty()) out = {f[0], f[1], f[2]};
    return e;
  }
  static nlohmann::json write(const Vec3& v) { return {v.x, v.y, v.z}; }
};

/// Rotations are written as Euler degrees [pitch, yaw, roll].
template <>
struct FieldCodec<Quat> {
  static constexpr FieldKind kind = FieldKind::Quat;
  static constexpr bool hasRefs = false;
  static std::string read(Quat& out, const nlohmann::json& j, const RefResolver*) {
    float f[3];
    std::string e = detail::readFloats(f, 3, j, "Euler degrees [pitch, yaw, roll]");
    if (e.empty()) out = Quat::euler(f[0], f[1], f[2]);
    return e;
  }
  static nlohmann::json write(const Quat& q) {
    Vec3 e = q.eulerAngles();
    return {e.x, e.y, e.z};
  }
};

/// Colours are [r, g, b] or [r, g, b, a], channels 0 to 1.
template <>
struct FieldCodec<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static constexpr bool hasRefs = false;
  static std::string read(Color& out, const nlohmann::json& j, const RefResolver*) {
    float f[4] = {1, 1, 1, 1};
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
      return "expected a colour [r, g, b] or [r, g, b, a], got " + jsonExcerpt(j);
    std::string e = detail::readFloats(f, j.size(), j, "a colour");
    if (e.empty()) out = {f[0], f[1], f[2], f[3]};
    return e;
  }
  static nlohmann::json write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

/// Enumerations are stored as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr FieldKind kind = FieldKind::Int;
  static constexpr bool hasRefs = false;
  static std::string read(E& out, const nlohmann::json& j, const RefResolver* r) {
    int v = 0;
    std::string e = FieldCodec<int>::read(v, j, r);
    if (e.empty()) out = static_cast<E>(v);
    return e;
  }
  static nlohmann::json write(const E& v) { return static_cast<int>(v); }
};

/// A reference to an object or to a component of a referenced object.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr bool isObject = std::is_same_v<T, GameObject>;
  static constexpr FieldKind kind = isObject ? FieldKind::Object : FieldKind::Component;
  static constexpr bool hasRefs = true;
  static std::string read(Ref<T>& out, const nlohmann::json& j, const RefResolver* r) {
    if (j.is_null()) {
      out.reset();
      return {};
    }
    if (!r) return "references cannot be set here";
    std::string err;
    GameObject* obj = r->resolveObject(j, err);
    if (!obj) return err;
    if constexpr (isObject) {
      out.reset(obj);
    } else {
      Component* c =
          detail::findComponentOn(obj, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
      if (!c) return "the object " + jsonExcerpt(j) + " has no component of the field's type";
      out.reset(static_cast<T*>(c));
    }
    return {};
  }
  static nlohmann::json write(const Ref<T>& v) { return detail::refJson(v.get()); }
  static void remap(Ref<T>& v, const RefRemap& m) {
    if (Handled* h = m.map(v.get())) out(v, h);
  }
  static Handled* target(const Ref<T>& v) { return v.get(); }

 private:
  static void out(Ref<T>& v, Handled* h) { v.reset(static_cast<T*>(h)); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  using Elem = FieldCodec<V>;
  static constexpr FieldKind kind = FieldKind::List;
  static constexpr bool hasRefs = Elem::hasRefs;
  static std::string read(std::vector<V>& out, const nlohmann::json& j, const RefResolver* r) {
    if (!j.is_array()) return detail::typeError("a list", j);
    std::vector<V> tmp(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string e = Elem::read(tmp[i], j[i], r);
      if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
    }
    out = std::move(tmp);
    return {};
  }
  static nlohmann::json write(const std::vector<V>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const V& x : v) a.push_back(Elem::write(x));
    return a;
  }
  static void remap(std::vector<V>& v, const RefRemap& m) {
    if constexpr (Elem::hasRefs)
      for (V& x : v) Elem::remap(x, m);
  }
};

template <class V, std::size_t N>
struct FieldCodec<std::array<V, N>> {
  using Elem = FieldCodec<V>;
  static constexpr FieldKind kind = FieldKind::List;
  static constexpr bool hasRefs = Elem::hasRefs;
  static std::string read(std::array<V, N>& out, const nlohmann::json& j, const RefResolver* r) {
    if (!j.is_array() || j.size() > N)
      return "expected a list of at most " + std::to_string(N) + " elements, got " + jsonExcerpt(j);
    std::array<V, N> tmp = out;
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string e = Elem::read(tmp[i], j[i], r);
      if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
    }
    out = tmp;
    return {};
  }
  static nlohmann::json write(const std::array<V, N>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const V& x : v) a.push_back(Elem::write(x));
    return a;
  }
  static void remap(std::array<V, N>& v, const RefRemap& m) {
    if constexpr (Elem::hasRefs)
      for (V& x : v) Elem::remap(x, m);
  }
};

namespace detail {
template <class V>
struct ListTraits {
  static constexpr bool isList = false;
};
template <class V>
struct ListTraits<std::vector<V>> {
  static constexpr bool isList = true;
  using Elem = V;
};
template <class V, std::size_t N>
struct ListTraits<std::array<V, N>> {
  static constexpr bool isList = true;
  using Elem = V;
};

template <class V>
Handled* targetOf(const V& v, std::size_t i) {
  if constexpr (ListTraits<V>::isList) {
    using E = typename ListTraits<V>::Elem;
    if constexpr (FieldCodec<E>::hasRefs && !ListTraits<E>::isList) {
      if (i < v.size()) return FieldCodec<E>::target(v[i]);
    }
    return nullptr;
  } else if constexpr (FieldCodec<V>::hasRefs) {
    (void)i;
    return FieldCodec<V>::target(v);
  } else {
    (void)v;
    (void)i;
    return nullptr;
  }
}

template <class V>
FieldInfo makeField(std::string name, std::function<V*(Component*)> at, bool isStatic) {
  using C = FieldCodec<V>;
  FieldInfo f;
  f.name = std::move(name);
  f.kind = C::kind;
  if constexpr (ListTraits<V>::isList) f.element = FieldCodec<typename ListTraits<V>::Elem>::kind;
  f.isStatic = isStatic;
  f.set = [at](Component* c, const nlohmann::json& j, const RefResolver* r) {
    return C::read(*at(c), j, r);
  };
  f.get = [at](const Component* c) { return C::write(*at(const_cast<Component*>(c))); };
  if constexpr (C::hasRefs) {
    f.remap = [at](Component* c, const RefRemap& m) { C::remap(*at(c), m); };
  }
  f.target = [at](const Component* c, std::size_t i) {
    return targetOf(*at(const_cast<Component*>(c)), i);
  };
  if constexpr (ListTraits<V>::isList) {
    f.length = [at](const Component* c) { return at(const_cast<Component*>(c))->size(); };
  }
  return f;
}

// The common field kinds are built once, in registry.cpp, rather than in every file that
// describes a type: the JSON codecs behind them are the slow part of compiling a describe.
// clang-format re-wraps this list differently on every run.
// clang-format off
#define SL_COMMON_FIELD_KINDS(X)                                                      \
  X(int)                                                                              \
  X(float) X(bool) X(std::string) X(Vec2) X(Vec3) X(Quat) X(Color) X(Ref<GameObject>) \
      X(std::vector<Ref<GameObject>>) X(std::vector<std::string>)
// clang-format on
#define SL_EXTERN_FIELD(V) \
  extern template FieldInfo makeField<V>(std::string, std::function<V*(Component*)>, bool);
SL_COMMON_FIELD_KINDS(SL_EXTERN_FIELD)
#undef SL_EXTERN_FIELD

template <class A>
constexpr ArgKind argKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
    return ArgKind::String;
  else if constexpr (std::is_same_v<D, GameObject*>)
    return ArgKind::Object;
  else
    static_assert(sizeof(A) == 0,
                  "operations take no argument or one int, float, bool, string or object");
}

void startSequenceOn(Component& c, Sequence s, std::string_view name);

template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())> {};
template <class C, class R, class Self>
struct CallableTraits<R (C::*)(Self&) const> {
  using Result = R;
  using ArgT = void;
};
template <class C, class R, class Self, class A>
struct CallableTraits<R (C::*)(Self&, A) const> {
  using Result = R;
  using ArgT = A;
};

/// A field of a companion, reached through its host component on the same object.
FieldInfo redirectField(const FieldInfo& f, const TypeInfo& companion);
}  // namespace detail

/// Describes one registered type, in the type's own .cpp:
///
///     void Foo::describe(TypeBuilder<Foo>& t) {
///       t.order(-100)
///           .field("speed", &Foo::speed)               // configuration: scene files set it
///           .state("grounded", &Foo::grounded)         // run-time state: console only
///           .op("Jump", [](Foo& f) { f.jump(); });     // data name beside the C++ call
///     }
///
/// Names are the game's data names and stay exactly as its design spells them; the C++ side
/// may be idiomatic.
template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeInfo& t, TypeRegistry& reg) : t_(t), reg_(reg) {}

  /// Runs this type before types of a higher order in every lifecycle pass.
  TypeBuilder& order(int o) {
    t_.order = o;
    return *this;
  }

  /// Configuration: set from scene files, read and set by the console.
  template <class V, class Owner>
  TypeBuilder& field(std::string name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    t_.fields.push_back(detail::makeField<V>(
        std::move(name), [member](Component* c) -> V* { return &(static_cast<T*>(c)->*member); },
        false));
    return *this;
  }

  /// Configuration naming a sound clip (a file of the content's audio folder, empty for none):
  /// the content check and the client's preload find every clip through this mark.
  template <class Owner>
  TypeBuilder& clip(std::string name, std::string Owner::*member) {
    field(std::move(name), member);
    t_.fields.back().clip = true;
    return *this;
  }

  /// Run-time state: read and set by the console; a scene file that sets it is refused.
  template <class V, class Owner>
  TypeBuilder& state(std::string name, V Owner::*member) {
    field(std::move(name), member);
    t_.fields.back().state = true;
    return *this;
  }

  /// A static of the type: one copy for the whole program, starting at its type's empty value
  /// (0, false, empty, none) and put back there when a world goes away.
  template <class V>
  TypeBuilder& staticField(std::string name, V* storage) {
    t_.fields.push_back(detail::makeField<V>(
        std::move(name), [storage](Component*) -> V* { return storage; }, true));
    t_.fields.back().reset = [storage] { *storage = V{}; };
    return *this;
  }

  /// An operation with no argument; one that returns a Sequence starts it.
  template <class R, class Owner>
  TypeBuilder& op(std::string name, R (Owner::*fn)()) {
    static_assert(std::is_base_of_v<Owner, T>);
    return bind<R, void>(std::move(name), [fn](T& c) { return (c.*fn)(); });
  }

  /// An operation with one int, float, bool, string or object argument.
  template <class R, class Owner, class A>
  TypeBuilder& op(std::string name, R (Owner::*fn)(A)) {
    static_assert(std::is_base_of_v<Owner, T>);
    return bind<R, A>(std::move(name), [fn](T& c, const auto& v) { return (c.*fn)(v); });
  }

  /// An operation bound to a lambda `[](T&) {...}` or `[](T&, A) {...}`.
  template <class F>
  requires(!std::is_member_function_pointer_v<F>) TypeBuilder& op(std::string name, F fn) {
    using Tr = detail::CallableTraits<F>;
    return bind<typename Tr::Result, typename Tr::ArgT>(std::move(name), std::move(fn));
  }

  /// Takes over the fields and operations already registered for base type B.
  template <class B>
  TypeBuilder& inherits() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* b = reg_.template of<B>();
    assert(b && "register the base type before the types that inherit from it");
    if (b) {
      t_.fields.insert(t_.fields.begin(), b->fields.begin(), b->fields.end());
      t_.ops.insert(t_.ops.begin(), b->ops.begin(), b->ops.end());
    }
    return *this;
  }
  template <class B>
  TypeBuilder& inherits(const TypeRegistry&) {
    return inherits<B>();
  }

  /// Adds registered component type C beside every component of this type, and lists C's
  /// fields (statics included) among this type's, so that scene files and the console reach
  /// them under this type's name. This is how the game adds its fields to a framework type
  /// without the framework declaring them.
  template <class C>
  TypeBuilder& companion() {
    const TypeInfo* c = reg_.template of<C>();
    assert(c && "register the companion type before attaching it");
    if (!c) return *this;
    const_cast<TypeInfo*>(c)->companionOf = &t_;
    t_.companions.push_back(c);
    for (const FieldInfo& f : c->fields) {
      assert(!t_.field(f.name) && "a companion field hides a field of its host");
      t_.fields.push_back(f.isStatic ? f : detail::redirectField(f, *c));
    }
    return *this;
  }

 private:
  template <class R, class A, class F>
  TypeBuilder& bind(std::string name, F fn) {
    OpInfo o;
    o.name = name;
    if constexpr (std::is_void_v<A>) {
      o.arg = ArgKind::None;
      o.call = [fn, name](Component& c, const Arg&) {
        if constexpr (std::is_same_v<R, Sequence>) {
          detail::startSequenceOn(c, fn(static_cast<T&>(c)), name);
        } else {
          fn(static_cast<T&>(c));
        }
      };
    } else {
      o.arg = detail::argKindOf<A>();
      o.call = [fn, name](Component& c, const Arg& a) {
        using D = std::decay_t<A>;
        using Stored = std::conditional_t<std::is_same_v<D, std::string_view>, std::string, D>;
        const Stored* v = std::get_if<Stored>(&a);
        Stored fallback{};
        const Stored& val = v ? *v : fallback;
        if constexpr (std::is_same_v<R, Sequence>) {
          detail::startSequenceOn(c, fn(static_cast<T&>(c), val), name);
        } else {
          fn(static_cast<T&>(c), val);
        }
      };
    }
    t_.ops.push_back(std::move(o));
    return *this;
  }

  TypeInfo& t_;
  TypeRegistry& reg_;
};

template <class T>
TypeBuilder<T> TypeRegistry::add(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "only components are registered");
  TypeInfo& t = insert(std::move(name), std::type_index(typeid(T)));
  t.create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (std::is_copy_constructible_v<T>) {
    t.clone = [](const Component& c) {
      return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
    };
  }
  using Base = Component;
  t.hasUpdate = !std::is_same_v<decltype(&T::update), void (Base::*)()>;
  t.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Base::*)()>;
  t.hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Base::*)()>;
  TypeBuilder<T> b(t, *this);
  if constexpr (requires { T::describe(b); }) T::describe(b);
  return b;
}

template <class T>
TypeBuilder<T> TypeRegistry::extend() {
  const TypeInfo* t = of<T>();
  assert(t && "extend a type after it was registered");
  return TypeBuilder<T>(*const_cast<TypeInfo*>(t), *this);
}

}  // namespace sl
