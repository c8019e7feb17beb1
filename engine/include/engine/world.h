#pragma once
/// The world: the live scene objects, the frame loop, time, scenes and the build list.
/// The order of the phases of a frame is written once, in world_frame.cpp.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content_problem.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scheduler.h"
#include "engine/signal.h"
#include "engine/time.h"

namespace sl {

class Collider;

/// One entry of the build list.
struct SceneEntry {
  std::string name;
  std::string file;  ///< relative to the content folder
};

/// How far scene and prefab files may nest. Deeper content is refused like any bad content,
/// before anything walks it recursively.
struct ContentLimits {
  /// Objects below and including a scene root, counted through prefab instances.
  static constexpr int objectDepth = 64;
  /// JSON arrays and objects inside one another in one file.
  static constexpr int jsonDepth = 256;
  /// Prefab files that load while building one another (a file that reaches itself is a cycle).
  static constexpr int prefabNesting = 16;
};

/// The phases of one frame, in the order World::step runs them (world_frame.cpp). A fixed
/// step's two phases come once per step, none in a frame too short for a step.
enum class FramePhase : std::uint8_t {
  LoadBetweenFrames,  ///< a load asked for between frames takes effect (if one is pending)
  Time,
  FixedUpdates,
  FixedSystems,  ///< physics and its trigger contacts
  Starts,
  DeferredEmissions,  ///< signals queued with emitDeferred by earlier frames are heard
  Updates,
  AfterUpdate,  ///< systems that follow transforms
  DelayedCalls,
  Sequences,
  LateUpdates,
  Destruction,
  LoadDuringFrame,  ///< a load asked for during the frame takes effect (if one is pending)
};

/// The phase's name as messages spell it ("FixedUpdates").
const char* framePhaseName(FramePhase p);

/// Hears each phase of a frame as it begins (tests pin the order with it). Called on the hot
/// path: it must not allocate or look anything up.
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  virtual void enterPhase(FramePhase p) = 0;
};

/// A part of the engine that runs inside the fixed step (physics) or needs to hear of objects.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  /// One fixed step of `dt` game seconds, after the fixed updates.
  virtual void fixedStep(float /*dt*/) {}
  /// After the updates, before late updates: keep derived state in step with transforms.
  virtual void afterUpdate() {}
};

class World {
 public:
  World(TypeRegistry& registry, Log& log, std::filesystem::path contentDir);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  TypeRegistry& registry() const { return registry_; }
  Log& log() const { return log_; }
  Random& random() { return random_; }
  /// The player's input for this frame; fronts write it before step().
  InputState& input() { return input_; }
  Scheduler& scheduler() { return scheduler_; }
  /// Where signals' deferred emissions wait for their phase of the frame.
  DeferredEmissions& deferredEmissions() { return deferred_; }
  HandleTable& handles() { return handles_; }
  const std::filesystem::path& contentDir() const { return contentDir_; }

  // Time.
  const Time& time() const { return time_; }
  /// 0 to kMaxTimeScale; anything else is refused with a log line.
  bool setTimeScale(float s);
  void setFixedDeltaTime(float dt);

  // Frames.
  /// Runs one frame of `realDt` seconds of real time; game time advances by that times the
  /// time scale.
  void step(double realDt);
  /// True while a frame runs.
  bool inFrame() const { return inFrame_; }
  /// Tells `o` of every phase of every frame from now on; null stops it. Costs one test of a
  /// pointer per phase while unset.
  void setFrameObserver(FrameObserver* o) { frameObserver_ = o; }

  // Scenes.
  /// Reads the build list (content/build.json unless a path is given). False when unusable.
  bool loadBuildList(const std::filesystem::path& file = {});
  void setBuildList(std::vector<SceneEntry> scenes) { build_ = std::move(scenes); }
  const std::vector<SceneEntry>& buildList() const { return build_; }
  /// Builds the scene at `index` now and makes it active after the current frame (at once when
  /// no frame runs: at the start of the next one). A scene that fails to build writes one log
  /// line, returns false and leaves the running scene as it was.
  bool loadScene(int index);
  bool loadScene(std::string_view name);
  /// Build position of a scene name, or -1.
  int sceneIndex(std::string_view name) const;
  /// Build position and name of the active scene (-1 and empty before the first load).
  int activeSceneIndex() const { return activeScene_; }
  const std::string& activeSceneName() const { return activeSceneName_; }
  bool loadPending() const { return pendingScene_ >= 0; }
  /// Scene loads completed since start.
  uint64_t loadsCompleted() const { return loadsCompleted_; }
  /// Fired right before a scene's objects are torn down for a new one (the application commits
  /// the store there).
  Signal<void(), World> sceneUnloading;

