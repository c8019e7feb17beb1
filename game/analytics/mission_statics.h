#pragma once
/// Reads a mission number of the mission statics by its registered name.

#include <optional>
#include <string_view>

namespace sl {

class TypeRegistry;

/// The int static `name` of the registered type "game_manager" ("level_number",
/// "level_number_2"), or nothing when no such static is registered. The statics belong to the
/// mission controller; reading them through the registry keeps this folder free of it.
std::optional<int> missionStatic(const TypeRegistry& reg, std::string_view name);

}  // namespace sl
