#pragma once
/// Installs the ad and analytics services in a world: the application calls installServices
/// once, after the world and the device exist.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/registry.h"
#include "engine/world.h"
#include "platform/device.h"
#include "services/analytics_service.h"
#include "services/display_ads.h"
#include "services/simulated_ad_service.h"
#include "services/video_ads.h"

namespace sl {

/// Owns the services. Keep it alive for as long as the world steps; the world may be
/// destroyed before or after it (ad handles left in the world then do nothing).
struct ServicesBundle {
  std::shared_ptr<SimulatedAdService> ads;
  std::unique_ptr<DisplayAds> display;
  std::unique_ptr<VideoAds> video;
  std::unique_ptr<AnalyticsService> analytics;
};

/// Creates the services with the settings of content/settings/ads.json and makes them the
/// world's services (SimulatedAdService, DisplayAds, VideoAds, AnalyticsService) and systems.
/// `headless` lets full-screen ads close by themselves; analytics.ndjson goes into `dataDir`.
std::unique_ptr<ServicesBundle> installServices(World& world, const Device& device, bool headless,
                                                const std::filesystem::path& dataDir);

/// A fresh random id for one run of the game, 32 hex digits.
std::string newSessionId();

/// The services add no component types; the hook lets the application treat every module
/// alike.
void registerServiceTypes(TypeRegistry& reg);

}  // namespace sl
