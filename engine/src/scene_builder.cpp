/*
 * Builds object trees from scene and prefab files in two passes. readFile() parses and bounds the
 * nesting; buildObject() then creates objects and components recursively and notes their field
 * values in pending_ and overrides_; applyFields() sets those at the end. The notes point into
 * doc_, so the document must stay unchanged until then. The first failure fills error_ and
 * problem_, and discard() takes out what this build has made. Finished scene objects stay staged,
 * while a finished prefab moves to the world's templates.
 */
#include "scene_builder.h"

#include <iterator>

#include "engine/content_file.h"
#include "engine/json_excerpt.h"
#include "engine/registry_codecs.h"
#include "engine/world.h"

namespace sl {

namespace {
// buildObject() refuses a key that is not in this list, so a new key needs an entry here as well
// as the code that reads it.
const char* const kObjectKeys[] = {"name",     "tag",      "layer",    "active",
                                   "position", "rotation", "scale",    "components",
                                   "children", "prefab",   "overrides"};

bool knownObjectKey(const std::string& k) {
  for (const char* o : kObjectKeys)
    if (k == o) return true;
  return false;
}

/// Text from the file (a name, key or path) as a message repeats it: quoted, cut, one line.
std::string inQuotes(std::string_view text) {
  std::string out = "\"";
  out += printableLine(excerpt(text));
  out += '"';
  return out;
}

/// Levels of the tree under and including `root`, counted without recursion.
int treeHeight(const GameObject& root) {
  int height = 0;
  // Each entry carries its own level, starting at 1: a root with one child has height 2.
  std::vector<std::pair<const GameObject*, int>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [g, level] = stack.back();
    stack.pop_back();
    height = std::max(height, level);
    for (std::size_t i = 0; i < g->childCount(); ++i) stack.push_back({g->child(i), level + 1});
  }
  return height;
}

std::string tooDeepObjects() {
  return "objects nest deeper than " + std::to_string(ContentLimits::objectDepth) + " levels";
}
}  // namespace

SceneBuilder::SceneBuilder(World& w, std::string file) : world_(w), file_(std::move(file)) {}

SceneBuilder::~SceneBuilder() = default;

const TypeRegistry* SceneBuilder::registry() const {
  return &world_.registry();
}

bool SceneBuilder::fail(ContentProblemKind kind, const std::string& where, const std::string& what,
                        const std::string& field) {
  // The first problem is kept and later calls change nothing, so callers further up can report
  // again without hiding the cause. The result is false in either case, which lets a caller return
  // it directly.
  if (error_.empty()) {
    error_ = printableLine(excerpt(file_)) + (where.empty() ? "" : ": object " + inQuotes(where)) +
             ": " + what;
    // Cut like the line: content may name things at any length.
    problem_ = {kind, excerpt(file_), excerpt(where), excerpt(field), what};
  }
  return false;
}

bool SceneBuilder::readFile(nlohmann::json& out) {
  std::string text, error;
  if (!readRegularFile(world_.contentDir() / file_, text, error))
    return fail(ContentProblemKind::File, "", printableLine(excerpt(error)));
  // The parser itself keeps its nesting on the heap; what reads the document afterwards
  // (the builder, the field codecs, copies of values) recurses, so depth is bounded first.
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return fail(ContentProblemKind::Syntax, "",
                "not valid JSON: " + printableLine(excerpt(e.what())));
  }
  return checkDepth(out);
}

