#pragma once
/// The video ad network layer: initialise with a game id and a test flag, ask whether a
/// placement is ready, show it with a result callback. Reached through
/// world().service<VideoAds>(). An uninitialised network answers that nothing is ready.

#include <memory>
#include <string>
#include <string_view>

#include "services/ad_types.h"

namespace sl {

class SimulatedAdService;

class VideoAds {
 public:
  explicit VideoAds(std::shared_ptr<SimulatedAdService> service);

  /// Initialises the network for game `gameId`; an empty id is refused with a log line.
  void initialize(std::string_view gameId, bool testMode);
  /// True once initialised.
  bool isInitialized() const;
  /// True when the default placement can be shown now.
  bool isReady() const;
  /// True when `placement` can be shown now.
  bool isReady(std::string_view placement) const;
  /// Shows the default placement; nobody hears the result.
  void show();
  /// Shows `placement`; the options' callback hears once, from a later frame, how this show
  /// ended, and never once its owner is destroyed.
  void show(std::string_view placement, ShowOptions options = {});
  /// The placement shown when a caller names none.
  const std::string& defaultPlacement() const;

 private:
  std::shared_ptr<SimulatedAdService> service_;
};

}  // namespace sl
