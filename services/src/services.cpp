/*
 * Builds the services a world runs with: one ad service shared by the display and video layers,
 * and an analytics writer. The returned bundle owns them while the world receives raw pointers, so
 * the bundle has to live as long as the world uses them.
 */
#include "services/services.h"

#include <cstdio>
#include <random>

#include "services/ad_settings.h"

namespace sl {

std::unique_ptr<ServicesBundle> installServices(World& world, const Device& device, bool headless,
                                                const std::filesystem::path& dataDir) {
  auto b = std::make_unique<ServicesBundle>();
  AdSettings settings = loadAdSettings(world.contentDir() / "settings" / "ads.json", world);
  b->ads = std::make_shared<SimulatedAdService>(world, device, std::move(settings), headless);
  b->display = std::make_unique<DisplayAds>(b->ads);
  b->video = std::make_unique<VideoAds>(b->ads);
  b->analytics = std::make_unique<AnalyticsService>(world.log(), world.time(),
                                                    dataDir / "analytics.ndjson", newSessionId());
  world.setService<SimulatedAdService>(b->ads.get());
  world.setService<DisplayAds>(b->display.get());
  world.setService<VideoAds>(b->video.get());
  world.setService<AnalyticsService>(b->analytics.get());
  world.addSystem(b->ads.get());
  world.addSystem(b->analytics.get());
  return b;
}

std::string newSessionId() {
  // Only tells runs apart in the analytics file; it never feeds the game.
  std::random_device rd;
  char text[33];
  // The draws start at offsets 0, 8, 16 and 24. Each terminator is overwritten by the next draw,
  // and the last lands on text[32], hence 33 bytes.
  for (int i = 0; i < 4; ++i) std::snprintf(text + i * 8, 9, "%08x", static_cast<unsigned>(rd()));
  return std::string(text, 32);
}

void registerServiceTypes(TypeRegistry&) {}

}  // namespace sl
