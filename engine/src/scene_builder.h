#pragma once
// Builds scene and prefab files into staged objects of a world. Private to the engine.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content_problem.h"
#include "engine/registry.h"

namespace sl {

class World;
class GameObject;

class SceneBuilder : public RefResolver {
 public:
  SceneBuilder(World& w, std::string file);
  ~SceneBuilder() override;

  /// Builds every object of a scene file into the world's staging area. False on any error:
  /// then nothing of the file is left behind and error() names file, object and field.
  bool buildScene();
  /// Builds a prefab file into a template; null on error.
  GameObject* buildPrefab();
  const std::string& error() const { return error_; }
  /// The same problem as a record.
  const ContentProblem& problem() const { return problem_; }

  GameObject* resolveObject(const nlohmann::json& value, std::string& error) const override;
  const TypeRegistry* registry() const override;

 private:
  struct PendingFields {
    Component* component;
    const nlohmann::json* fields;  ///< the component's entry in the file
    std::string where;             ///< object path, for messages
  };
  bool buildSceneUnchecked();
  GameObject* buildPrefabUnchecked();
  bool readFile(nlohmann::json& out);
  /// False, with the place named, when arrays and objects nest deeper than the limit.
  bool checkDepth(const nlohmann::json& doc);
  /// `depth`: 1 for a root of the file, counted on through prefab instances.
  GameObject* buildObject(const nlohmann::json& j, GameObject* parent, const std::string& where,
                          int depth);
  bool buildComponents(GameObject& o, const nlohmann::json& list, const std::string& where);
  Component& newComponent(GameObject& o, const TypeInfo& t);
  bool applyFields();
  /// Keeps the first problem only: the line names it, and the record holds its parts.
  bool fail(ContentProblemKind kind, const std::string& where, const std::string& what,
            const std::string& field = {});
  /// Makes a prefab's own problem this file's record, where the fix belongs in the prefab.
  void blameInside(const ContentProblem& inner);
  void discard();

  World& world_;
  std::string file_;
  std::string error_;
  ContentProblem problem_;
  /// What the last prefab that a reference field named failed of, while its field is set.
  mutable ContentProblem refProblem_;
  mutable bool refFailed_ = false;
  bool prefabMode_ = false;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> built_;
  std::vector<PendingFields> pending_;
  std::vector<std::pair<GameObject*, const nlohmann::json*>> overrides_;
  nlohmann::json doc_;
};

}  // namespace sl
