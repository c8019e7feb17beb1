// requires: sl_desktop
// The client's mixer on the shipped arena under SDL's dummy audio driver: one AudioPlayer update
// per frame (play requests, the listener, every playing channel mixed again for where its source
// is) while the soldiers close in and shoot, so the pool's positional voices keep playing.
// Reports time and heap allocations per update, and how many channels were mixed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "common/application.h"
#include "desktop/audio_player.h"
#include "engine/object.h"
#include "engine/world.h"
#include "player/player_character.h"
#include "support/alloc_counter.h"

namespace sl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_AudioUpdateInTheArenaFight(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "sl_audio_bench";
  std::filesystem::create_directories(data);
  AppOptions opt;
  opt.prefs = data / "prefs.sqlite3";
  opt.seed = 7;
  opt.logToStderr = false;
  Application app(opt);
  World& w = app.world();
  if (!w.loadScene("arena")) {
    state.SkipWithError("no arena");
    return;
  }
  w.step(kFrame);
  if (GameObject* p = w.find("Player"))
    if (auto* pc = p->getComponent<PlayerCharacter>()) pc->invulnerable = true;
  AudioPlayer player(app.log(), w.contentDir() / "audio");
  if (!player.open()) {
    state.SkipWithError("no audio driver, not even SDL's dummy");
    return;
  }
  player.preload(w);
  // Warm up: the soldiers see the player and start shooting; every source has been seen once.
  for (int i = 0; i < 600; ++i) {
    w.step(kFrame);
    player.update(w);
  }
  std::size_t allocs = 0, updates = 0;
  const uint64_t startedBefore = player.started();
  for (auto _ : state) {
    state.PauseTiming();
    w.step(kFrame);
    state.ResumeTiming();
    const std::size_t before = bench::allocationCount();
    player.update(w);
    allocs += bench::allocationCount() - before;
    ++updates;
  }
  const double n = static_cast<double>(updates ? updates : 1);
  state.counters["allocs_per_update"] = static_cast<double>(allocs) / n;
  state.counters["sounds_started_per_update"] =
      static_cast<double>(player.started() - startedBefore) / n;
}

BENCHMARK(BM_AudioUpdateInTheArenaFight)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace sl
