#include "ads/ads_types.h"

#include "ads/ads_manager.h"
#include "ads/network_rewarded_video.h"
#include "engine/registry.h"

namespace sl {

void registerAdsTypes(TypeRegistry& reg) {
  // Early, so that the instance exists before the starts of the scene's other controllers.
  reg.add<AdsManager>("AdsManager")
      .order(-100)
      .field("isTestAds", &AdsManager::isTestAds)
      .field("AppID", &AdsManager::AppID)
      .field("InterstitalID", &AdsManager::InterstitalID)
      .field("VideoNetworkAdID", &AdsManager::VideoNetworkAdID)
      .field("BannerID1", &AdsManager::BannerID1)
      .field("BannerID2", &AdsManager::BannerID2)
      .field("BannerID3", &AdsManager::BannerID3)
      .field("TestBannerID", &AdsManager::TestBannerID)
      .field("TestInterstitalID", &AdsManager::TestInterstitalID)
      .field("admobFlag", &AdsManager::admobFlag)
      .field("videoNetworkFlag", &AdsManager::videoNetworkFlag)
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
  reg.add<NetworkRewardedVideo>("NetworkRewardedVideo")
      .op("ShowRewardedAdForCoins", &NetworkRewardedVideo::ShowRewardedAdForCoins)
      .op("ShowRewardedAdForDoubleReward", &NetworkRewardedVideo::ShowRewardedAdForDoubleReward);
}

}  // namespace sl