bool SceneBuilder::checkDepth(const nlohmann::json& doc) {
  using Json = nlohmann::json;
  // The open containers from the document down, each past the element being looked into.
  struct Frame {
    const Json* node;
    Json::const_iterator next;
  };
  // A plain value has no nesting to measure; its wrong shape is reported by the checks that
  // follow.
  if (!doc.is_structured()) return true;
  // The number of open frames is the current depth, with the document itself as level 1.
  std::vector<Frame> stack{{&doc, doc.cbegin()}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.node->cend()) {
      stack.pop_back();
      continue;
    }
    // Step past the child before pushing: push_back can move the frames and leave f dangling,
    // while child lives in the document.
    const Json& child = *f.next++;
    if (!child.is_structured()) continue;
    // Leaves the loop with the path to the deep value still on the stack. With a limit of 3,
    // [[[]]] passes, and [[[[]]]] stops here with three frames open when the fourth array is met.
    if (stack.size() >= static_cast<std::size_t>(ContentLimits::jsonDepth)) break;
    stack.push_back({&child, child.cbegin()});
  }
  // An emptied stack means that the whole document was walked within the limit.
  if (stack.empty()) return true;

  // Name the object, component and field the deep value sits in, as other messages do.
  enum class Part { Scene, Objects, Object, Components, Component, Value };
  // Names have not been checked at this point, so a missing or non-string one reads as empty.
  auto nameOf = [](const Json& j) {
    return j.is_object() && j.contains("name") && j["name"].is_string()
               ? j["name"].get<std::string>()
               : std::string();
  };
  // A prefab document is itself an object, whereas a scene wraps its objects in a list.
  Part part = prefabMode_ ? Part::Object : Part::Scene;
  std::string where = prefabMode_ ? nameOf(doc) : std::string();
  std::string component, field;
  for (const Frame& f : stack) {
    // Each open frame has stepped past the element it went into, so the one before next is that
    // element.
    const Json::const_iterator at = std::prev(f.next);
    const std::string key = f.node->is_object() ? at.key() : std::string();
    // Follows the layout one frame at a time. In a scene, the key "objects" leads to a list, its
    // element to an object whose name joins the path, "components" to a second list, its element
    // to a component, and the next key is the field. "children" leads back to a list of objects.
    // Once inside a value, deeper frames add nothing.
    switch (part) {
      case Part::Scene:
        part = key == "objects" ? Part::Objects : Part::Value;
        break;
      case Part::Objects:
        part = Part::Object;
        where += (where.empty() ? "" : "/") + nameOf(*at);
        break;
      case Part::Object:
        part = key == "children"     ? Part::Objects
               : key == "components" ? Part::Components
                                     : Part::Value;
        if (part == Part::Value) field = key;
        break;
      case Part::Components:
        part = Part::Component;
        if (at->is_object() && at->contains("type") && (*at)["type"].is_string())
          component = (*at)["type"].get<std::string>();
        break;
      case Part::Component:
        part = Part::Value;
        field = key;
        break;
      case Part::Value:
        break;
    }
  }
  std::string in = component.empty() ? "" : "component " + printableLine(excerpt(component)) + ", ";
  if (!field.empty()) in += "field " + inQuotes(field) + ": ";
  return fail(ContentProblemKind::Syntax, where,
              in + "nested deeper than " + std::to_string(ContentLimits::jsonDepth) + " levels",
              field);
}

// Called after fail() and just when that call recorded the first error. It replaces the record
// alone; error_ keeps this file's line with the inner reason in it.
void SceneBuilder::blameInside(const ContentProblem& inner) {
  // The record names the place to fix: inside the prefab, unless what names it is at fault (a
  // missing file, a cycle or too long a chain of prefabs).
  const bool naming = inner.kind == ContentProblemKind::File ||
                      (inner.kind == ContentProblemKind::Prefab && inner.object.empty());
  if (!naming) problem_ = inner;
}

void SceneBuilder::discard() {
  // Staged objects of this build only; they never woke, so no hooks run.
  auto& staged = prefabMode_ ? world_.templates_ : world_.staged_;
  std::erase_if(staged, [&](std::unique_ptr<GameObject>& o) {
    // The world's list can hold objects from other builds, which must stay.
    if (std::find(built_.begin(), built_.end(), o.get()) == built_.end()) return false;
    // Handles are released while the object still exists; it is destroyed after the predicate
    // returns true.
    world_.releaseHandles(*o);
    return true;
  });
  // Both lists would otherwise point at destroyed objects.
  built_.clear();
  roots_.clear();
}

bool SceneBuilder::buildScene() {
  // A malformed document must not escape as an exception: report it like any content error.
  try {
    return buildSceneUnchecked();
  } catch (const std::exception& e) {
    // The objects go first, then the report; an error already recorded keeps its place.
    discard();
    return fail(ContentProblemKind::Structure, "",
                "unusable content: " + printableLine(excerpt(e.what())));
  }
}

