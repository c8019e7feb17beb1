/*
 * Decides at start which ad services a device may use, then shows interstitials, videos and
 * banners on request. The start sorts the device by memory and system version and records the
 * outcome in saved keys, which the later show calls read back together with the network state. Two
 * flags record whether display ads and video ads have been initialised, so a show call that finds
 * its flag unset initialises the service and leaves the showing to a later call. Interstitials and
 * three banner slots are handles owned by the manager; each new ad replaces the old one, has its
 * events connected and is then loaded.
 */
#include "ads/ads_manager.h"

#include <string>

#include "engine/object.h"
#include "engine/world.h"
#include "platform/device.h"
#include "progress/saved_keys.h"
#include "services/display_ads.h"
#include "services/video_ads.h"
#include "store/pref_store.h"

namespace sl {

// The manager that start() kept; empty before the first start and again after that manager is
// destroyed.
Ref<AdsManager> AdsManager::Instance;

namespace {

/// A position name, the slots that accept it and the banner it asks for.
struct NamedPosition {
  std::string_view name;
  bool smallSlots;  ///< slots 1 and 2; otherwise slot 3 only
  AdSize size;
  AdPosition position;
};

// Searched from the top by showBannerByName, which needs both the name and the slot kind to match.
// The names are matched exactly, case included.
constexpr NamedPosition kPositions[] = {
    {"TopLeftSmall", true, AdSize::Banner, AdPosition::TopLeft},
    {"TopCenterSmall", true, AdSize::Banner, AdPosition::Top},
    {"TopRightSmall", true, AdSize::Banner, AdPosition::TopRight},
    {"BottomLeftSmall", true, AdSize::Banner, AdPosition::BottomLeft},
    {"BottomCenterSmall", true, AdSize::Banner, AdPosition::Bottom},
    {"BottomRightSmall", true, AdSize::Banner, AdPosition::BottomRight},
    {"SmartBanner", true, AdSize::Smart, AdPosition::Top},
    {"BottomLeftLarge", false, AdSize::MediumRectangle, AdPosition::BottomLeft},
    {"BottomRightLarge", false, AdSize::MediumRectangle, AdPosition::BottomRight},
};

}  // namespace

// Copies the configuration only. The flags, the interstitial and the banner views are not listed,
// so a copy begins with their defaults and shares no live ad with its source. A new configuration
// field must be added here too, or copies lose its value.
AdsManager::AdsManager(const AdsManager& o)
    : Component(o),
      isTestAds(o.isTestAds),
      AppID(o.AppID),
      InterstitalID(o.InterstitalID),
      VideoNetworkAdID(o.VideoNetworkAdID),
      BannerID1(o.BannerID1),
      BannerID2(o.BannerID2),
      BannerID3(o.BannerID3),
      TestBannerID(o.TestBannerID),
      TestInterstitalID(o.TestInterstitalID) {}

// Sorts devices into three classes, with the limits included in the lower class. 1024 MB or less
// turns ads off through the saved keys; 1025 to 2048 MB, or Android 8.1 at any size, gets display
// ads without video; the rest try both. For example, 4096 MB with "Android OS 12 / API-31" reaches
// AdsInitializaion, while 4096 MB with "API-27" stops at the middle class.
void AdsManager::start() {
  if (Instance && Instance.get() != this) {
    // The object goes at the end of the frame; the gate below still runs on it, so a second
    // copy classes the device exactly as the first did.
    world().destroy(gameObject());
  } else {
    Instance = this;
    world().dontDestroyOnLoad(gameObject());
  }
  // Cleared before the device is looked at, so every early return below leaves a flag false unless
  // its service was initialised in this start.
  admobFlag = false;
  videoNetworkFlag = false;

  const Device* device = world().service<Device>();
  if (!device) {
    world().log().warn("AdsManager: the world has no device service; ads stay off");
    return;
  }
  const int m = device->memoryMb();
  const std::string& s = device->operatingSystem();
  if (m <= 1024) {
    world().log().write("OS : " + s);
    world().log().write("RAM : " + std::to_string(m));
    // Either key alone makes showCondition() false. This class writes only 1 to them and never
    // sets them back to 0.
    setKey(keys::apiCheck, 1);
    setKey(keys::RemoveAD, 1);
    return;
  }
  if (m <= 2048 || s.find("Android OS 8.1") != std::string::npos ||
      s.find("API-27") != std::string::npos) {
    world().log().write("RAM: " + std::to_string(m));
    // Written even when offline: this key is what keeps the later show calls from initialising the
    // video service on this class of device.
    setKey(keys::admobCheck, 1);
    // When offline the flag stays false, and a later ShowInterstitial or ShowAdmobFirst does the
    // initialising once its own conditions hold.
    if (online()) {
      initDisplay();
      RequestAndLoadInterstitialAd();
      admobFlag = true;
    }
    return;
  }
  AdsInitializaion();
}

void AdsManager::onDestroy() {
  bannerView1.destroy();
  bannerView2.destroy();
  bannerView3.destroy();
  interstitialAd.destroy();
  // Only the registered manager clears the reference; a duplicate being destroyed must leave it
  // pointing at the first.
  if (Instance.get() == this) Instance.reset();
}

// A world without a device service counts as offline.
bool AdsManager::online() const {
  const Device* d = world().service<Device>();
  return d && d->networkReachability() != NetworkReachability::NotReachable;
}

int AdsManager::key(const SavedKey& k) const {
  return progress::get(world().service<PrefStore>(), k);
}

void AdsManager::setKey(const SavedKey& k, int v) {
  progress::set(world().service<PrefStore>(), k, v);
}

// The common gate of the show calls: a reachable network, RemoveAD at anything but 1, and apiCheck
// at exactly 0. It is evaluated afresh each time, so losing the network stops new ads at once.
bool AdsManager::showCondition() const {
  return online() && key(keys::RemoveAD) != 1 && key(keys::apiCheck) == 0;
}

DisplayAds* AdsManager::display() const {
  return world().service<DisplayAds>();
}

VideoAds* AdsManager::video() const {
  return world().service<VideoAds>();
}

void AdsManager::initDisplay() {
  if (DisplayAds* d = display()) d->initialize(AppID);
}

// Test mode is passed on to the video service here, whereas display ads get it by swapping in a
// test unit id.
void AdsManager::initVideo() {
  if (VideoAds* v = video()) v->initialize(VideoNetworkAdID, isTestAds);
}

bool AdsManager::videoReady() const {
  const VideoAds* v = video();
  return v && v->isReady();
}

void AdsManager::showVideo() {
  if (VideoAds* v = video()) v->show();
}

// Events belong to one ad object, so this must be called again for each interstitial or banner
// created. Callers connect before loadAd, so that an outcome reported during the load is heard.
void AdsManager::listen(AdEvents& events) {
  // Tied to this manager: a shown interstitial outlives it and still closes afterwards.
  events.loaded.connect(*this, [this] { HandleOnAdLoaded(); });
  events.failedToLoad.connect(
      *this, [this](std::string_view message) { HandleOnAdFailedToLoad(message); });
  events.opened.connect(*this, [this] { HandleOnAdOpened(); });
  events.closed.connect(*this, [this] { HandleOnAdClosed(); });
  events.leavingApplication.connect(*this, [this] { HandleOnAdLeavingApplication(); });
}

// Sets both flags together. If the gate is closed they stay false, which leaves initialising to
// the show calls.
void AdsManager::AdsInitializaion() {
  if (!showCondition()) {
    world().log().write("ads not initialized onStart");
    return;
  }
  initDisplay();
  RequestAndLoadInterstitialAd();
  initVideo();
  admobFlag = true;
  videoNetworkFlag = true;
}

void AdsManager::RequestAndLoadInterstitialAd() {
  const std::string& unit = isTestAds ? TestInterstitalID : InterstitalID;
  // The old ad goes before the service is looked up, so without a display service no earlier
  // interstitial is kept.
  interstitialAd.destroy();
  DisplayAds* d = display();
  if (!d) return;
  interstitialAd = d->createInterstitial(unit);
  listen(interstitialAd.events());
  interstitialAd.loadAd(AdRequest{});
}

void AdsManager::LoadInterstitialAds() {
  // Loads into the object that is there; with none there is nothing to load into.
  if (online() && interstitialAd) interstitialAd.loadAd(AdRequest{});
}

void AdsManager::DestroyInterstitialAd() {
  interstitialAd.destroy();
}

// Both callers check isLoaded() first; this method does not check again.
void AdsManager::showAndReplaceInterstitial() {
  interstitialAd.show();
  LoadInterstitialAds();
  RequestAndLoadInterstitialAd();
}

// Shows only an interstitial that is already loaded. In every case that passes the gate it ends by
// requesting a new one, so a failed load is retried by the next call.
void AdsManager::ShowInterstitial() {
  if (!showCondition()) return;
  if (admobFlag) {
    world().log().write("admobFlag = true........");
    if (interstitialAd && interstitialAd.isLoaded()) {
      interstitialAd.show();
      LoadInterstitialAds();
    } else {
      world().log().write("admob not loaded, so loading again........");
    }
    RequestAndLoadInterstitialAd();
    return;
  }
  world().log().write("admobFlag = false, so initializing here...");
  initDisplay();
  RequestAndLoadInterstitialAd();
  admobFlag = true;
}

void AdsManager::ShowVideoNetworkAD() {
  // A nonzero admobCheck marks a device restricted to display ads.
  if (!showCondition() || key(keys::admobCheck) != 0) return;
  if (videoNetworkFlag) {
    world().log().write("videoNetworkFlag = true........");
    // A video that is not ready is skipped silently; nothing is requested here.
    if (videoReady()) showVideo();
    return;
  }
  world().log().write("videoNetworkFlag = false, so initializing here...");
  initVideo();
  videoNetworkFlag = true;
}

// Prefers a loaded interstitial and falls back to video. With admobFlag set, no interstitial
// loaded and videoNetworkFlag unset, the call only initialises video, and if admobCheck is 1 it
// does nothing at all.
void AdsManager::ShowAdmobFirst() {
  if (!showCondition()) return;
  if (admobFlag) {
    if (interstitialAd && interstitialAd.isLoaded()) {
      showAndReplaceInterstitial();
    } else if (videoNetworkFlag) {
      if (videoReady()) showVideo();
    } else if (key(keys::admobCheck) == 0) {
      initVideo();
      videoNetworkFlag = true;
    }
    return;
  }
  // Display ads are not initialised yet, so a ready video may fill this call while the first
  // interstitial is requested below for a later one.
  if (videoNetworkFlag) {
    if (videoReady()) showVideo();
  } else if (key(keys::admobCheck) == 0) {
    initVideo();
    videoNetworkFlag = true;
  }
  initDisplay();
  RequestAndLoadInterstitialAd();
  admobFlag = true;
}

// Tries video, then a loaded interstitial. It initialises nothing, so with neither ready the call
// has no effect.
void AdsManager::ShowVideoNetworkFirst() {
  if (videoReady()) {
    showVideo();
  } else if (interstitialAd && interstitialAd.isLoaded()) {
    showAndReplaceInterstitial();
  }
}

// Any number other than 1 or 2 selects the third slot; requestBanner picks the unit id by the same
// rule, and the two must agree.
BannerView& AdsManager::slot(int n) {
  return n == 1 ? bannerView1 : n == 2 ? bannerView2 : bannerView3;
}

void AdsManager::requestBanner(int n, AdSize size, AdPosition position) {
  const std::string& live = n == 1 ? BannerID1 : n == 2 ? BannerID2 : BannerID3;
  const std::string& unit = isTestAds ? TestBannerID : live;
  BannerView& view = slot(n);
  // Each slot holds one banner, so the previous one is removed before its replacement is created.
  view.destroy();
  DisplayAds* d = display();
  if (!d) return;
  view = d->createBanner(unit, size, position, n);
  listen(view.events());
  view.loadAd(AdRequest{});
}

// A name of the wrong kind for the slot is ignored like an unknown one. "BottomLeftLarge" in slot
// 3 requests a medium rectangle at the bottom left; in slot 1 it matches no row and the slot keeps
// its current banner.
void AdsManager::showBannerByName(int n, std::string_view name) {
  if (!showCondition()) return;
  const bool smallSlot = n != 3;
  for (const NamedPosition& p : kPositions)
    if (p.smallSlots == smallSlot && p.name == name) {
      requestBanner(n, p.size, p.position);
      return;
    }
}

void AdsManager::RequestBanner(AdSize size, AdPosition position) {
  requestBanner(1, size, position);
}
void AdsManager::RequestBanner2(AdSize size, AdPosition position) {
  requestBanner(2, size, position);
}
void AdsManager::RequestBanner3(AdSize size, AdPosition position) {
  requestBanner(3, size, position);
}
void AdsManager::LoadBannerAd(AdSize size, AdPosition position) {
  RequestBanner(size, position);
}
void AdsManager::LoadBannerAd2(AdSize size, AdPosition position) {
  RequestBanner2(size, position);
}
void AdsManager::LoadBannerAd3(AdSize size, AdPosition position) {
  RequestBanner3(size, position);
}
void AdsManager::ShowBanner_ForId_1(std::string_view name) {
  showBannerByName(1, name);
}
void AdsManager::ShowBanner_ForId_2(std::string_view name) {
  showBannerByName(2, name);
}
void AdsManager::ShowBanner_ForId_3(std::string_view name) {
  showBannerByName(3, name);
}

// Hiding leaves the view in its slot, unlike DestroyBannerAd, and an empty slot is passed over.
void AdsManager::HideBannerAd() {
  if (bannerView1) bannerView1.hide();
}
void AdsManager::HideBannerAd2() {
  if (bannerView2) bannerView2.hide();
}
void AdsManager::HideBannerAd3() {
  if (bannerView3) bannerView3.hide();
}
void AdsManager::DestroyBannerAd() {
  bannerView1.destroy();
}
void AdsManager::DestroyBannerAd2() {
  bannerView2.destroy();
}
void AdsManager::DestroyBannerAd3() {
  bannerView3.destroy();
}

// This and the other handlers serve the interstitial and all three banners alike and only log, so
// the line does not tell which ad raised the event.
void AdsManager::HandleOnAdLoaded() {
  world().log().write("HandleAdLoaded event received");
}

void AdsManager::HandleOnAdFailedToLoad(std::string_view message) {
  world().log().write("HandleFailedToReceiveAd event received with message: " +
                      std::string(message));
}

void AdsManager::HandleOnAdOpened() {
  world().log().write("HandleAdOpened event received");
}

void AdsManager::HandleOnAdClosed() {
  world().log().write("HandleAdClosed event received");
}

void AdsManager::HandleOnAdLeavingApplication() {
  world().log().write("HandleAdLeavingApplication event received");
}

// Early, so that the instance exists before the starts of the scene's other controllers.
constexpr int kAdsManagerOrder = -100;

// The strings are separate from the C++ names, so renaming a member does not rename its entry. The
// banner requests that take a size and position are not registered as operations; by name, banners
// are requested through the ShowBanner_ForId entries.
void AdsManager::describe(TypeBuilder<AdsManager>& t) {
  t.order(kAdsManagerOrder)
      .field("isTestAds", &AdsManager::isTestAds)
      .field("AppID", &AdsManager::AppID)
      .field("InterstitalID", &AdsManager::InterstitalID)
      .field("VideoNetworkAdID", &AdsManager::VideoNetworkAdID)
      .field("BannerID1", &AdsManager::BannerID1)
      .field("BannerID2", &AdsManager::BannerID2)
      .field("BannerID3", &AdsManager::BannerID3)
      .field("TestBannerID", &AdsManager::TestBannerID)
      .field("TestInterstitalID", &AdsManager::TestInterstitalID)
      .state("admobFlag", &AdsManager::admobFlag)
      .state("videoNetworkFlag", &AdsManager::videoNetworkFlag)
      .staticField("Instance", &AdsManager::Instance)
      .op("AdsInitializaion", &AdsManager::AdsInitializaion)
      .op("RequestAndLoadInterstitialAd", &AdsManager::RequestAndLoadInterstitialAd)
      .op("LoadInterstitialAds", &AdsManager::LoadInterstitialAds)
      .op("DestroyInterstitialAd", &AdsManager::DestroyInterstitialAd)
      .op("ShowInterstitial", &AdsManager::ShowInterstitial)
      .op("ShowVideoNetworkAD", &AdsManager::ShowVideoNetworkAD)
      .op("ShowAdmobFirst", &AdsManager::ShowAdmobFirst)
      .op("ShowVideoNetworkFirst", &AdsManager::ShowVideoNetworkFirst)
      .op("ShowBanner_ForId_1", &AdsManager::ShowBanner_ForId_1)
      .op("ShowBanner_ForId_2", &AdsManager::ShowBanner_ForId_2)
      .op("ShowBanner_ForId_3", &AdsManager::ShowBanner_ForId_3)
      .op("HideBannerAd", &AdsManager::HideBannerAd)
      .op("HideBannerAd2", &AdsManager::HideBannerAd2)
      .op("HideBannerAd3", &AdsManager::HideBannerAd3)
      .op("DestroyBannerAd", &AdsManager::DestroyBannerAd)
      .op("DestroyBannerAd2", &AdsManager::DestroyBannerAd2)
      .op("DestroyBannerAd3", &AdsManager::DestroyBannerAd3)
      .op("HandleOnAdLoaded", &AdsManager::HandleOnAdLoaded)
      .op("HandleOnAdFailedToLoad", &AdsManager::HandleOnAdFailedToLoad)
      .op("HandleOnAdOpened", &AdsManager::HandleOnAdOpened)
      .op("HandleOnAdClosed", &AdsManager::HandleOnAdClosed)
      .op("HandleOnAdLeavingApplication", &AdsManager::HandleOnAdLeavingApplication);
}

}  // namespace sl
