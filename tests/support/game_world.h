#pragma once
// A world fixture for game code that talks to ads and the store: the game's types registered,
// a device of a mid-range phone on a local network, and the store and ad services installed.

#include <memory>

#include "game_types.h"
#include "physics/physics.h"
#include "platform/device.h"
#include "player/register_player_types.h"
#include "services/services.h"
#include "soldiers/soldier_types.h"
#include "store/pref_store.h"
#include "support/test_support.h"

namespace sl::test {

/// The game's types and the framework types they build on, in module order (engine types are
/// the fixture's own).
inline void registerGameStack(TypeRegistry& reg) {
  registerPhysicsTypes(reg);
  registerSoldierTypes(reg);
  registerPlayerTypes(reg);
  registerGameTypes(reg);
}

class GameWorldFixture : public WorldFixture {
 public:
  TempDir data;
  Device device;
  std::unique_ptr<PrefStore> prefs;
  std::unique_ptr<ServicesBundle> services;

  GameWorldFixture() {
    registerGameStack(registry);
    device.overrideMemoryMb(4096);
    device.overrideOperatingSystem("Android OS 12 / API-31");
    online(true);
  }

  void online(bool on) {
    device.overrideNetworkReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                          : NetworkReachability::NotReachable);
  }

  /// Creates the world over the written scenes and installs the store, device and services.
  void makeWithServices() {
    make();
    prefs = std::make_unique<PrefStore>(data.path() / "prefs.sqlite3", log);
    world->setService<PrefStore>(prefs.get());
    world->setService<Device>(&device);
    services = installServices(*world, device, true, data.path());
  }
};

}  // namespace sl::test
