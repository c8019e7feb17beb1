// The preference store's two hot paths: the commit at a scene load, and the menu's per-frame reads.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "store/pref_store.h"
#include "support/alloc_counter.h"

namespace {

namespace fs = std::filesystem;

/// A store in a fresh temporary folder, removed afterwards.
class ScratchStore {
 public:
  ScratchStore() {
    std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    store_.emplace(dir_ / "prefs.sqlite3", log_);
  }
  ~ScratchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  sl::PrefStore& store() { return *store_; }

 private:
  fs::path dir_;
  sl::Log log_;
  std::optional<sl::PrefStore> store_;
};

std::vector<std::string> menuKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("level." + std::to_string(i) + ".stars");
  return keys;
}

// What a scene load commits: a level's worth of changed progress, made durable.
void BM_FlushThirtyKeys(benchmark::State& state) {
  ScratchStore scratch;
  sl::PrefStore& store = scratch.store();
  const auto keys = menuKeys(30);
  std::int32_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (const auto& key : keys) store.set(key, round);
    state.ResumeTiming();
    if (!store.flush()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_FlushThirtyKeys)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()  // a flush mostly waits for the disk, which CPU time would not show
    ->Iterations(200)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The menu reads about sixty keys a frame.
void readBench(benchmark::State& state, bool present) {
  ScratchStore scratch;
  sl::PrefStore& store = scratch.store();
  const auto keys = menuKeys(60);
  for (std::size_t i = 0; i < keys.size(); ++i) store.set(keys[i], static_cast<std::int32_t>(i));
  store.flush();
  const auto pool = menuKeys(120);  // the last sixty were never written
  std::vector<std::string_view> views;
  for (std::size_t i = present ? 0 : 60; i < (present ? 60u : 120u); ++i) views.push_back(pool[i]);

  std::size_t next = 0;
  const std::size_t before = sl::bench::allocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.get(views[next]));
    if (++next == views.size()) next = 0;
  }
  const std::size_t allocations = sl::bench::allocationCount() - before;
  state.counters["allocs_per_read"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_ReadPresentKey(benchmark::State& state) {
  readBench(state, true);
}
void BM_ReadAbsentKey(benchmark::State& state) {
  readBench(state, false);
}
BENCHMARK(BM_ReadPresentKey);
BENCHMARK(BM_ReadAbsentKey);

}  // namespace
