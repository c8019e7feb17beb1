#pragma once
/// The composition root shared by the headless runner and the desktop client: the registry with
/// every component type, the log, the saved-progress store, the platform services and the world.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/app_lifecycle.h"
#include "engine/log.h"
#include "engine/module.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "platform/device.h"
#include "platform/link_opener.h"
#include "platform/pointer.h"
#include "store/pref_store.h"

namespace sl {

struct AppOptions {
  std::filesystem::path content = SL_CONTENT_DIR;
  /// Store file; empty means the default location in the user's data folder.
  std::filesystem::path prefs;
  /// Log file; empty means standard error.
  std::filesystem::path logFile;
  uint64_t seed = 1;
  /// Headless runs record links instead of opening them.
  bool headless = true;
  /// Copy log lines to standard error (the console keeps standard output for its answers).
  bool logToStderr = true;
  /// Standard error gets lines of this level and above.
  LogLevel stderrLevel = LogLevel::Info;
  /// Standard error gets its lines even while a log file takes them all (the desktop client);
  /// otherwise the file takes the place of standard error (the headless runner).
  bool stderrBesideFile = false;
};

/// Registers every component type of the build: the engine's, each module's, the demo's.
void registerAllTypes(TypeRegistry& reg);

/// What the application hands every world it assembles; the caller keeps them alive longer.
struct AppServices {
  PrefStore& prefs;
  Device& device;
  LinkOpener& links;
  Pointer& pointer;
};

/// A world as the application assembles it: over a registry holding every type of the build,
/// seeded, with the platform services installed and then each module of the build, in order.
/// Harnesses that build many worlds in one process (the fuzz targets) assemble theirs here too.
class WorldAssembly {
 public:
  WorldAssembly(TypeRegistry& registry, Log& log, const std::filesystem::path& content,
                const AppServices& services, bool headless, uint64_t seed);
  /// The world first, then what the modules installed, in install order, the hook points last.
  ~WorldAssembly();
  WorldAssembly(const WorldAssembly&) = delete;
  WorldAssembly& operator=(const WorldAssembly&) = delete;

  World& world() { return *world_; }

 private:
  std::unique_ptr<World> world_;
  /// What each installed module keeps alive, in install order; released after the world.
  std::vector<std::pair<const ModuleDescriptor*, std::shared_ptr<void>>> modules_;
};

class Application {
 public:
  explicit Application(AppOptions opt);
  /// Commits pending store writes: a normal exit loses nothing.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const AppOptions& options() const { return opt_; }
  TypeRegistry& registry() { return registry_; }
  Log& log() { return log_; }
  World& world() { return assembly_->world(); }
  PrefStore& prefs() { return *prefs_; }
  Device& device() { return device_; }
  LinkOpener& links() { return *links_; }
  Pointer& pointer() { return pointer_; }
  /// Background and foreground as the operating system sends them (both fronts).
  AppLifecycle& lifecycle() { return *lifecycle_; }

  /// Starts as a launch does: reads the build list and loads build position 0 (it runs from
  /// the next frame). False when the content cannot be used; the log says why.
  bool boot();
  /// Puts every pending store write on disk (exit paths call it).
  bool commit();

 private:
  AppOptions opt_;
  TypeRegistry registry_;
  Log log_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> logFile_{nullptr, &std::fclose};
  Device device_;
  Pointer pointer_;
  std::unique_ptr<LinkOpener> links_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<WorldAssembly> assembly_;
  std::unique_ptr<AppLifecycle> lifecycle_;
};

}  // namespace sl
