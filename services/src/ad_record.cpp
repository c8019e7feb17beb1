/*
 * Turns a journal record into a JSON object: the sdk and op names come first, then the fields that
 * matter for that pair.
 */
#include "services/ad_record.h"

#include <nlohmann/json.hpp>

namespace sl {

namespace {
const char* sdkName(AdSdk s) {
  switch (s) {
    case AdSdk::Banner:
      return "banner";
    case AdSdk::Interstitial:
      return "interstitial";
    case AdSdk::Video:
      return "video";
  }
  return "?";
}

const char* opName(AdOp o) {
  switch (o) {
    case AdOp::Init:
      return "init";
    case AdOp::Request:
      return "request";
    case AdOp::Load:
      return "load";
    case AdOp::Show:
      return "show";
    case AdOp::Hide:
      return "hide";
    case AdOp::Destroy:
      return "destroy";
    case AdOp::Event:
      return "event";
    case AdOp::Result:
      return "result";
  }
  return "?";
}
}  // namespace

// A failed load of the banner in slot 2 gives sdk "banner", op "event", event "failed", slot 2 and
// the message, for instance "No fill".
nlohmann::json adRecordJson(const AdRecord& r) {
  nlohmann::json j = {{"sdk", sdkName(r.sdk)}, {"op", opName(r.op)}};
  const bool banner = r.sdk == AdSdk::Banner;
  switch (r.op) {
    case AdOp::Init:
      if (r.sdk == AdSdk::Video) {
        j["game"] = r.id;
        j["test"] = r.test;
      } else {
        j["app"] = r.id;
      }
      break;
    case AdOp::Request:
      if (banner) {
        j["slot"] = r.slot;
        j["unit"] = r.id;
        j["size"] = adSizeName(r.size);
        j["position"] = adPositionName(r.position);
      } else {
        j["unit"] = r.id;
      }
      break;
    case AdOp::Show:
      if (r.sdk == AdSdk::Video) j["placement"] = r.id;
      break;
    case AdOp::Hide:
    case AdOp::Destroy:
      // Interstitial records carry a slot as well, but it names nothing there and is left out.
      if (banner) j["slot"] = r.slot;
      break;
    case AdOp::Event:
      j["event"] = adEventName(r.event);
      if (banner) j["slot"] = r.slot;
      // The other events have no message, so the key is absent rather than empty.
      if (r.event == AdEventKind::FailedToLoad) j["message"] = r.message;
      break;
    case AdOp::Result:
      j["result"] = showResultName(r.result);
      break;
    case AdOp::Load:
      // The service records this op for interstitials, whose unit id already stands in their
      // request record.
      break;
  }
  return j;
}

}  // namespace sl