  // Content problems.
  /// Writes `line` to the log at `level`, the line people and scripts read, and keeps `p`,
  /// the record tests and tools read.
  void reportContentProblem(ContentProblem p, std::string_view line,
                            LogLevel level = LogLevel::Warning);
  /// The newest content problems since start, oldest first.
  const ContentProblems& contentProblems() const { return contentProblems_; }
  /// File of the active scene (relative to the content folder), or empty before the first load.
  const std::string& activeSceneFile() const { return activeSceneFile_; }

  // Objects.
  /// A new active empty object in the active scene (a root unless `parent`).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// A copy of `original` (a prefab template or an object of the scene) at a world pose.
  /// References inside the copied tree point into the copy.
  GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& original);
  /// The template of a prefab file (relative to the content folder), loaded on first use. One
  /// that cannot be built writes one log line and returns null.
  GameObject* prefab(std::string_view file);
  /// Destroys at the end of the frame.
  void destroy(GameObject& o);
  void destroy(Component& c);
  /// Keeps a root object (and its subtree) alive across scene loads.
  void dontDestroyOnLoad(GameObject& o);

  /// An active object by name, or by a path of names from a scene root ("A/B").
  GameObject* find(std::string_view nameOrPath) const;
  /// An object by its path from a scene root, active or not.
  GameObject* findByPath(std::string_view path) const;
  /// Fills `out` with every active object tagged `tag`, in creation order. Reuses its storage.
  void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  void findAllWithTag(int tagId, std::vector<GameObject*>& out) const;
  /// Id of a tag text (registered on first use).
  int tagId(std::string_view tag);
  int findTagId(std::string_view tag) const;
  const std::string& tagName(int id) const { return tags_[static_cast<std::size_t>(id)]; }
  /// The scene roots and surviving roots, in creation order.
  void roots(std::vector<GameObject*>& out) const;
  /// Every live object in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  /// The first live component of type T (active objects only unless asked).
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  /// Every live component of registered type `t`.
  void findComponents(const TypeInfo& t, std::vector<Component*>& out,
                      bool includeInactive = true) const;
  /// The active object tagged "MainCamera" that has an enabled camera, or null.
  GameObject* mainCamera() const;

  // Operations by name.
  /// Calls `op` on `c` now. Unknown names and wrong arguments write a log line.
  bool call(Component& c, std::string_view op, const Arg& arg = {});
  /// Sends `op` to every component of an active object that has it; a log line when none has.
  bool sendMessage(GameObject& o, std::string_view op, const Arg& arg = {});
  /// Delivers a trigger contact to the components of `o`.
  void triggerEnter(GameObject& o, Collider& other);

  /// Makes `s` the world's service of type T (store, device, physics, ads...); null removes it.
  /// The owner keeps `s` alive for as long as the world may hand it out.
  template <class T>
  void setService(T* s) {
    const std::size_t id = serviceId<T>();
    if (id >= services_.size()) services_.resize(id + 1, nullptr);
    services_[id] = s;
  }
  /// The service of type T, or null when the application runs without one.
  template <class T>
  T* service() const {
    // A slot per service type, numbered on first use: asked every frame, so no search.
    const std::size_t id = serviceId<T>();
    return id < services_.size() ? static_cast<T*>(services_[id]) : nullptr;
  }

  /// Hands over the objects whose world pose may have changed since the last call, each once,
  /// among those that watch their pose (GameObject::watchPose); `out` is reused. A listed
  /// object destroyed since reads empty.
  void takeMoved(std::vector<Ref<GameObject>>& out) {
    out.clear();
    out.swap(moved_);
    ++poseEpoch_;
  }

  void addSystem(WorldSystem* s) { systems_.push_back(s); }
  void removeSystem(WorldSystem* s);

  /// Live component counts per pass, for tests and benchmarks.
  std::size_t updatingComponents() const { return updaters_.live; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneBuilder;

  struct PassList {
    std::vector<Component*> items;
    std::vector<Component*> adds;
    std::size_t live = 0;
    bool holes = false;
    bool iterating = false;
    void add(Component* c);
    void remove(Component* c);
    void settle();
  };

  static bool runsBefore(const Component* a, const Component* b);
  /// The next free service slot number, shared by every world.
  static std::size_t nextServiceId();
  template <class T>
  static std::size_t serviceId() {
    static const std::size_t id = nextServiceId();
    return id;
  }
  GameObject* newObject(std::string name, bool staged);
  void adopt(std::unique_ptr<GameObject> o);
  void onActivated(GameObject& root);
  void onDeactivated(GameObject& root);
  void wake(std::vector<Component*>& comps);
  void goLive(Component& c);
  void goDead(Component& c);
  void componentAdded(Component& c);
  void setComponentEnabled(Component& c, bool e);
  void destroyNow(GameObject& o);
  void destroyComponentNow(Component& c);
  void unlink(GameObject& o);
  void applyPendingLoad();
  void endOfFrame();
  void runStarts();
  void runPass(PassList& list, void (Component::*hook)());
  void fixedUpdates();
  void enterPhase(FramePhase p) {
    if (frameObserver_) frameObserver_->enterPhase(p);
  }
  void registerTag(GameObject& o);
  void unregisterTag(GameObject& o);
  /// Something's activation or tag changed: the lists of active tagged objects are made again
  /// when next asked for.
  void activeChanged() { ++activeVersion_; }
  GameObject* cloneTree(const GameObject& src, GameObject* parent,
                        std::unordered_map<const Handled*, Handled*>& map);
  /// A staged copy of `src` whose references inside the copied tree point into the copy.
  GameObject* copyTree(const GameObject& src, GameObject* parent);
  /// Empties the handle slots of a staged or dying object and its components; runs no hooks.
  void releaseHandles(GameObject& o);
  void collect(GameObject& o, std::vector<Component*>& out, bool activeOnly);
  std::unique_ptr<GameObject> takeStaged(GameObject* o);
  /// prefab() for the scene builder: the reason goes to `error` for its own line and to
  /// `problem`, not to the log.
  GameObject* loadPrefab(std::string_view file, std::string& error, ContentProblem& problem);

  TypeRegistry& registry_;
  Log& log_;
  std::filesystem::path contentDir_;
  HandleTable handles_;
  Time time_;
  Random random_;
  InputState input_;
  Scheduler scheduler_;
  DeferredEmissions deferred_{time_};
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  FrameObserver* frameObserver_ = nullptr;
  uint64_t nextSeq_ = 1;

  ContentProblems contentProblems_;
  std::vector<SceneEntry> build_;
  int activeScene_ = -1;
  std::string activeSceneName_;
  std::string activeSceneFile_;
  int pendingScene_ = -1;
  uint64_t loadsCompleted_ = 0;
  std::vector<std::unique_ptr<GameObject>> staged_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::unordered_map<std::string, GameObject*> prefabs_;
  /// Prefab files being built, outermost first (normalised paths), to refuse cycles.
  std::vector<std::string> prefabsBuilding_;
  std::vector<std::string> tags_;
  std::vector<std::vector<GameObject*>> tagged_;
  mutable int mainCameraTag_ = -1;  ///< id of "MainCamera" once registered
  /// The active objects of each tag, in the order of tagged_, as of activeVersion_: asked for
  /// every frame, while activations change rarely.
  struct ActiveTagged {
    std::vector<GameObject*> objects;
    uint64_t version = ~uint64_t{0};
  };
  mutable std::vector<ActiveTagged> activeTagged_;
  uint64_t activeVersion_ = 0;

  PassList updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> startBatch_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<WorldSystem*> systems_;
  /// Watched objects moved since the last takeMoved, and the epoch that marks them.
  std::vector<Ref<GameObject>> moved_;
  uint32_t poseEpoch_ = 1;
  /// Indexed by serviceId<T>(); null where a world has no service of that type.
  std::vector<void*> services_;
};

template <class T>
T& GameObject::addComponent() {
  const TypeInfo* t = world_->registry().template of<T>();
  assert(t && "addComponent of a type that was never registered");
  return static_cast<T&>(addComponent(*t));
}

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
  for (auto& o : objects_) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
void World::findObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  for (auto& o : objects_) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

}  // namespace sl
