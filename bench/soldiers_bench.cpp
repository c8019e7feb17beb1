// requires: sl_game
// One frame of an arena: 15 soldiers hunting a stand-in player that circles the arena and fires
// one ray a frame into whatever it aims at, over a floor with 40 obstacles and the physics
// stepping. Reports time per frame and heap allocations per steady-state frame (operator new and
// the physics library's own allocator). Then the bake of the walkable floor of the largest
// shipped missions, which runs in the first frames of a mission.

#include <benchmark/benchmark.h>

// Only to count the physics library's allocations, which bypass operator new.

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/application.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "progress/saved_keys.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/nav_surface.h"
#include "soldiers/soldier_ai.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_hooks.h"
#include "soldiers/soldier_types.h"
#include "support/alloc_counter.h"
#include "support/bullet_alloc_counter.h"
#include "support/crate_field.h"

namespace sl {
namespace {

/// The player as the soldiers see it: it walks a circle, takes their damage, and shoots one ray
/// a frame at the chest of one soldier after another, damaging the hit box it finds.
class BenchPlayer : public Component {
 public:
  float taken = 0;
  int shotsLanded = 0;
  float angle = 0;
  std::vector<Ref<GameObject>> targets;
  void ApplyDamage(float d) { taken += d; }
  void update() override {
    angle += 0.4f * time().deltaTime;
    GameObject& self = gameObject();
    self.setPosition({std::sin(angle) * 9, 0.9f, std::cos(angle) * 9});
    const auto pick = static_cast<std::size_t>(time().frameCount / 20) % targets.size();
    if (GameObject* t = targets[pick].get()) self.lookAt(t->position() + Vec3{0, 0.45f, 0});
    RaycastHit hit;
    const PhysicsWorld* physics = PhysicsWorld::of(world());
    if (physics && physics->raycast(self.position() + Vec3{0, 0.6f, 0}, self.forward(), hit,
                                    kInfinity, static_cast<uint32_t>(kNotSoldierBodies), &self))
      if (auto* box = hit.object->getComponent<EnemyHitBox>()) {
        box->applyDamage(1);
        ++shotsLanded;
      }
  }
};

struct Arena {
  Arena() {
    bench::countPhysicsAllocations();
    registerEngineTypes(reg);
    registerPhysicsTypes(reg);
    registerSoldierTypes(reg);
    reg.add<BenchPlayer>("BenchPlayer").op("ApplyDamage", &BenchPlayer::ApplyDamage);
    world = std::make_unique<World>(reg, log, SL_CONTENT_DIR);
    physics = std::make_unique<PhysicsWorld>(*world);
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
    // What the game attaches: counters and a freeze flag that stays down.
    hooks.onDeathCheck.connect([this](SoldierHealth&) { ++deaths; });
    hooks.onHitBoxDamaged.connect([this](EnemyHitBox& b) { headShots += b.damageMultiplier >= 4; });
    hooks.onAiLateUpdate.connect([this](SoldierAI&) { frozen += freeze ? 1 : 0; });
    world->setService<SoldierHooks>(&hooks);
    world->scheduler().reserve(64, 64);

    bench::buildCrateField(*world, 60, 5, 4.5f);

    GameObject& p = world->createObject("Player");
    p.setTag("Player");
    p.addComponent<CapsuleCollider>().height = 1.8f;
    player = &p.addComponent<BenchPlayer>();

    GameObject* soldier = world->prefab("prefabs/soldier_enemy.json");
    for (int i = 0; i < 15; ++i) {
      const float a = static_cast<float>(i) * 0.4189f;  // 2 pi / 15
      GameObject* s = world->instantiate(*soldier, {std::sin(a) * 24, 0, std::cos(a) * 24},
                                         Quat::euler(0, a * kRadToDeg + 180, 0));
      // They fight for the whole run.
      s->getComponent<SoldierHealth>()->health = 1e9f;
      player->targets.emplace_back(s);
    }
  }
  ~Arena() {
    world.reset();
    physics.reset();
  }
  TypeRegistry reg;
  Log log;
  std::unique_ptr<World> world;
  std::unique_ptr<PhysicsWorld> physics;
  SoldierHooks hooks;
  BenchPlayer* player = nullptr;
  int deaths = 0, headShots = 0, frozen = 0;
  bool freeze = false;
};

void BM_ArenaFrame15Soldiers(benchmark::State& state) {
  Arena arena;
  World& w = *arena.world;
  // Warm up: starts run, paths are planned, queues and caches reach their steady sizes.
  for (int i = 0; i < 600; ++i) w.step(1.0 / 60.0);
  std::size_t allocs = 0, bulletAllocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::allocationCount();
    const std::size_t bulletBefore = bench::physicsAllocationCount();
    w.step(1.0 / 60.0);
    allocs += bench::allocationCount() - before;
    bulletAllocs += bench::physicsAllocationCount() - bulletBefore;
    ++frames;
  }
  const auto per = [&](double v) { return benchmark::Counter(v / static_cast<double>(frames)); };
  state.counters["allocs_per_frame"] = per(static_cast<double>(allocs));
  state.counters["bullet_allocs_per_frame"] = per(static_cast<double>(bulletAllocs));
  std::vector<SoldierAI*> ais;
  w.findObjectsOfType(ais);
  int chasing = 0, attacking = 0, searching = 0, idle = 0, shots = 0;
  for (SoldierAI* ai : ais) {
    chasing += ai->state == SoldierAI::State::Chase;
    attacking += ai->state == SoldierAI::State::Attack;
    searching += ai->state == SoldierAI::State::Search;
    idle += ai->state == SoldierAI::State::Idle;
    shots += ai->shotsFired;
  }
  state.counters["soldiers_chasing"] = chasing;
  state.counters["soldiers_attacking"] = attacking;
  state.counters["soldiers_searching"] = searching;
  state.counters["soldiers_idle"] = idle;
  state.counters["soldier_shots"] = shots;
  state.counters["player_hits_landed"] = arena.player->shotsLanded;
  state.counters["head_shots"] = arena.headShots;
}
BENCHMARK(BM_ArenaFrame15Soldiers)->Unit(benchmark::kMicrosecond);

/// Episode `range(0)` at mission `range(1)` loaded in the real application; each iteration bakes
/// the walkable floor of the mission on show again.
void BM_MissionSurfaceBake(benchmark::State& state) {
  const int episode = static_cast<int>(state.range(0));
  const int mission = static_cast<int>(state.range(1));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("strikeline_surface_bench_" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(folder);
  {
    AppOptions opt;
    opt.prefs = folder / "prefs.sqlite3";
    opt.logToStderr = false;
    Application app(opt);
    progress::set(&app.prefs(), keys::episode, episode);
    progress::set(&app.prefs(),
                  episode == 1   ? keys::nextlevel_load
                  : episode == 2 ? keys::nextlevel_load_epi_2
                                 : keys::nextlevel_load_epi_3,
                  mission);
    World& w = app.world();
    if (!w.loadScene("episode" + std::to_string(episode))) {
      state.SkipWithError("the episode's scene did not load");
      return;
    }
    for (int i = 0; i < 3; ++i) w.step(1.0 / 60.0);
    std::vector<NavSurface*> surfaces;
    w.findObjectsOfType(surfaces);
    NavSurface* surface = nullptr;
    for (NavSurface* s : surfaces)
      if (s->gameObject().activeInHierarchy() &&
          (!surface || s->columns() * s->rows() > surface->columns() * surface->rows()))
        surface = s;
    if (!surface) {
      state.SkipWithError("no walkable floor on show");
      return;
    }
    for (auto _ : state) surface->Rebuild();
    state.counters["cells"] = surface->columns() * surface->rows();
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::of(w)->colliderCount());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_MissionSurfaceBake)
    ->Args({3, 8})
    ->Args({1, 19})
    ->Args({2, 17})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sl
