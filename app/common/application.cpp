#include "common/application.h"

#include <cstdio>

#include "common/demo.h"
#include "engine/presentation.h"
#ifdef SL_HAVE_PHYSICS
#include "physics/physics.h"
#endif
#ifdef SL_HAVE_SERVICES
#include "services/services.h"
#endif
#ifdef SL_HAVE_SOLDIERS
#include "soldiers/soldier_hooks.h"
#endif
#ifdef SL_HAVE_PLAYER
#include "player/player_hooks.h"
#endif
#ifdef SL_HAVE_GAME
#include "weapons/weapon_hook_state.h"
#endif

namespace sl {

#ifdef SL_HAVE_SOLDIERS
void registerSoldierTypes(TypeRegistry& reg);
#endif
#ifdef SL_HAVE_PLAYER
void registerPlayerTypes(TypeRegistry& reg);
#endif
#ifdef SL_HAVE_GAME
void registerGameTypes(TypeRegistry& reg);
#endif

void registerAllTypes(TypeRegistry& reg) {
  registerEngineTypes(reg);
#ifdef SL_HAVE_PHYSICS
  registerPhysicsTypes(reg);
#endif
#ifdef SL_HAVE_SOLDIERS
  registerSoldierTypes(reg);
#endif
#ifdef SL_HAVE_PLAYER
  registerPlayerTypes(reg);
#endif
#ifdef SL_HAVE_GAME
  registerGameTypes(reg);
#endif
  registerDemoTypes(reg);
}

Application::Application(AppOptions opt) : opt_(std::move(opt)) {
  if (!opt_.logFile.empty()) {
    logFile_.reset(std::fopen(opt_.logFile.c_str(), "a"));
    if (!logFile_)
      std::fprintf(stderr, "Cannot open the log file %s; logging to standard error\n",
                   opt_.logFile.c_str());
  }
  log_.setSink([this](std::string_view line) {
    std::FILE* f = logFile_ ? logFile_.get() : (opt_.logToStderr ? stderr : nullptr);
    if (!f) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
  });
  registerAllTypes(registry_);
  links_ = std::make_unique<LinkOpener>(
      log_, opt_.headless ? LinkOpener::Mode::Record : LinkOpener::Mode::Spawn);
  prefs_ = std::make_unique<PrefStore>(opt_.prefs.empty() ? defaultPrefsPath() : opt_.prefs, log_);
  world_ = std::make_unique<World>(registry_, log_, opt_.content);
  world_->random().reseed(opt_.seed);
  world_->setService<PrefStore>(prefs_.get());
  world_->setService<Device>(&device_);
  world_->setService<LinkOpener>(links_.get());
  world_->setService<Pointer>(&pointer_);
#ifdef SL_HAVE_PHYSICS
  auto physics = std::make_unique<PhysicsWorld>(*world_);
  world_->setService<PhysicsWorld>(physics.get());
  world_->addSystem(physics.get());
  physics_ = std::move(physics);
#endif
  // The frameworks' hook points; the game attaches its reactions to them.
#ifdef SL_HAVE_SOLDIERS
  auto soldierHooks = std::make_shared<SoldierHooks>();
  world_->setService<SoldierHooks>(soldierHooks.get());
  hooks_.push_back(soldierHooks);
#endif
#ifdef SL_HAVE_PLAYER
  auto playerHooks = std::make_shared<PlayerHooks>();
  world_->setService<PlayerHooks>(playerHooks.get());
  hooks_.push_back(playerHooks);
#ifdef SL_HAVE_GAME
  connectWeaponReactions(*playerHooks);
#endif
#endif
#ifdef SL_HAVE_SERVICES
  // analytics.ndjson goes beside the store file, in the game's data folder.
  services_ = installServices(*world_, device_, opt_.headless, prefs_->path().parent_path());
#endif
  // Read now so that scenes can be loaded by name before (or instead of) a launch.
  world_->loadBuildList();
  // Writes that no flush followed reach the disk at every scene load.
  world_->addSceneUnloadingListener([this] { prefs_->commit(); });
}

Application::~Application() {
  commit();
  // The world goes before the services its components may still reach while tearing down.
  world_.reset();
  physics_.reset();
  services_.reset();
  hooks_.clear();
}

bool Application::boot() {
  if (world_->buildList().empty() && !world_->loadBuildList()) return false;
  return world_->loadScene(0);
}

bool Application::commit() {
  return prefs_->commit();
}

}  // namespace sl