bool SceneBuilder::buildSceneUnchecked() {
  if (!readFile(doc_)) return false;
  if (!doc_.is_object() || !doc_.contains("objects") || !doc_["objects"].is_array())
    return fail(ContentProblemKind::Structure, "", "a scene file is {\"objects\": [...]}",
                "objects");
  // A misspelt key is reported instead of being passed over. "name" is accepted here but not used.
  for (auto& [k, v] : doc_.items())
    if (k != "objects" && k != "name")
      return fail(ContentProblemKind::Structure, "", "unknown key " + inQuotes(k), k);
  for (const auto& j : doc_["objects"]) {
    GameObject* o = buildObject(j, nullptr, "", 1);
    if (!o) {
      discard();
      return false;
    }
    // resolveObject() searches roots_, so every root must be in it before applyFields() starts.
    roots_.push_back(o);
  }
  if (!applyFields()) {
    discard();
    return false;
  }
  return true;
}

GameObject* SceneBuilder::buildPrefab() {
  try {
    return buildPrefabUnchecked();
  } catch (const std::exception& e) {
    // While prefabMode_ is set, discard() looks among the templates. The objects under
    // construction are in staging, so the mode is cleared first.
    prefabMode_ = false;
    discard();
    fail(ContentProblemKind::Structure, "",
         "unusable content: " + printableLine(excerpt(e.what())));
    return nullptr;
  }
}

GameObject* SceneBuilder::buildPrefabUnchecked() {
  // Set before reading, because checkDepth() uses it to tell which kind of document it names
  // places in.
  prefabMode_ = true;
  if (!readFile(doc_)) return nullptr;
  GameObject* root = buildObject(doc_, nullptr, "", 1);
  // Listed before the fields are applied, so that paths inside the prefab resolve from its own
  // root.
  if (root) roots_.push_back(root);
  if (!root || !applyFields()) {
    // Objects built so far sit in staging; take them out as well.
    prefabMode_ = false;
    discard();
    return nullptr;
  }
  // Templates never run: mark the tree and move it out of staging.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->isTemplate_ = true;
    g->staged_ = false;
    g->activeInHierarchy_ = false;
    world_.activeChanged();
    // Ownership moves one object at a time, since children_ holds plain pointers. The object stays
    // alive in templates_, so its children can be read afterwards.
    world_.templates_.push_back(world_.takeStaged(g));
    for (GameObject* ch : g->children_) stack.push_back(ch);
  }
  return root;
}

