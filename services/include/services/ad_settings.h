#pragma once
/// Tuning of the simulated ad service, read from content/settings/ads.json.

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "services/ad_types.h"

namespace sl {

class World;

/// Every value has a default, so a missing file or key still gives a working service.
struct AdSettings {
  /// Real seconds from a load request to its answer, and from a video network's start (or the
  /// end of a video) until its placements are ready.
  double loadDelay = 0.5;
  /// Share of loads that get an ad, 0 to 1; the others fail with "No fill".
  double fillRate = 1.0;
  /// Headless runs: real seconds a shown interstitial or video stays up before it closes by
  /// itself; 0 or less leaves it up until closed by hand.
  double headlessAutoClose = 3.0;
  /// Whether video placements become ready at all.
  bool videoReady = true;
  /// How a video ends when nobody says otherwise.
  ShowResult videoResult = ShowResult::Finished;
  /// The placement shown when a caller names none.
  std::string defaultPlacement = "video";
  /// How many ad records the journal keeps.
  std::size_t journalCapacity = 4096;
};

/// Reads `file`. A missing file, or one that is not a regular file, not JSON or too deep, gives
/// the defaults; a bad value keeps its default. Each is reported to `world` as a content
/// problem, with one log line naming the file, the key and the expected form.
AdSettings loadAdSettings(const std::filesystem::path& file, World& world);

}  // namespace sl
