/*
 * Turns component field values into JSON and back, choosing the conversion at compile time from
 * the C++ type of the field. Each codec states its field kind and whether it holds references;
 * read returns an error text, empty on success, and in the codecs here a failed read leaves the
 * destination as it was. Vectors, colours and enumerations are built on the number codecs, and
 * lists call the codec of their element, so nesting works. makeField ties it together: it wraps
 * the codec of one type and an accessor for the field into the closures of a FieldInfo, which
 * callers use without knowing the type.
 */
#pragma once
/// Field codecs (JSON <-> C++ value). registry.cpp builds the common field kinds with them once;
/// a type with fields of other kinds (fixed arrays, lists of numbers or of components...)
/// includes this header where it is described.

#include <nlohmann/json.hpp>

#include "engine/json_excerpt.h"
#include "engine/registry.h"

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
    // A number written with a decimal point counts as a float to the JSON library, so 2.0 ends
    // here and is refused for an integer field.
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
    // The check runs on the double, before narrowing: 1e39 is finite as a double but above the
    // largest float (about 3.4e38), and casting it would be undefined. NaN needs the isfinite test
    // because it compares false with any limit.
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
    // Numbers are not taken as truth values: 0 and 1 are refused.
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
// Reads exactly n numbers; a shorter or longer array is refused. Elements are stored as they are
// read, so a failure at the third leaves the first two overwritten. Callers therefore pass a local
// buffer and copy it to the field only on success.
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
  // Braces holding plain numbers make a JSON array, the shape that read takes.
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
    // eulerAngles gives each angle in [0, 360), so the numbers may differ from those read: a yaw
    // of -90 is written as about 270, the same rotation.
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
    // Alpha starts at 1, so [0.2, 0.3, 0.45] reads as an opaque colour.
    float f[4] = {1, 1, 1, 1};
    // This test bounds the write into f: readFloats is then given the array's own size, so its
    // length check cannot fail.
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
  // Reported as Int, so the kind alone does not tell an enumeration from a plain integer.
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
    // Null comes before the resolver check, so a reference can be cleared even where none can be
    // set.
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
      // The lambda captures nothing, which lets it pass as a plain function pointer. The
      // dynamic_cast also accepts types derived from T.
      Component* c =
          detail::findComponentOn(obj, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
      if (!c) return "the object " + jsonExcerpt(j) + " has no component of the field's type";
      out.reset(static_cast<T*>(c));
    }
    return {};
  }
  // Only the object is written, not which of its components was meant; reading it back picks the
  // first T there.
  static nlohmann::json write(const Ref<T>& v) { return detail::refJson(v.get()); }
  static void remap(Ref<T>& v, const RefRemap& m) {
    // A null from map keeps the reference as it is, which is how one pointing outside the copied
    // tree survives.
    if (Handled* h = m.map(v.get())) out(v, h);
  }
  static Handled* target(const Ref<T>& v) { return v.get(); }

 private:
  // The cast is unchecked: map must return an object of the same type as the original.
  static void out(Ref<T>& v, Handled* h) { v.reset(static_cast<T*>(h)); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  using Elem = FieldCodec<V>;
  static constexpr FieldKind kind = FieldKind::List;
  static constexpr bool hasRefs = Elem::hasRefs;
  static std::string read(std::vector<V>& out, const nlohmann::json& j, const RefResolver* r) {
    if (!j.is_array()) return detail::typeError("a list", j);
    // Elements are read into a fresh list that replaces the old one whole, so an empty JSON array
    // empties the field.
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
    // Codecs of types without references have no remap, so the call must be compiled out for them.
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
    // Starting from the current values lets a short list change only its first elements: {1, 2, 3,
    // 4} given [9] becomes {9, 2, 3, 4}. A vector would shrink to one element instead.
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
// Lets makeField and targetOf tell lists from single values. A new container needs a
// specialisation here besides its codec, or its fields get no element kind and no length.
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
    // One index cannot name an element of an inner list, so lists of lists report no target.
    if constexpr (FieldCodec<E>::hasRefs && !ListTraits<E>::isList) {
      if (i < v.size()) return FieldCodec<E>::target(v[i]);
    }
    return nullptr;
  } else if constexpr (FieldCodec<V>::hasRefs) {
    (void)i;
    // A single reference ignores the index. Any codec with hasRefs set must offer target, or this
    // does not compile.
    return FieldCodec<V>::target(v);
  } else {
    (void)v;
    (void)i;
    return nullptr;
  }
}

// Each closure keeps its own copy of `at`, which returns the field's address in the given
// component. For a static the component is null, so `at` must not use it. A vector of
// Ref<GameObject> gets kind List, element Object, a remap and a length; an int gets neither of the
// last two.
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
  // The const_cast is there because `at` takes a mutable component; write only reads the value.
  f.get = [at](const Component* c) { return C::write(*at(const_cast<Component*>(c))); };
  // Without references remap stays an empty std::function, and calling that throws, so callers
  // test it first.
  if constexpr (C::hasRefs) {
    f.remap = [at](Component* c, const RefRemap& m) { C::remap(*at(c), m); };
  }
  // Unlike remap, target is set for every field and returns null where there is nothing to name.
  f.target = [at](const Component* c, std::size_t i) {
    return targetOf(*at(const_cast<Component*>(c)), i);
  };
  if constexpr (ListTraits<V>::isList) {
    f.length = [at](const Component* c) { return at(const_cast<Component*>(c))->size(); };
  }
  return f;
}
}  // namespace detail

}  // namespace sl
