/*
 * Runs a list of calls set up in the scene, finding each component by type name and each operation
 * by its own name.
 */
#include "persistent_calls.h"

#include "engine/world.h"

namespace sl {

void firePersistentCalls(World& w, const std::vector<PersistentCall>& calls,
                         const GameObject& owner, std::string_view listName) {
  // By index and by copy: a listener may change the list it was called from.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const PersistentCall call = calls[i];
    GameObject* target = call.target.get();
    const TypeInfo* t = w.registry().find(call.component);
    Component* c = target && t ? target->getComponent(*t) : nullptr;
    if (!c) {
      w.log().write(
          owner.path() + ": " + std::string(listName) + " binding " + std::to_string(i) +
          (target ? " names " + call.component + ", which " + target->path() + " does not have"
                  : " has no target object (it was destroyed or never set)"));
      continue;
    }
    // The declared kind matters only for object arguments; otherwise the stored value's type
    // decides. Integers are tested before numbers in general, as an integer passes both tests: 3
    // goes as int, 3.5 as float.
    const OpInfo* op = t->op(call.op);
    Arg a;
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

}  // namespace sl
