// Scene and prefab files from outside: the input is written as a scene file and as a prefab
// file into a copy of the game's content, then loaded both ways in a world with every type of
// the build registered and every module installed, and a few frames run. Any content must be
// refused with a log line or run; nothing may crash, hang or leak.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "platform/device.h"
#include "platform/link_opener.h"
#include "platform/pointer.h"
#include "store/pref_store.h"

namespace {

namespace fs = std::filesystem;
using namespace sl;

constexpr const char* kSceneFile = "scenes/fuzz.json";
constexpr const char* kPrefabFile = "prefabs/fuzz.json";
constexpr int kFrames = 5;

/// What every input shares, made once: copying the content and registering every type per
/// input would cost far more than loading the input. Each input still gets a world of its own.
class Harness {
 public:
  Harness()
      : dir_(fs::temp_directory_path() / ("strikeline-scene-fuzz-" + std::to_string(getpid()))),
        content_(dir_ / "content"),
        data_(dir_ / "data") {
    fs::remove_all(dir_);
    fs::create_directories(data_);
    fs::copy(SL_CONTENT_DIR, content_, fs::copy_options::recursive);
    std::ofstream(content_ / "scenes/fuzz_prefab.json")
        << R"({"objects": [{"prefab": ")" << kPrefabFile << R"("}]})";
    registerAllTypes(registry_);
    device_.overrideMemoryMb(4096);
    device_.overrideOperatingSystem("Android OS 12 / API-31");
    device_.overrideNetworkReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    prefs_ = std::make_unique<PrefStore>(data_ / "prefs.sqlite3", quiet_);
  }
  ~Harness() {
    prefs_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  void run(const uint8_t* data, std::size_t size) {
    reset();
    for (const char* file : {kSceneFile, kPrefabFile})
      std::ofstream(content_ / file, std::ios::binary)
          .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Log log(64);
    LinkOpener links(log, LinkOpener::Mode::Record);
    Pointer pointer;
    auto assembly = std::make_unique<WorldAssembly>(
        registry_, log, content_, AppServices{*prefs_, device_, links, pointer}, true, 1);
    World& world = assembly->world();
    world.setBuildList({{"fuzz", kSceneFile}, {"fuzz_prefab", "scenes/fuzz_prefab.json"}});

    // As a scene, then as a prefab placed by a scene and spawned while the scene runs.
    if (world.loadScene(0)) frames(world);
    if (world.loadScene(1)) {
      frames(world);
      if (GameObject* t = world.prefab(kPrefabFile)) world.instantiate(*t);
      frames(world);
    }

    // Torn down as the application does: the world, then the modules, hook points last.
    assembly.reset();
    // Each input's analytics service appends here; the file would only grow.
    std::error_code ec;
    fs::remove(data_ / "analytics.ndjson", ec);
  }

 private:
  static void frames(World& w) {
    for (int i = 0; i < kFrames; ++i) w.step(1.0 / 60.0);
  }

  void reset() {
    // The game's statics live for the whole process; each input starts from their first values.
    registry_.resetStatics();
    for (auto& [key, value] : prefs_->entries()) prefs_->erase(key);
  }

  fs::path dir_, content_, data_;
  Log quiet_{16};
  TypeRegistry registry_;
  Device device_;
  std::unique_ptr<PrefStore> prefs_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  harness.run(data, size);
  return 0;
}
