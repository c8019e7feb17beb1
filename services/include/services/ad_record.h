#pragma once
/// One entry of the ad journal: an ad call the game made or an ad event it was sent.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "services/ad_types.h"

namespace sl {

/// Which layer a record belongs to. Initialising the banner-and-interstitial layer counts as
/// a banner call.
enum class AdSdk { Banner, Interstitial, Video };

/// What happened.
enum class AdOp { Init, Request, Load, Show, Hide, Destroy, Event, Result };

struct AdRecord {
  uint64_t seq = 0;  ///< order of all ad records, from 1
  AdSdk sdk = AdSdk::Banner;
  AdOp op = AdOp::Init;
  int slot = 0;    ///< banners: the caller's slot number
  std::string id;  ///< init: application or game id; request: unit id; show: video placement
  AdSize size = AdSize::Banner;
  AdPosition position = AdPosition::Top;
  bool test = false;  ///< video init: test mode
  AdEventKind event = AdEventKind::Loaded;
  std::string message;  ///< failed events: why
  ShowResult result = ShowResult::Failed;
};

/// The record as the automation console prints it, e.g.
/// {"sdk":"banner","op":"request","slot":1,"unit":"x","size":"banner","position":"top_left"}.
nlohmann::json adRecordJson(const AdRecord& r);

}  // namespace sl
