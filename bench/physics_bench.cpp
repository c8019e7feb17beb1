// requires: sl_physics
// Physics queries against an arena of 200 static colliders: one ray cast, one sphere overlap,
// and one fixed step with a few moving bodies. Counts heap allocations per operation, both
// through operator new and through the physics library's own allocator (which calls malloc).

#include <benchmark/benchmark.h>

// Only to count the physics library's allocations; nothing else here sees it.

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "support/alloc_counter.h"
#include "support/bullet_alloc_counter.h"

namespace sl {
namespace {

/// A world with physics and an arena: a floor, 199 crates and pillars on a grid, some of them
/// on a second layer.
struct Arena {
  Arena() {
    bench::countPhysicsAllocations();
    registerPhysicsTypes(reg);
    world = std::make_unique<World>(reg, log, ".");
    physics = std::make_unique<PhysicsWorld>(*world);
    world->setService<PhysicsWorld>(physics.get());
    world->addSystem(physics.get());
    GameObject& floor = world->createObject("Floor");
    floor.setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {80, 1, 80};
    for (int i = 0; i < 199; ++i) {
      GameObject& o = world->createObject("Prop" + std::to_string(i));
      const float x = static_cast<float>(i % 14) * 5 - 32;
      const float z = static_cast<float>(i / 14) * 5 - 32;
      o.setPosition({x, 1, z});
      o.setEulerAngles({0, static_cast<float>(i * 17 % 90), 0});
      o.setLayer(i % 5 == 0 ? 8 : 0);
      if (i % 3 == 0) {
        auto& c = o.addComponent<CapsuleCollider>();
        c.radius = 0.6f;
        c.height = 3;
      } else {
        o.addComponent<BoxCollider>().size = {1.5f, 2, 1.5f};
      }
    }
    physics->syncTransforms();
    // Rays across the arena at eye height, in every direction; most hit something, some miss.
    for (int i = 0; i < 64; ++i) {
      const float a = static_cast<float>(i) * 0.0981748f;  // 2 pi / 64
      rays.push_back(
          {{static_cast<float>(i % 8) * 3 - 12, 1.5f, static_cast<float>(i / 8) * 3 - 12},
           {std::sin(a), i % 4 == 0 ? 0.3f : 0.0f, std::cos(a)}});
    }
  }
  ~Arena() {
    world.reset();
    physics.reset();
  }

  struct Ray {
    Vec3 origin, direction;
  };
  TypeRegistry reg;
  Log log;
  std::unique_ptr<World> world;
  std::unique_ptr<PhysicsWorld> physics;
  std::vector<Ray> rays;
};

void report(benchmark::State& state, std::size_t allocs, std::size_t bulletAllocs, long long n) {
  state.counters["allocs_per_op"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(n));
  state.counters["bullet_allocs_per_op"] =
      benchmark::Counter(static_cast<double>(bulletAllocs) / static_cast<double>(n));
}

void BM_RaycastAmong200Colliders(benchmark::State& state) {
  Arena arena;
  RaycastHit hit;
  std::size_t i = 0, hits = 0, allocs = 0, bulletAllocs = 0;
  long long n = 0;
  for (auto _ : state) {
    const Arena::Ray& r = arena.rays[i++ % arena.rays.size()];
    const std::size_t before = bench::allocationCount();
    const std::size_t bulletBefore = bench::physicsAllocationCount();
    hits += arena.physics->raycast(r.origin, r.direction, hit, kInfinity, ~(1u << 8)) ? 1 : 0;
    allocs += bench::allocationCount() - before;
    bulletAllocs += bench::physicsAllocationCount() - bulletBefore;
    benchmark::DoNotOptimize(hit);
    ++n;
  }
  report(state, allocs, bulletAllocs, n);
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(n);
}
BENCHMARK(BM_RaycastAmong200Colliders)->Unit(benchmark::kNanosecond);

void BM_OverlapSphereAmong200Colliders(benchmark::State& state) {
  Arena arena;
  std::vector<Collider*> out;
  out.reserve(64);
  std::size_t i = 0, allocs = 0, bulletAllocs = 0;
  long long n = 0;
  for (auto _ : state) {
    const Arena::Ray& r = arena.rays[i++ % arena.rays.size()];
    const std::size_t before = bench::allocationCount();
    const std::size_t bulletBefore = bench::physicsAllocationCount();
    arena.physics->overlapSphere(r.origin, 2, out);
    allocs += bench::allocationCount() - before;
    bulletAllocs += bench::physicsAllocationCount() - bulletBefore;
    benchmark::DoNotOptimize(out.data());
    ++n;
  }
  report(state, allocs, bulletAllocs, n);
}
BENCHMARK(BM_OverlapSphereAmong200Colliders)->Unit(benchmark::kNanosecond);

// A fixed step of the arena with 16 crates tumbling about and one trigger sweeping over them.
void BM_FixedStepWithMovingBodies(benchmark::State& state) {
  Arena arena;
  World& w = *arena.world;
  for (int i = 0; i < 16; ++i) {
    GameObject& o = w.createObject("Crate" + std::to_string(i));
    o.setPosition({static_cast<float>(i % 4) * 2.5f - 1.25f, 3.0f + static_cast<float>(i),
                   static_cast<float>(i / 4) * 2.5f - 1.25f});
    o.addComponent<BoxCollider>();
    o.addComponent<Rigidbody>();
  }
  GameObject& sweep = w.createObject("Sweep");
  auto& zone = sweep.addComponent<SphereCollider>();
  zone.radius = 1.5f;
  zone.isTrigger = true;
  for (int i = 0; i < 100; ++i) w.step(0.02);
  std::size_t allocs = 0, bulletAllocs = 0;
  long long n = 0;
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    sweep.setPosition({std::sin(t) * 20, 0.5f, std::cos(t) * 20});
    const std::size_t before = bench::allocationCount();
    const std::size_t bulletBefore = bench::physicsAllocationCount();
    w.step(0.02);
    allocs += bench::allocationCount() - before;
    bulletAllocs += bench::physicsAllocationCount() - bulletBefore;
    ++n;
  }
  report(state, allocs, bulletAllocs, n);
}
BENCHMARK(BM_FixedStepWithMovingBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sl
