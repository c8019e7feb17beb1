// requires: sl_soldiers
// One frame of an alerted crowd: 15 to 300 of the real soldier prefab hunting a player that
// stands still and takes no damage, over a floor with crates, with the physics stepping and the
// scene's object pool playing every shot's sound. Reports time per frame, time per soldier and
// heap allocations per steady-state frame (operator new and the physics library's own
// allocator).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "player/point_sound.h"
#include "player/pool_root.h"
#include "player/register_player_types.h"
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

/// The player as the crowd sees it: it stands in the middle and counts the damage it is sent.
class CrowdTarget : public Component {
 public:
  int hitsTaken = 0;
  void ApplyDamage(float) { ++hitsTaken; }
};

struct Crowd {
  explicit Crowd(int soldiers) {
    bench::countPhysicsAllocations();
    registerEngineTypes(reg);
    registerPhysicsTypes(reg);
    registerSoldierTypes(reg);
    registerPlayerTypes(reg);
    reg.add<CrowdTarget>("CrowdTarget").op("ApplyDamage", &CrowdTarget::ApplyDamage);
    world = std::make_unique<World>(reg, log, SL_CONTENT_DIR);
    physics = std::make_unique<PhysicsWorld>(*world);
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
    // What the game attaches to a shot: its sound, from the scene's pool of voices.
    hooks.onShot.connect([](SoldierAI& ai) {
      SoundSettings s;
      s.volume = 0.7f;
      s.minDistance = 3;
      s.maxDistance = 90;
      PointSound::play(ai.world(), ai.fireSound, ai.gameObject().position() + ai.eyeOffset, s);
    });
    world->setService<SoldierHooks>(&hooks);
    world->scheduler().reserve(64, 64);

    auto& pool = world->createObject("ObjectPool").addComponent<PoolRoot>();
    pool.voiceCount = 8;
    bench::buildCrateField(*world, 100, 8, 6);

    GameObject& p = world->createObject("Player");
    p.setTag("Player");
    p.setPosition({0, 0.9f, 0});
    p.addComponent<CapsuleCollider>().height = 1.8f;
    target = &p.addComponent<CrowdTarget>();

    // Rings of soldiers from 18 m out, each facing the player.
    GameObject* soldier = world->prefab("prefabs/soldier_enemy.json");
    for (int i = 0; i < soldiers; ++i) {
      const int ring = i / 30;
      const float a = static_cast<float>(i % 30) * 0.2094f + static_cast<float>(ring) * 0.1f;
      const float r = 18 + static_cast<float>(ring) * 2.5f;
      GameObject* s = world->instantiate(*soldier, {std::sin(a) * r, 0, std::cos(a) * r},
                                         Quat::euler(0, a * kRadToDeg + 180, 0));
      s->getComponent<SoldierHealth>()->health = 1e9f;
      ais.push_back(s->getComponent<SoldierAI>());
    }
  }
  ~Crowd() {
    world.reset();
    physics.reset();
  }
  TypeRegistry reg;
  Log log;
  std::unique_ptr<World> world;
  std::unique_ptr<PhysicsWorld> physics;
  SoldierHooks hooks;
  CrowdTarget* target = nullptr;
  std::vector<SoldierAI*> ais;
};

void BM_AlertedCrowd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Crowd crowd(n);
  World& w = *crowd.world;
  w.step(1.0 / 60.0);
  for (SoldierAI* ai : crowd.ais) ai->Alert();
  // Warm up: the crowd closes in, paths are planned, queues and caches reach their steady
  // sizes.
  for (int i = 0; i < 900; ++i) w.step(1.0 / 60.0);
  std::size_t allocs = 0, bulletAllocs = 0;
  long long frames = 0;
  int shotsBefore = 0;
  for (SoldierAI* ai : crowd.ais) shotsBefore += ai->shotsFired;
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
  state.counters["us_per_soldier"] = benchmark::Counter(
      static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
  int attacking = 0, shots = 0;
  for (SoldierAI* ai : crowd.ais) {
    attacking += ai->state == SoldierAI::State::Attack;
    shots += ai->shotsFired;
  }
  state.counters["soldiers_attacking"] = attacking;
  state.counters["shots_per_frame"] = per(static_cast<double>(shots - shotsBefore));
  state.counters["player_hits"] = crowd.target->hitsTaken;
}
BENCHMARK(BM_AlertedCrowd)->Arg(15)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sl
