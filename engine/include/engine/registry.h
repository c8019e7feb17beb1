#pragma once
/// The names registry: every component type registers its fields and operations under the
/// names the game uses. One registry serves scene files, delayed calls, messages, button
/// bindings and the automation console. Names are bound at registration, so asking for an
/// unknown name fails where it is asked, with the name.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/color.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/sequence.h"

namespace sl {

class Component;
class GameObject;
struct TypeInfo;

/// The one argument an operation may take.
using Arg = std::variant<std::monostate, int, float, bool, std::string, GameObject*>;
enum class ArgKind { None, Int, Float, Bool, String, Object };

/// Name of an argument kind, for messages.
const char* argKindName(ArgKind k);
/// Converts `a` to `kind` where that is lossless (int to float, for example); false otherwise.
bool coerceArg(const Arg& a, ArgKind kind, Arg& out);

/// How a scene file names another object: resolves paths while a file is being loaded.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  /// The object that `value` names (a path string, {"object": path} or {"prefab": file}); null
  /// with `error` set when it names nothing.
  virtual GameObject* resolveObject(const nlohmann::json& value, std::string& error) const = 0;
  /// The registry that names types and operations, for bindings that name them.
  virtual const class TypeRegistry* registry() const { return nullptr; }
};

/// Maps originals to copies while a template is instantiated, so that references inside the
/// copied tree point into the copy.
class RefRemap {
 public:
  virtual ~RefRemap() = default;
  virtual Handled* map(Handled* original) const = 0;
};

enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Quat, Color, Object, Component, List };

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  FieldKind element = FieldKind::Int;  ///< element kind of a List
  bool isStatic = false;
  /// Run-time state: the console reads and sets it, scene files may not (they hold only
  /// configuration).
  bool state = false;
  /// A string that names a sound clip (TypeBuilder::clip).
  bool clip = false;
  /// Sets the field from JSON; returns an error text, empty on success. `c` is null for statics.
  std::function<std::string(Component* c, const nlohmann::json& v, const RefResolver* r)> set;
  /// The field's value as JSON (objects as {"object": path}).
  std::function<nlohmann::json(const Component* c)> get;
  /// Rewrites references after a copy; absent for fields that hold no references.
  std::function<void(Component* c, const RefRemap& m)> remap;
  /// The object or component a reference field (or element i of a list) names; null otherwise.
  std::function<Handled*(const Component* c, std::size_t i)> target;
  /// Number of elements of a list field.
  std::function<std::size_t(const Component* c)> length;
  /// Puts a static back to its first value (its type's empty value); absent for other fields.
  std::function<void()> reset;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  /// Runs the operation; an operation that returns a sequence starts it on the component.
  std::function<void(Component& c, const Arg& a)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  /// Lower runs earlier in every lifecycle pass; types of equal order run in creation order.
  int order = 0;
  bool hasUpdate = false, hasLateUpdate = false, hasFixedUpdate = false;
  std::function<std::unique_ptr<Component>()> create;
  /// Copies a component's values; null for types that cannot be copied.
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  /// Types added with this one wherever it is added (the game's own fields beside a framework
  /// component); their fields are listed here too, under the same names.
  std::vector<const TypeInfo*> companions;
  /// The type this one is a companion of, or null. Companions come with their host and are not
  /// listed in scene files themselves.
  const TypeInfo* companionOf = nullptr;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  /// Index into `ops`, or -1.
  int opIndex(std::string_view n) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  /// Registers component type T under `name`; configure it through the returned builder.
  /// A type that declares `static void describe(TypeBuilder<T>&)` is described by it here.
  template <class T>
  TypeBuilder<T> add(std::string name);
  /// Adds to a type registered before (a framework type that the game extends).
  template <class T>
  TypeBuilder<T> extend();

  /// The type registered under `name`, or null.
  const TypeInfo* find(std::string_view name) const;
  /// The registration of C++ type `t`, or null.
  const TypeInfo* find(std::type_index t) const;
  template <class T>
  const TypeInfo* of() const {
    return find(std::type_index(typeid(T)));
  }
  /// Every registered type in registration order.
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
  /// Puts every registered static back to its first value: a world going away leaves nothing
  /// of its run behind (no handle into it, no mission number), and each test or fuzz input
  /// starts where a fresh program would.
  void resetStatics() const;

 private:
  TypeInfo& insert(std::string name, std::type_index t);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace sl

#include "engine/type_builder.h"
