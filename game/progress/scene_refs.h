#pragma once
/// Helpers for scene references that may be empty and lists that may be short: a scene missing
/// an entry skips that step instead of crashing the controller that reads it.

#include <cstddef>
#include <vector>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace sl::refs {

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

/// Switches the Canvas of the object on or off, when there is one.
inline void setCanvas(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get())
    if (Canvas* c = g->getComponent<Canvas>()) c->setEnabled(on);
}

/// Shows `v` on the label, when there is one.
inline void showInt(const Ref<Text>& label, int v) {
  if (Text* t = label.get()) t->setInt(v);
}

/// Activates or deactivates entry `i` of `list`, when there is one.
inline void show(const std::vector<Ref<GameObject>>& list, int i, bool on) {
  if (GameObject* g = entry(list, i)) g->setActive(on);
}

}  // namespace sl::refs
