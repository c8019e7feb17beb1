#pragma once
/// A click binding stored in a scene file, and its field codec. Only the files that read, write
/// or build bindings include this (and so the JSON library); ui.h declares it.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/handle.h"
#include "engine/registry_codecs.h"

namespace sl {

class GameObject;

/// One binding of a scene file's event list (a button's `onClick`, a soldier's `onDie`):
/// operation `op` of component `component` on `target`. A list of them is the data form of the
/// event layer's connections, for what a scene file wires: its names are checked when the file
/// loads (the component type exists, has the operation, and the argument fits it; otherwise the
/// file is refused with the reason), and a binding becomes a call when the list fires, in list
/// order, by finding the component on its target then (a missing target or component writes one
/// log line and the rest still run). Run-time subscribers use a Signal instead.
struct PersistentCall {
  Ref<GameObject> target;
  std::string component;
  std::string op;
  nlohmann::json arg;         ///< null: no argument
  Ref<GameObject> argObject;  ///< the argument of an operation that takes an object
  bool operator==(const PersistentCall&) const = default;
};

template <>
struct FieldCodec<PersistentCall> {
  static constexpr FieldKind kind = FieldKind::Object;
  static constexpr bool hasRefs = true;
  static std::string read(PersistentCall& out, const nlohmann::json& j, const RefResolver* r);
  static nlohmann::json write(const PersistentCall& v);
  static void remap(PersistentCall& v, const RefRemap& m) {
    FieldCodec<Ref<GameObject>>::remap(v.target, m);
    FieldCodec<Ref<GameObject>>::remap(v.argObject, m);
  }
  static Handled* target(const PersistentCall& v);
};

}  // namespace sl
