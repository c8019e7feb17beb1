#include "common/application.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/demo.h"
#include "common/modules.h"
#include "engine/presentation.h"

namespace sl {

// The engine's types come first and the app's demo types last, from here rather than from the
// module list: neither can be left out of a build, and the demo belongs to the app itself.
void registerAllTypes(TypeRegistry& reg) {
  registerEngineTypes(reg);
  for (const ModuleDescriptor* m : buildModules())
    if (m->registerTypes) m->registerTypes(reg);
  registerDemoTypes(reg);
}

Application::Application(AppOptions opt) : opt_(std::move(opt)) {
  std::string logProblem;
  if (!opt_.logFile.empty()) {
    logFile_.reset(std::fopen(opt_.logFile.c_str(), "a"));
    if (!logFile_) {
      logProblem = std::strerror(errno);
      if (!opt_.stderrBesideFile)
        std::fprintf(stderr, "Cannot open the log file %s; logging to standard error\n",
                     opt_.logFile.c_str());
    }
  }
  log_.setSink([this](std::string_view line, LogLevel level) {
    auto put = [line](std::FILE* f) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fputc('\n', f);
      std::fflush(f);
    };
    if (logFile_) put(logFile_.get());
    if (opt_.logToStderr && (!logFile_ || opt_.stderrBesideFile) && level >= opt_.stderrLevel)
      put(stderr);
  });
  // Said once, on the terminal: the game plays on without the file.
  if (!logProblem.empty() && opt_.stderrBesideFile) {
    std::string line = "Cannot open the log file ";
    line += opt_.logFile.string() + " (" + logProblem + "); this run keeps no log file";
    log_.warn(line);
  }
  registerAllTypes(registry_);
  links_ = std::make_unique<LinkOpener>(
      log_, opt_.headless ? LinkOpener::Mode::Record : LinkOpener::Mode::Spawn);
  prefs_ = std::make_unique<PrefStore>(opt_.prefs.empty() ? defaultPrefsPath() : opt_.prefs, log_);
  assembly_ = std::make_unique<WorldAssembly>(registry_, log_, opt_.content,
                                              AppServices{*prefs_, device_, *links_, pointer_},
                                              opt_.headless, opt_.seed);
  World& w = world();
  // Read now so that scenes can be loaded by name before (or instead of) a launch.
  w.loadBuildList();
  // Writes that no flush followed reach the disk at every scene load.
  w.addSceneUnloadingListener([this] { prefs_->commit(); });
  lifecycle_ = std::make_unique<AppLifecycle>(w, *prefs_);
}

Application::~Application() {
  commit();
  // The world and the modules go before the services its components may still reach.
  assembly_.reset();
}

WorldAssembly::WorldAssembly(TypeRegistry& registry, Log& log, const std::filesystem::path& content,
                             const AppServices& services, bool headless, uint64_t seed)
    : world_(std::make_unique<World>(registry, log, content)) {
  world_->random().reseed(seed);
  world_->setService<PrefStore>(&services.prefs);
  world_->setService<Device>(&services.device);
  world_->setService<LinkOpener>(&services.links);
  world_->setService<Pointer>(&services.pointer);
  // The modules' services and systems (physics, the frameworks' hook points, ads and
  // analytics); analytics.ndjson goes beside the store file, in the game's data folder.
  const ModuleContext ctx{services.device, headless, services.prefs.path().parent_path()};
  for (const ModuleDescriptor* m : buildModules())
    if (m->install) modules_.push_back({m, m->install(*world_, ctx)});
}

WorldAssembly::~WorldAssembly() {
  // The world goes before the services its components may still reach while tearing down.
  world_.reset();
  // Then what the modules installed, in install order, the hook points last.
  for (bool last : {false, true})
    for (auto& [descriptor, handle] : modules_)
      if (descriptor->releaseLast == last) handle.reset();
}

bool Application::boot() {
  World& w = world();
  if (w.buildList().empty() && !w.loadBuildList()) return false;
  return w.loadScene(0);
}

bool Application::commit() {
  return prefs_->commit();
}

}  // namespace sl
