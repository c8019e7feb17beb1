#pragma once
/// Small helpers of the menu's files for references that may be empty and lists that may be short:
/// a scene missing an entry skips that step instead of crashing the menu.

#include <cstddef>
#include <vector>

#include "engine/handle.h"
#include "engine/object.h"

namespace sl::menu {

/// Entry `i` of `list`, or null when `i` is out of range or the entry is empty.
template <class T>
T* entry(const std::vector<Ref<T>>& list, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(i)].get();
}

/// Activates or deactivates the object, when there is one.
inline void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

/// Activates or deactivates entry `i` of `list`, when there is one.
inline void show(const std::vector<Ref<GameObject>>& list, int i, bool on) {
  if (GameObject* g = entry(list, i)) g->setActive(on);
}

}  // namespace sl::menu
