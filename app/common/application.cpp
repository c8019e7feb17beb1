#include "common/application.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/demo.h"
#include "common/modules.h"
#include "engine/presentation.h"

namespace sl {

namespace {
// Appends to a regular file only, as the store opens its files: a link put at the path would
// have the game write wherever it points, a FIFO would block the start until someone reads it,
// and the descriptor must not reach the programs the link opener starts.
std::FILE* openLogFile(const std::filesystem::path& path, std::string& problem) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    problem = S_ISLNK(st.st_mode) ? "a symbolic link, not a regular file" : "not a regular file";
    return nullptr;
  }
  const int fd =
      ::open(path.c_str(),
             O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    problem = errno == ELOOP ? "a symbolic link, not a regular file" : std::strerror(errno);
    return nullptr;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "a");
  if (!f) {
    problem = std::strerror(errno);
    ::close(fd);
  }
  return f;
}
}  // namespace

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
    logFile_.reset(openLogFile(opt_.logFile, logProblem));
    if (!logFile_) {
      if (!opt_.stderrBesideFile)
        std::fprintf(stderr, "Cannot open the log file %s (%s); logging to standard error\n",
                     opt_.logFile.c_str(), logProblem.c_str());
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
  w.sceneUnloading.connect([this] { prefs_->commit(); });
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
