// requires: sl_game
// Mission frames as the game runs them, through the real application (registry, modules, hook
// reactions, store). The reference mission is generated here with a fixed composition so that
// its figure stays comparable from run to run: 20 mission groups of 5 + (k mod 11) idle soldiers
// (191), group 10 shown, 150 static props, the player rig, the mission controller and one weapon
// ray per physics step. The fighting mission is the shipped episode-1 scene at mission 19 with
// its soldiers hunting an invulnerable player. Both report time and heap allocations per
// steady-state frame (operator new and the physics library's own allocator).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "engine/object.h"
#include "engine/world.h"
#include "level/game_manager.h"
#include "level/mission_table.h"
#include "physics/physics.h"
#include "player/player_character.h"
#include "progress/saved_keys.h"
#include "progress/shared_statics.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_types.h"
#include "support/alloc_counter.h"
#include "support/bullet_alloc_counter.h"

namespace sl {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kGroups = 20;
constexpr int kShownGroup = 10;
constexpr int kProps = 150;
constexpr float kRayLength = 1000;
/// How far ahead of the muzzle the soldier the ray hits stands.
constexpr float kTargetDistance = 25;
/// Height of the torso's centre above a soldier's feet (body 0.9, torso 0.15 above it).
constexpr float kTorsoHeight = 1.05f;
constexpr const char* kMuzzlePath = "Player/CameraRoot/MainCamera/Weapons/SCARL/Flash";

int soldiersIn(int group) {
  return 5 + group % 11;
}

std::string soldierPath(int group, int index) {
  return "Missions/Mission" + std::to_string(group) + "/Soldier" + std::to_string(index);
}

/// The weapon ray of the reference work: one cast per physics step from the muzzle straight
/// ahead against the world and the hit boxes, as a gun's aim check does.
class MuzzleRay : public Component {
 public:
  Ref<GameObject> muzzle;
  /// The hit box the ray is meant to find first.
  Ref<GameObject> target;
  long long rays = 0;
  long long targetHits = 0;

  void fixedUpdate() override {
    const GameObject* m = muzzle.get();
    const PhysicsWorld* physics = PhysicsWorld::of(world());
    if (!m || !physics) return;
    RaycastQuery q;
    q.maxDistance = kRayLength;
    q.layerMask = static_cast<uint32_t>(kNotSoldierBodies);
    q.ignore = &gameObject();
    q.ignoreDescendants = true;
    RaycastHit hit;
    ++rays;
    if (physics->raycast(m->position(), m->forward(), hit, q) && hit.object == target.get())
      ++targetHits;
  }

