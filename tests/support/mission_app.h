#pragma once
// The real application over the shipped content and a fresh store, for tests that play
// missions: boots (so the long-lived ad manager exists), then loads a gameplay scene for a
// chosen episode and mission.

#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>

#include "common/application.h"
#include "engine/object.h"
#include "engine/world.h"
#include "level/game_manager.h"
#include "player/first_person_camera.h"
#include "progress/saved_keys.h"
#include "progress/shared_statics.h"
#include "services/analytics_service.h"
#include "services/simulated_ad_service.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/soldier_health.h"
#include "store/pref_store.h"
#include "support/test_support.h"
#include "weapons/weapon_hook_state.h"

namespace sl::test {

/// Every static of the build as a fresh program start has them (they outlive every application
/// of a test), through the registry that knows them all.
inline void resetMissionStatics() {
  TypeRegistry reg;
  registerAllTypes(reg);
  reg.resetStatics();
}

class MissionApp {
 public:
  TempDir data;
  std::unique_ptr<Application> app;

  MissionApp() {
    resetMissionStatics();
    AppOptions opt;
    opt.prefs = data.path() / "prefs.sqlite3";
    opt.logToStderr = false;
    app = std::make_unique<Application>(opt);
    app->boot();
    step();
  }

  World& world() { return app->world(); }
  PrefStore& prefs() { return app->prefs(); }
  int get(const SavedKey& k) { return progress::get(&prefs(), k); }
  void set(const SavedKey& k, int v) { progress::set(&prefs(), k, v); }

  /// Loads the scene of `episode` (1 to 3) at `mission` and runs its first frame.
  bool play(int episode, int mission) {
    set(keys::episode, episode);
    set(episode == 1   ? keys::nextlevel_load
        : episode == 2 ? keys::nextlevel_load_epi_2
                       : keys::nextlevel_load_epi_3,
        mission);
    return loadMission("episode" + std::to_string(episode));
  }
  /// Loads a gameplay scene with the keys as they are and runs its first frame.
  bool loadMission(const std::string& scene) {
    if (!world().loadScene(scene)) return false;
    step();
    return MissionStatics::instance.get() != nullptr;
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world().step(1.0 / 60.0);
  }
  /// Runs frames until `s` seconds of real time passed.
  void run(double s) { step(static_cast<int>(s * 60 + 0.5)); }

  game_manager& gm() { return *MissionStatics::instance.get(); }

  /// The mission group on show for the stored episode and mission, or null.
  GameObject* group() {
    const int episode = get(keys::episode);
    const auto& groups = episode == 1 ? gm().levels : gm().levels_2;
    const int m = episode == 1   ? MissionStatics::level_number
                  : episode == 2 ? MissionStatics::level_number_2
                                 : MissionStatics::level_number_3;
    return m >= 0 && static_cast<std::size_t>(m) < groups.size()
               ? groups[static_cast<std::size_t>(m)].get()
               : nullptr;
  }
  /// The soldiers of the mission group on show.
  std::vector<SoldierHealth*> soldiers() {
    std::vector<SoldierHealth*> out;
    std::vector<GameObject*> stack;
    if (GameObject* g = group()) stack.push_back(g);
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (auto* h = o->getComponent<SoldierHealth>()) out.push_back(h);
      for (GameObject* c : o->children()) stack.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](SoldierHealth* a, SoldierHealth* b) {
      return a->gameObject().path() < b->gameObject().path();
    });
    return out;
  }
  /// The head box (damage multiplier 4 or more) of a soldier, or null.
  static EnemyHitBox* headBox(SoldierHealth& s) {
    std::vector<GameObject*> stack{&s.gameObject()};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (auto* b = o->getComponent<EnemyHitBox>(); b && b->damageMultiplier >= 4) return b;
      for (GameObject* c : o->children()) stack.push_back(c);
    }
    return nullptr;
  }

  /// Turns the player's view and gun toward `target` at once, as the console's aim does.
  bool aimAt(GameObject& target) {
    auto* cam = world().findObjectOfType<FirstPersonCamera>();
    GameObject* player = cam ? cam->playerObj.get() : nullptr;
    if (!player) return false;
    const Vec3 d = target.position() - cam->gameObject().position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    player->setRotation(Quat::euler(0, std::atan2(d.x, d.z) * kRadToDeg, 0));
    cam->pitch = std::clamp(-std::atan2(d.y, flat) * kRadToDeg, cam->minPitch, cam->maxPitch);
    cam->lateUpdate();
    return true;
  }

  /// Ad records since the previous call.
  std::vector<AdRecord> ads() {
    std::vector<AdRecord> out;
    if (auto* s = world().service<SimulatedAdService>()) s->journal().readSince(adCursor_, out);
    return out;
  }
  /// Analytics events since the previous call.
  std::vector<AnalyticsRecord> analytics() {
    std::vector<AnalyticsRecord> out;
    if (auto* s = world().service<AnalyticsService>()) s->sent().readSince(analyticsCursor_, out);
    return out;
  }

 private:
  uint64_t adCursor_ = 0;
  uint64_t analyticsCursor_ = 0;
};

}  // namespace sl::test
