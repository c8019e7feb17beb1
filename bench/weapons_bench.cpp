// requires: sl_game
// The shipped arena as the game runs it (the player invulnerable, so the fight goes on), with
// the player's weapon roster active or switched off, and with the player changing weapon every
// second (the switch sequence and its log line). The roster's own per-frame pass is also timed
// alone, on the same scene. Reports time and heap allocations per steady-state frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "common/application.h"
#include "engine/input.h"
#include "engine/world.h"
#include "player/player_character.h"
#include "support/alloc_counter.h"
#include "weapons/player_weapons.h"

namespace sl {
namespace {

struct GameArena {
  explicit GameArena(bool roster) {
    AppOptions opt;
    opt.prefs = std::filesystem::temp_directory_path() / "strikeline_weapons_bench.sqlite3";
    opt.logToStderr = false;
    app = std::make_unique<Application>(opt);
    World& w = app->world();
    if (!w.loadScene("arena")) return;
    w.step(1.0 / 60.0);
    std::vector<PlayerWeapons*> rosters;
    w.findObjectsOfType(rosters);
    if (rosters.empty()) return;
    weapons = rosters.front();
    weapons->setEnabled(roster);
    std::vector<PlayerCharacter*> players;
    w.findObjectsOfType(players);
    for (PlayerCharacter* p : players) p->invulnerable = true;
    // Warm up past the level's first seconds, when weapon input is not taken yet.
    for (int i = 0; i < 240; ++i) w.step(1.0 / 60.0);
  }
  ~GameArena() { std::filesystem::remove(app->prefs().path()); }
  std::unique_ptr<Application> app;
  PlayerWeapons* weapons = nullptr;
};

void run(benchmark::State& state, bool roster, bool changeWeapons) {
  GameArena arena(roster);
  if (!arena.weapons) {
    state.SkipWithError("the arena has no weapon roster");
    return;
  }
  World& w = arena.app->world();
  std::size_t allocs = 0;
  long long frames = 0;
  for (auto _ : state) {
    const bool press = changeWeapons && frames % 60 == 0;
    if (press) w.input().press(Action::NextWeapon);
    const std::size_t before = bench::allocationCount();
    w.step(1.0 / 60.0);
    allocs += bench::allocationCount() - before;
    if (press) w.input().release(Action::NextWeapon);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["weapon_in_hand"] = arena.weapons->currentWeapon;
}

void BM_ArenaFrameWithRoster(benchmark::State& state) {
  run(state, true, false);
}
void BM_ArenaFrameRosterOff(benchmark::State& state) {
  run(state, false, false);
}
void BM_ArenaFrameWithRosterChangingWeapons(benchmark::State& state) {
  run(state, true, true);
}
// The roster's update and late update alone, with no input: the cost it adds to every frame.
void BM_RosterPassAlone(benchmark::State& state) {
  GameArena arena(true);
  if (!arena.weapons) {
    state.SkipWithError("the arena has no weapon roster");
    return;
  }
  PlayerWeapons& r = *arena.weapons;
  std::size_t allocs = 0;
  long long passes = 0;
  for (auto _ : state) {
    const std::size_t before = bench::allocationCount();
    r.update();
    r.lateUpdate();
    allocs += bench::allocationCount() - before;
    ++passes;
  }
  state.counters["allocs_per_pass"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(passes));
}

BENCHMARK(BM_RosterPassAlone);
BENCHMARK(BM_ArenaFrameWithRoster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArenaFrameRosterOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArenaFrameWithRosterChangingWeapons)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sl