  static void describe(TypeBuilder<MuzzleRay>& t) {
    t.field("muzzle", &MuzzleRay::muzzle).field("target", &MuzzleRay::target);
  }
};

nlohmann::json box(const std::string& name, Vec3 pos, Vec3 scale, const char* tag = nullptr) {
  nlohmann::json o = {{"name", name},
                      {"position", {pos.x, pos.y, pos.z}},
                      {"scale", {scale.x, scale.y, scale.z}},
                      {"components", nlohmann::json::array({{{"type", "BoxCollider"}}})}};
  if (tag) o["tag"] = tag;
  return o;
}

/// An enemy soldier: the body capsule in "Flesh" on the soldiers' body layer, and six box hit
/// boxes (head, torso, arms, legs) on a body part, as the soldier prefab lays them out.
nlohmann::json soldier(int index, Vec3 pos, float yaw) {
  auto hitBox = [](const char* name, Vec3 p, Vec3 s, float multiplier) {
    nlohmann::json b = box(name, p, s, "HitBox");
    b["components"].push_back({{"type", "HitBox"}, {"damageMultiplier", multiplier}});
    return b;
  };
  nlohmann::json parts = nlohmann::json::array({
      hitBox("Head", {0, 0.7f, 0}, {0.3f, 0.3f, 0.3f}, 4),
      hitBox("Torso", {0, 0.15f, 0}, {0.5f, 0.7f, 0.3f}, 1),
      hitBox("ArmLeft", {-0.35f, 0.15f, 0}, {0.15f, 0.65f, 0.15f}, 1),
      hitBox("ArmRight", {0.35f, 0.15f, 0}, {0.15f, 0.65f, 0.15f}, 1),
      hitBox("LegLeft", {-0.12f, -0.56f, 0}, {0.18f, 0.66f, 0.22f}, 1),
      hitBox("LegRight", {0.12f, -0.56f, 0}, {0.18f, 0.66f, 0.22f}, 1),
  });
  return {
      {"name", "Soldier" + std::to_string(index)},
      {"tag", "Flesh"},
      {"layer", kSoldierBodyLayer},
      {"position", {pos.x, pos.y, pos.z}},
      {"rotation", {0, yaw, 0}},
      {"components",
       {{{"type", "SoldierHealth"}, {"health", 100}, {"maxHealth", 100}},
        {{"type", "SoldierAI"}, {"sightRange", 40}, {"fieldOfView", 150}},
        {{"type", "NextEnemies"}},
        {{"type", "CapsuleCollider"},
         {"center", {0, 0.9f, 0}},
         {"radius", 0.4f},
         {"height", 1.8f}}}},
      {"children",
       {{{"name", "Body"},
         {"position", {0, 0.9f, 0}},
         {"components", {{{"type", "Animator"}, {"state", "Idle"}}}},
         {"children", parts}}}},
  };
}

/// The reference mission. Group 10 stands ahead of mission 10's player start, facing away
/// from the player so that nobody fights; the other groups wait elsewhere.
std::string referenceMissionScene() {
  std::string error;
  const auto table =
      missions::MissionTable::read(std::string(SL_CONTENT_DIR) + "/missions.json", error);
  const auto row = table.start(1, kShownGroup);
  const Vec3 start = row ? row->position : Vec3{};
  const float yaw = row ? row->yaw : 0;
  const Quat facing = Quat::euler(0, yaw, 0);
  const Vec3 ahead = facing * Vec3::forward();
  const Vec3 side = facing * Vec3::right();

  nlohmann::json objects = nlohmann::json::array();
  objects.push_back(box("Floor", {0, -0.5f, 0}, {400, 1, 400}));
  for (int i = 0; i < kProps; ++i) {
    const float x = -70 + 10 * static_cast<float>(i % 15);
    const float z = 20 + 7 * static_cast<float>(i / 15);
    objects.push_back(
        box("Prop" + std::to_string(i), {x, 1, z}, {1.5f + static_cast<float>(i % 3), 2, 1.2f}));
  }

  nlohmann::json groups = nlohmann::json::array();
  nlohmann::json levels = nlohmann::json::array();
  for (int k = 0; k < kGroups; ++k) {
    nlohmann::json soldiers = nlohmann::json::array();
    for (int i = 0; i < soldiersIn(k); ++i) {
      if (k == kShownGroup) {
        // Soldier 0 on the ray's line; the others beside it, off the line.
        const float across = static_cast<float>((i + 1) / 2) * 1.5f * (i % 2 ? 1.0f : -1.0f);
        const Vec3 p = start + ahead * kTargetDistance + side * across;
        soldiers.push_back(soldier(i, {p.x, 0, p.z}, yaw));
      } else {
        soldiers.push_back(
            soldier(i, {-95 + 10 * static_cast<float>(k), 0, 100 + 2 * static_cast<float>(i)}, 0));
      }
    }
    // As a scene is left after editing: the first group shown. The controller shows the stored
    // mission's group instead.
    groups.push_back(
        {{"name", "Mission" + std::to_string(k)}, {"active", k == 0}, {"children", soldiers}});
    levels.push_back("Missions/Mission" + std::to_string(k));
  }
  objects.push_back({{"name", "Missions"}, {"children", groups}});

  objects.push_back({{"name", "Player"},
                     {"prefab", "prefabs/player_rig.json"},
                     {"position", {start.x, start.y, start.z}},
                     {"components",
                      {{{"type", "MuzzleRay"},
                        {"muzzle", kMuzzlePath},
                        {"target", soldierPath(kShownGroup, 0) + "/Body/Torso"}}}}});

  auto label = [](const char* name) {
    return nlohmann::json{
        {"name", name},
        {"components", {{{"type", "RectLayout"}, {"size", {200, 40}}}, {{"type", "Text"}}}}};
  };
  auto control = [](const char* name) {
    return nlohmann::json{{"name", name},
                          {"components",
                           {{{"type", "RectLayout"}, {"size", {120, 60}}},
                            {{"type", "Image"}},
                            {{"type", "Button"}}}}};
  };
  objects.push_back({{"name", "Hud"},
                     {"components", {{{"type", "Canvas"}}}},
                     {"children",
                      {label("TimerBar"), label("EnemyNo"), control("Auto"), control("Manual"),
                       nlohmann::json{{"name", "HealthBar"},
                                      {"components",
                                       {{{"type", "RectLayout"}, {"size", {300, 20}}},
                                        {{"type", "Image"}, {"fillAmount", 1}}}}}}}});

  objects.push_back({{"name", "GameManager"},
                     {"components",
                      {{{"type", "game_manager"},
                        {"player", "Player"},
                        {"Auto", "Hud/Auto"},
                        {"Manual", "Hud/Manual"},
                        {"TimerBar", "Hud/TimerBar"},
                        {"enemy_no", "Hud/EnemyNo"},
                        {"health", "Hud/HealthBar"},
                        {"levels", levels},
                        // Far beyond any run's game time: the mission never times out.
                        {"Timer", 1e7}}}}});

  return nlohmann::json{{"name", "reference_mission"}, {"objects", objects}}.dump();
}

/// The application with a store of its own, holding the episode and mission to play, in a
/// folder of its own (the analytics file goes beside the store).
struct MissionApp {
  MissionApp(const char* tag, int mission) {
    bench::countPhysicsAllocations();
    folder = std::filesystem::temp_directory_path() /
             (std::string("strikeline_mission_bench_") + tag + "_" +
              std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(folder);
    AppOptions opt;
    opt.prefs = folder / "prefs.sqlite3";
    opt.logToStderr = false;
    scenePath = folder / "scene.json";
    app = std::make_unique<Application>(opt);
    app->registry().add<MuzzleRay>("MuzzleRay");
    PrefStore* store = &app->prefs();
    progress::set(store, keys::episode, 1);
    progress::set(store, keys::nextlevel_load, mission);
  }
  ~MissionApp() {
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  World& world() { return app->world(); }

  /// Writes `json` beside the store and appends it to the build list under `name`.
  void addScene(const std::string& name, const std::string& json) {
    std::ofstream(scenePath) << json;
    std::vector<SceneEntry> list = world().buildList();
    list.push_back({name, scenePath.string()});
    world().setBuildList(std::move(list));
  }
  /// The newest log line, to say why a scene did not load.
  std::string lastLogLine() const {
    return app->log().lines().empty() ? std::string("(no log line)") : app->log().lines().back();
  }

  std::filesystem::path folder;
  std::filesystem::path scenePath;
  std::unique_ptr<Application> app;
};

/// Steps the world once per iteration and reports the time and allocations of each frame.
void runFrames(benchmark::State& state, World& w) {
  std::size_t allocs = 0, physicsAllocs = 0;
  long long frames = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const std::size_t before = bench::allocationCount();
    const std::size_t physicsBefore = bench::physicsAllocationCount();
    w.step(kFrame);
    allocs += bench::allocationCount() - before;
    physicsAllocs += bench::physicsAllocationCount() - physicsBefore;
    ++frames;
  }
  const std::chrono::duration<double, std::micro> spent =
      std::chrono::steady_clock::now() - started;
  const auto per = [&](std::size_t v) {
    return benchmark::Counter(static_cast<double>(v) / static_cast<double>(frames));
  };
  state.counters["allocs_per_frame"] = per(allocs);
  state.counters["physics_allocs_per_frame"] = per(physicsAllocs);
  // Wall time of the loop, counters included: the figure to hold against the goal.
  state.counters["us_per_frame"] = spent.count() / static_cast<double>(frames);
}

void countSoldierStates(benchmark::State& state, World& w) {
  std::vector<SoldierAI*> ais;
  w.findObjectsOfType(ais);
  int idle = 0, fighting = 0, shots = 0;
  for (SoldierAI* ai : ais) {
    idle += ai->state == SoldierAI::State::Idle;
    fighting += ai->state == SoldierAI::State::Chase || ai->state == SoldierAI::State::Attack;
    shots += ai->shotsFired;
  }
  state.counters["soldiers_active"] = static_cast<double>(ais.size());
  state.counters["soldiers_idle"] = idle;
  state.counters["soldiers_fighting"] = fighting;
  state.counters["soldier_shots"] = shots;
}

void BM_ReferenceMissionFrame(benchmark::State& state) {
  MissionApp m("reference", kShownGroup);
  m.addScene("reference_mission", referenceMissionScene());
  World& w = m.world();
  if (!w.loadScene("reference_mission")) {
    state.SkipWithError(("the reference mission did not load: " + m.lastLogLine()).c_str());
    return;
  }
  w.step(kFrame);
  auto* gm = w.findObjectOfType<game_manager>();
  auto* ray = w.findObjectOfType<MuzzleRay>();
  GameObject* target = w.findByPath(soldierPath(kShownGroup, 0));
  const GameObject* muzzle = w.findByPath(kMuzzlePath);
  if (!gm || !ray || !target || !muzzle) {
    state.SkipWithError("the reference mission lacks its controller, ray, target or muzzle");
    return;
  }
  // Manual fire: the gun aims at the soldiers without shooting them, so nobody dies.
  gm->AutoFire();
  for (int i = 0; i < 60; ++i) w.step(kFrame);
  // The rig has settled: the target's torso goes onto the muzzle's line.
  const Vec3 onLine = muzzle->position() + muzzle->forward() * kTargetDistance;
  target->setPosition({onLine.x, onLine.y - kTorsoHeight, onLine.z});
  // Warm up: the soldiers' looks, the labels and the physics reach their steady state.
  for (int i = 0; i < 600; ++i) w.step(kFrame);
  const long long raysBefore = ray->rays, hitsBefore = ray->targetHits;

  runFrames(state, w);

  const long long rays = ray->rays - raysBefore;
  state.counters["rays_per_frame"] =
      benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kAvgIterations);
  state.counters["torso_hit_share"] =
      rays > 0 ? static_cast<double>(ray->targetHits - hitsBefore) / static_cast<double>(rays) : 0;
  state.counters["flesh_listed"] = static_cast<double>(gm->enemy.size());
  int shown = -1, groupsShown = 0;
  for (std::size_t k = 0; k < gm->levels.size(); ++k)
    if (const GameObject* g = gm->levels[k].get(); g && g->activeSelf()) {
      shown = static_cast<int>(k);
      ++groupsShown;
    }
  state.counters["shown_group"] = groupsShown == 1 ? shown : -1;
  state.counters["mission_failed"] = gm->failShown;
  if (const PhysicsWorld* physics = PhysicsWorld::of(w))
    state.counters["colliders"] = static_cast<double>(physics->colliderCount());
  countSoldierStates(state, w);
  if (ray->targetHits == hitsBefore) state.SkipWithError("the weapon ray missed the torso");
  if (groupsShown != 1 || shown != kShownGroup)
    state.SkipWithError("the controller does not show mission group 10 alone");
}

void BM_FightingMissionFrame(benchmark::State& state) {
  constexpr int kMission = 19;
  MissionApp m("fighting", kMission);
  World& w = m.world();
  if (!w.loadScene("episode1")) {
    state.SkipWithError(("episode1 did not load: " + m.lastLogLine()).c_str());
    return;
  }
  w.step(kFrame);
  auto* gm = w.findObjectOfType<game_manager>();
  if (!gm) {
    state.SkipWithError(
        "episode1 has no game_manager: it is not the mission scene yet, nothing to measure");
    return;
  }
  // The scene's countdown would fail the mission during a long run and hide the soldiers.
  gm->Timer = 1e7f;
  std::vector<PlayerCharacter*> players;
  w.findObjectsOfType(players);
  for (PlayerCharacter* p : players) p->invulnerable = true;
  // Manual fire: the player stands and takes the fire, its gun shoots nobody by itself.
  gm->AutoFire();
  std::vector<SoldierAI*> ais;
  w.findObjectsOfType(ais);
  for (SoldierAI* ai : ais) ai->Alert();
  // Warm up: paths are planned, the soldiers close in and the fight reaches its steady state.
  for (int i = 0; i < 900; ++i) w.step(kFrame);

  runFrames(state, w);

  state.counters["mission_failed"] = gm->failShown;
  state.counters["enemies_left"] = MissionStatics::remenemy;
  countSoldierStates(state, w);
}

BENCHMARK(BM_ReferenceMissionFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightingMissionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sl