// Makes one object and, through recursion, those under it. Its own values are set at once,
// component fields and overrides are noted for later, and children come last. Null means that
// fail() was called; what was made up to then stays in built_ for the caller to discard.
// parentPath serves the messages alone.
GameObject* SceneBuilder::buildObject(const nlohmann::json& j, GameObject* parent,
                                      const std::string& parentPath, int depth) {
  // Bounds this recursion and every walk of the object tree after it.
  if (depth > ContentLimits::objectDepth) {
    fail(ContentProblemKind::Syntax, parentPath, tooDeepObjects());
    return nullptr;
  }
  if (!j.is_object()) {
    fail(ContentProblemKind::Structure, parentPath,
         "an object entry must be a JSON object, got " + jsonExcerpt(j));
    return nullptr;
  }
  // A name may be left out only for a prefab instance, and must be a string when given: {"prefab":
  // "a.json"} passes, while {} and {"name": 3, "prefab": "a.json"} are refused.
  if (j.contains("name") ? !j["name"].is_string() : !j.contains("prefab")) {
    fail(ContentProblemKind::Structure, parentPath,
         "an object needs a \"name\" string, got " +
             (j.contains("name") ? jsonExcerpt(j["name"]) : std::string("none")),
         "name");
    return nullptr;
  }
  std::string name = j.contains("name") ? j["name"].get<std::string>() : std::string();
  for (auto& [k, v] : j.items())
    if (!knownObjectKey(k)) {
      fail(ContentProblemKind::Structure, parentPath.empty() ? name : parentPath + "/" + name,
           "unknown key " + inQuotes(k), k);
      return nullptr;
    }

  GameObject* o = nullptr;
  if (j.contains("prefab")) {
    if (!j["prefab"].is_string()) {
      fail(ContentProblemKind::Structure, parentPath, "\"prefab\" must be a file path string",
           "prefab");
      return nullptr;
    }
    // A failing prefab's reason becomes part of this file's one line.
    std::string error;
    ContentProblem inner;
    GameObject* tmpl = world_.loadPrefab(j["prefab"].get<std::string>(), error, inner);
    if (!tmpl) {
      // Taken before fail(), which fills error_; afterwards a first error could not be told from a
      // later one.
      const bool first = error_.empty();
      fail(ContentProblemKind::Prefab, parentPath.empty() ? name : parentPath + "/" + name,
           "prefab " + jsonExcerpt(j["prefab"]) + ": " + error, "prefab");
      if (first) blameInside(inner);
      return nullptr;
    }
    // The instance's root takes up level depth itself, hence the -1: a tree of height 3 placed at
    // depth 5 reaches 5 + 3 - 1 = 7.
    if (depth + treeHeight(*tmpl) - 1 > ContentLimits::objectDepth) {
      fail(ContentProblemKind::Prefab, parentPath.empty() ? name : parentPath + "/" + name,
           "prefab " + jsonExcerpt(j["prefab"]) + " placed " + std::to_string(depth) +
               " deep: " + tooDeepObjects());
      return nullptr;
    }
    o = world_.copyTree(*tmpl, parent);
    // Every copied object goes into built_, not just the root, because discard() tests each object
    // on its own.
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      built_.push_back(g);
      for (GameObject* ch : g->children_) stack.push_back(ch);
    }
    // An entry without a name keeps the one from the prefab.
    if (!name.empty()) o->name_ = name;
  } else {
    o = world_.newObject(name, true);
    built_.push_back(o);
    if (parent) {
      // Linked directly and not through setParent(): the local pose is read from the file below,
      // so there is no world pose to keep and no hook to run.
      o->parent_ = parent;
      parent->children_.push_back(o);
    }
  }
  // Uses the object's final name, which for an unnamed instance comes from the prefab.
  std::string where = parentPath.empty() ? o->name_ : parentPath + "/" + o->name_;

  // A key that is absent leaves the value of the new object or the copied prefab. In the error
  // returns, the comma drops fail()'s false and gives null.
  if (j.contains("tag")) {
    if (!j["tag"].is_string())
      return fail(ContentProblemKind::Structure, where, "\"tag\" must be a string", "tag"), nullptr;
    // Written without setTag(), as a staged object is not in the world's tag lists.
    o->tag_ = world_.tagId(j["tag"].get<std::string>());
  }
  if (j.contains("layer")) {
    int layer = 0;
    // The codec is given no resolver, since a number cannot hold a reference.
    std::string e = FieldCodec<int>::read(layer, j["layer"], nullptr);
    if (!e.empty() || layer < 0 || layer > 31)
      return fail(ContentProblemKind::Structure, where, "\"layer\" must be an integer 0 to 31",
                  "layer"),
             nullptr;
    o->layer_ = layer;
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean())
      return fail(ContentProblemKind::Structure, where, "\"active\" must be true or false",
                  "active"),
             nullptr;
    o->activeSelf_ = j["active"].get<bool>();
  }
  if (j.contains("position")) {
    std::string e = FieldCodec<Vec3>::read(o->localPos_, j["position"], nullptr);
    if (!e.empty())
      return fail(ContentProblemKind::Value, where, "position: " + e, "position"), nullptr;
  }
  if (j.contains("rotation")) {
    std::string e = FieldCodec<Quat>::read(o->localRot_, j["rotation"], nullptr);
    if (!e.empty())
      return fail(ContentProblemKind::Value, where, "rotation: " + e, "rotation"), nullptr;
  }
  if (j.contains("scale")) {
    std::string e = FieldCodec<Vec3>::read(o->localScale_, j["scale"], nullptr);
    if (!e.empty()) return fail(ContentProblemKind::Value, where, "scale: " + e, "scale"), nullptr;
  }
  // The three reads above write local values directly, so cached poses must be dropped; one call
  // covers them all.
  o->touchTree();
  if (j.contains("components") && !buildComponents(*o, j["components"], where)) return nullptr;
  if (j.contains("overrides")) {
    if (!j.contains("prefab"))
      return fail(ContentProblemKind::Structure, where, "\"overrides\" belong to prefab instances",
                  "overrides"),
             nullptr;
    if (!j["overrides"].is_array())
      return fail(ContentProblemKind::Structure, where, "\"overrides\" must be a list",
                  "overrides"),
             nullptr;
    // Noted and not applied, because an override may refer to objects that come later in the file.
    // The pointer leads into doc_.
    overrides_.push_back({o, &j["overrides"]});
  }
  if (j.contains("children")) {
    if (!j["children"].is_array())
      return fail(ContentProblemKind::Structure, where, "\"children\" must be a list", "children"),
             nullptr;
    for (const auto& ch : j["children"])
      if (!buildObject(ch, o, where, depth + 1)) return nullptr;
  }
  return o;
}

