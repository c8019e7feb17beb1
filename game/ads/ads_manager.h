#pragma once
/// The long-lived ad manager: classes the device once, owns three banner slots and one
/// interstitial, and reaches the video network. Every caller goes through AdsManager::Instance
/// and skips its ad calls when there is none.

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "services/ad_types.h"
#include "services/banner_view.h"
#include "services/interstitial_ad.h"

namespace sl {

struct SavedKey;

class DisplayAds;
class PrefStore;
class VideoAds;

class AdsManager : public Component {
 public:
  AdsManager() = default;
  /// Copies the settings only: a copy owns no ads and runs its own start-up.
  AdsManager(const AdsManager& o);

  // Settings of the scene object: the networks' ids for the game's account.
  bool isTestAds = false;
  std::string AppID;
  std::string InterstitalID;
  std::string VideoNetworkAdID;
  std::string BannerID1;
  std::string BannerID2;
  std::string BannerID3;
  std::string TestBannerID;
  std::string TestInterstitalID;

  // Run-time state.
  BannerView bannerView1;
  BannerView bannerView2;
  BannerView bannerView3;
  InterstitialAd interstitialAd;
  /// The banner-and-interstitial layer was initialised here and an interstitial requested.
  bool admobFlag = false;
  /// The video network was initialised here.
  bool videoNetworkFlag = false;

  /// The single live ad manager, or empty. Survives scene loads with its object and empties
  /// with the world that made it.
  static Ref<AdsManager> Instance;

  /// The start-up gate: single instance, then the device class.
  void start() override;
  /// Lets go of its ads and, when it is the instance, of Instance.
  void onDestroy() override;

  /// Initialises both networks when the show condition holds.
  void AdsInitializaion();
  /// Replaces the interstitial with a new one and starts loading it.
  void RequestAndLoadInterstitialAd();
  /// Loads a new ad into the current interstitial when online.
  void LoadInterstitialAds();
  /// Destroys the current interstitial, if any.
  void DestroyInterstitialAd();
  /// Shows the interstitial when loaded; always ends by requesting a fresh one.
  void ShowInterstitial();
  /// Shows a video of the video network when allowed and ready.
  void ShowVideoNetworkAD();
  /// Interstitial first, the video network as fallback.
  void ShowAdmobFirst();
  /// Video network first, the interstitial as fallback, with no checks.
  void ShowVideoNetworkFirst();

  /// Requests a banner of (size, position) in slot 1; RequestBanner2 and 3 on their slots.
  void RequestBanner(AdSize size, AdPosition position);
  void RequestBanner2(AdSize size, AdPosition position);
  void RequestBanner3(AdSize size, AdPosition position);
  /// Same as the matching RequestBanner.
  void LoadBannerAd(AdSize size, AdPosition position);
  void LoadBannerAd2(AdSize size, AdPosition position);
  void LoadBannerAd3(AdSize size, AdPosition position);
  /// Requests the banner of a position name ("TopLeftSmall", ...) in slot 1, 2 or 3.
  void ShowBanner_ForId_1(std::string_view name);
  void ShowBanner_ForId_2(std::string_view name);
  void ShowBanner_ForId_3(std::string_view name);
  /// Hides the slot's banner, if any.
  void HideBannerAd();
  void HideBannerAd2();
  void HideBannerAd3();
  /// Destroys the slot's banner, if any; the slot is empty afterwards.
  void DestroyBannerAd();
  void DestroyBannerAd2();
  void DestroyBannerAd3();

  /// Event handlers of every banner and interstitial: each writes its log line.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(std::string_view message);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();

  /// Its settings, flags, Instance and operations under the names scene files use.
  static void describe(TypeBuilder<AdsManager>& t);

 private:
  bool online() const;
  int key(const SavedKey& k) const;
  void setKey(const SavedKey& k, int v);
  /// Online, RemoveAD not 1 and apiCheck 0.
  bool showCondition() const;
  DisplayAds* display() const;
  VideoAds* video() const;
  void initDisplay();
  void initVideo();
  bool videoReady() const;
  void showVideo();
  /// Shows the loaded interstitial and replaces it, as both show-first operations do.
  void showAndReplaceInterstitial();
  /// Subscribes the five event handlers to one new banner or interstitial, for as long as
  /// this manager lives.
  void listen(AdEvents& events);
  BannerView& slot(int n);
  void requestBanner(int n, AdSize size, AdPosition position);
  void showBannerByName(int n, std::string_view name);
};

}  // namespace sl
