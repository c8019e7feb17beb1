#pragma once
/// The TypeBuilder that a type's describe uses, and TypeRegistry::add. Included by registry.h.
/// It needs no JSON: the common field kinds are built once in registry.cpp; a type whose fields
/// are of other kinds includes engine/registry_codecs.h where it is described.

#include <cassert>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace sl {

template <class V, class Enable = void>
struct FieldCodec;

namespace detail {
template <class V>
FieldInfo makeField(std::string name, std::function<V*(Component*)> at, bool isStatic);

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

template <class V>
struct CommonField : std::false_type {};
#define SL_COMMON_FIELD(V) \
  template <>              \
  struct CommonField<V> : std::true_type {};
SL_COMMON_FIELD_KINDS(SL_COMMON_FIELD)
#undef SL_COMMON_FIELD

template <class V>
struct ComponentRef : std::false_type {};
template <class T>
struct ComponentRef<Ref<T>> : std::bool_constant<!std::is_same_v<T, GameObject>> {
  using Target = T;
};

/// A field that refers to a component of the type `match` accepts: `get` reads what it names
/// (null when empty), `set` points it elsewhere. Built in registry.cpp, for every such type.
FieldInfo makeComponentRefField(std::string name, bool isStatic, bool (*match)(Component*),
                                std::function<Handled*(const Component*)> get,
                                std::function<void(Component*, Handled*)> set);
/// An enumeration field, stored as its integer value. Built in registry.cpp.
FieldInfo makeEnumField(std::string name, bool isStatic, std::function<int(const Component*)> get,
                        std::function<void(Component*, int)> set);

/// The field of kind V that `at` reaches. References to components and enumerations, like the
/// common kinds, need no JSON here; the other kinds use the codecs of engine/registry_codecs.h.
template <class V>
FieldInfo buildField(std::string name, std::function<V*(Component*)> at, bool isStatic) {
  if constexpr (ComponentRef<V>::value) {
    using T = typename ComponentRef<V>::Target;
    return makeComponentRefField(
        std::move(name), isStatic, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; },
        [at](const Component* c) -> Handled* { return at(const_cast<Component*>(c))->get(); },
        [at](Component* c, Handled* h) { at(c)->reset(static_cast<T*>(h)); });
  } else if constexpr (std::is_enum_v<V>) {
    return makeEnumField(
        std::move(name), isStatic,
        [at](const Component* c) { return static_cast<int>(*at(const_cast<Component*>(c))); },
        [at](Component* c, int v) { *at(c) = static_cast<V>(v); });
  } else {
    static_assert(
        CommonField<V>::value || requires { FieldCodec<V>::kind; },
        "a field of this kind is built where the type is described: include "
        "engine/registry_codecs.h there");
    return makeField<V>(std::move(name), std::move(at), isStatic);
  }
}

/// Whether a field of kind V refers to objects or components (FieldCodec<V>::hasRefs).
template <class V>
constexpr bool holdsRefs() {
  if constexpr (std::is_same_v<V, Ref<GameObject>> ||
                std::is_same_v<V, std::vector<Ref<GameObject>>> || ComponentRef<V>::value)
    return true;
  else if constexpr (CommonField<V>::value || std::is_enum_v<V>)
    return false;
  else
    return FieldCodec<V>::hasRefs;
}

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
    t_.fields.push_back(detail::buildField<V>(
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
    t_.fields.push_back(detail::buildField<V>(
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
