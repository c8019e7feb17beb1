/*
 * Resolves a static field by name through the registry; an unknown type, an unknown field or a
 * value of another kind gives nullopt.
 */
#include "analytics/mission_statics.h"

#include "engine/registry.h"

namespace sl {

std::optional<int> missionStatic(const TypeRegistry& reg, std::string_view name) {
  const TypeInfo* t = reg.find("game_manager");
  const FieldInfo* f = t ? t->field(name) : nullptr;
  if (!f || !f->isStatic || f->kind != FieldKind::Int) return std::nullopt;
  // No instance is passed, which is why the isStatic check has to come first.
  const nlohmann::json v = f->get(nullptr);
  if (!v.is_number_integer()) return std::nullopt;
  return v.get<int>();
}

}  // namespace sl
