#pragma once
// Firing an event list of scene bindings (target object, component type, operation, argument).

#include <string_view>
#include <vector>

#include "engine/ui.h"

namespace sl {

class World;

/// Calls every binding of `calls` in order. A binding whose target or component is missing
/// writes a log line naming `owner` and the list, and the rest still run.
void firePersistentCalls(World& w, const std::vector<PersistentCall>& calls,
                         const GameObject& owner, std::string_view listName);

}  // namespace sl