bool SceneBuilder::buildComponents(GameObject& o, const nlohmann::json& list,
                                   const std::string& where) {
  if (!list.is_array())
    return fail(ContentProblemKind::Structure, where, "\"components\" must be a list",
                "components");
  for (const auto& cj : list) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      return fail(ContentProblemKind::Structure, where,
                  "a component entry needs a \"type\" string, got " + jsonExcerpt(cj), "type");
    std::string type = cj["type"].get<std::string>();
    const TypeInfo* t = world_.registry().find(type);
    if (!t)
      return fail(ContentProblemKind::UnknownType, where,
                  "unknown component type " + inQuotes(type), "type");
    // Such a component is created along with its host, whose own fields forward to it, so listing
    // it separately is refused.
    if (t->companionOf)
      return fail(ContentProblemKind::UnknownType, where,
                  type + " comes with " + t->companionOf->name + ": list " + t->companionOf->name +
                      " and set the fields there");
    // The host is created before its companions and so gets the lower seq_. Its fields wait,
    // together with the path that messages will show.
    pending_.push_back({&newComponent(o, *t), &cj, where});
    // A companion may already be there, for example from an earlier host in the list or from the
    // prefab copy, and is then reused.
    for (const TypeInfo* ct : t->companions)
      if (!o.getComponent(*ct)) newComponent(o, *ct);
  }
  return true;
}

// Does the same wiring as GameObject::addComponent() but does not call componentAdded(): the
// object is staged and its fields are not set yet. Companions are left to the caller.
Component& SceneBuilder::newComponent(GameObject& o, const TypeInfo& t) {
  std::unique_ptr<Component> c = t.create();
  Component& ref = *c;
  c->object_ = &o;
  c->type_ = &t;
  c->seq_ = world_.nextSeq_++;
  world_.handles_.add(*c);
  o.components_.push_back(std::move(c));
  return ref;
}

bool SceneBuilder::applyFields() {
  // Fields are set once every object exists, so references may point anywhere in the file.
  auto apply = [&](Component* c, const nlohmann::json& cj, const std::string& where) {
    const TypeInfo& t = c->type();
    for (auto& [k, v] : cj.items()) {
      if (k == "type") continue;
      // "enabled" belongs to the component itself and is not among its type's fields, so it is
      // handled before the lookup.
      if (k == "enabled") {
        if (!v.is_boolean())
          return fail(ContentProblemKind::Value, where,
                      t.name + ": \"enabled\" must be true or false", k);
        c->enabled_ = v.get<bool>();
        continue;
      }
      const FieldInfo* f = t.field(k);
      if (!f)
        return fail(ContentProblemKind::Field, where,
                    "component " + t.name + " has no field " + inQuotes(k), k);
      if (f->isStatic)
        return fail(ContentProblemKind::Field, where,
                    t.name + "." + k + " is a static and is not set from scene files", k);
      if (f->state)
        return fail(ContentProblemKind::Field, where,
                    t.name + "." + k +
                        " is run-time state that the game sets while it runs; scene files "
                        "set configuration only (remove the field from the file)",
                    k);
      // f->set() may call back into resolveObject(), which sets this flag when a prefab fails to
      // load. Without the reset, a failure from an earlier field could be blamed for this one.
      refFailed_ = false;
      std::string e = f->set(c, v, this);
      if (!e.empty() && refFailed_) {
        // Read before fail() for the same reason as in buildObject(): the inner record may replace
        // this one just when it is the first error.
        const bool first = error_.empty();
        fail(ContentProblemKind::Value, where,
             "component " + t.name + ", field \"" + k + "\": " + e, k);
        if (first) blameInside(refProblem_);
        return false;
      }
      if (!e.empty())
        return fail(ContentProblemKind::Value, where,
                    "component " + t.name + ", field \"" + k + "\": " + e, k);
    }
    return true;
  };
  // Fields of listed components go first and overrides second, so where both set the same field
  // the override's value stays.
  for (const PendingFields& p : pending_)
    if (!apply(p.component, *p.fields, p.where)) return false;
  for (auto& [o, list] : overrides_) {
    for (const auto& ov : *list) {
      std::string where = o->path();
      if (!ov.is_object() || !ov.contains("type") || !ov["type"].is_string())
        return fail(ContentProblemKind::Structure, where,
                    "an override needs a \"type\" string and optionally a \"path\"", "overrides");
      GameObject* target = o;
      if (ov.contains("path")) {
        if (!ov["path"].is_string())
          return fail(ContentProblemKind::Structure, where, "override \"path\" must be a string",
                      "path");
        std::string path = ov["path"].get<std::string>();
        // An absent or empty path means the instance's root; otherwise the path is followed from
        // there, without the root's own name.
        if (!path.empty()) target = o->find(path);
        if (!target)
          return fail(ContentProblemKind::Value, where,
                      "override path " + inQuotes(path) + " names no child", "path");
      }
      const TypeInfo* t = world_.registry().find(ov["type"].get<std::string>());
      // A type that is not registered and a component that the object lacks end in the same
      // message.
      Component* c = t ? target->getComponent(*t) : nullptr;
      if (!c)
        return fail(ContentProblemKind::UnknownType, target->path(),
                    "override names component " + jsonExcerpt(ov["type"]) +
                        ", which the prefab object does not have");
      // Works on a copy, because apply() takes every key besides "type" and "enabled" for a field
      // and would refuse "path".
      nlohmann::json fields = ov;
      fields.erase("path");
      if (!apply(c, fields, target->path())) return false;
    }
  }
  return true;
}

// Field setters reach this through the resolver that applyFields() passes to them. Paths are
// matched within this build, starting at a root's name. On failure it returns null and leaves the
// reason in error.
GameObject* SceneBuilder::resolveObject(const nlohmann::json& value, std::string& error) const {
  std::string path;
  if (value.is_string()) {
    path = value.get<std::string>();
  } else if (value.is_object() && value.contains("object") && value["object"].is_string()) {
    path = value["object"].get<std::string>();
  } else if (value.is_object() && value.contains("prefab") && value["prefab"].is_string()) {
    std::string why;
    // Gives the prefab's template itself, not a copy of it. refProblem_ and refFailed_ carry the
    // cause back to applyFields(), as the setter returns no more than a string.
    GameObject* t = world_.loadPrefab(value["prefab"].get<std::string>(), why, refProblem_);
    if (!t) error = "prefab " + jsonExcerpt(value["prefab"]) + ": " + why;
    refFailed_ = !t;
    return t;
  } else {
    error = "a reference is a path string, {\"object\": path} or {\"prefab\": file}, got " +
            jsonExcerpt(value);
    return nullptr;
  }
  std::size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (GameObject* r : roots_) {
    // Roots may share a name, so the search goes on when one lacks the rest of the path: for
    // "Hud/Score", a first Hud without a Score is passed over for the next.
    if (r->name() != first) continue;
    // Without a slash, the path names the root itself and the first match is taken.
    if (slash == std::string::npos) return r;
    if (GameObject* g = r->find(std::string_view(path).substr(slash + 1))) return g;
  }
  error = "no object at path " + inQuotes(path) + " in this file";
  return nullptr;
}

}  // namespace sl
