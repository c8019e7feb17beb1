// requires: sl_game
// The splash loader: the bar fills in game time, the next scene loads one frame after the bar is
// full, the two top banners are asked for after two seconds; and the shipped splash scene boots.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game_types.h"
#include "menu/loading_splash1.h"
#include "platform/device.h"
#include "services/services.h"
#include "store/pref_store.h"
#include "support/game_world.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// A splash scene with its bar; `manager` adds an ad manager object.
std::string splashScene(float start, float speed, bool manager = false) {
  // std::to_string writes six decimals, so a start of 99 becomes 99.000000 in the JSON, which
  // still parses as a number. The pieces join into one objects array: this part closes only the
  // Splash object.
  std::string s = R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0}]}]},
      {"name": "Splash", "components": [{"type": "LoadingSplash1", "loadingbar": "Canvas/Bar",
        "currentamount": )" +
                  std::to_string(start) + R"(, "speed": )" + std::to_string(speed) + "}]}";
  if (manager)
    s += R"(, {"name": "Ads", "components": [{"type": "AdsManager", "AppID": "app-1",
              "InterstitalID": "int-1", "VideoNetworkAdID": "game-1", "BannerID1": "b1",
              "BannerID2": "b2", "BannerID3": "b3"}]})";
  // Closes the objects array and the root, with or without the ad manager object before it.
  return s + "]}";
}

const char* kMenu = R"({"objects": [{"name": "MenuRoot"}]})";

class Splash : public ::testing::Test, public GameWorldFixture {
 protected:
  // The list order sets the build positions: the splash is 0 and the menu 1, so leaving the menu
  // out makes position 1 empty. A failed ASSERT in here returns from boot only, and the calling
  // test runs on.
  void boot(const std::string& splash, bool withMenu = true) {
    if (withMenu)
      writeScenes({{"splash", splash}, {"menu", kMenu}});
    else
      writeScenes({{"splash", splash}});
    makeWithServices();
    ASSERT_TRUE(world->loadScene(0));
  }
  // Valid only while the splash is active: the menu scene has no Canvas/Bar to read.
  float fill() const { return world->findByPath("Canvas/Bar")->getComponent<Image>()->fillAmount; }
  /// Banner requests recorded so far, as "slot position".
  std::vector<std::string> bannerRequests() const {
    std::vector<std::string> out;
    for (const AdRecord& r : services->ads->journal().records())
      if (r.sdk == AdSdk::Banner && r.op == AdOp::Request)
        out.push_back(std::to_string(r.slot) + " " + adPositionName(r.position));
    return out;
  }
  // Counts matching lines, so a text found twice in one line counts once.
  int logCount(const std::string& text) const {
    int n = 0;
    for (auto& l : log.lines())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(Splash, FillsInGameTimeAndLoadsTheNextSceneOneFrameAfterFull) {
  // Quarter-second frames at 50 % per second: 12.5 % a frame, exact in binary.
  boot(splashScene(0, 50));
  for (int k = 1; k <= 8; ++k) {
    world->step(0.25);
    // An ASSERT, because fill() reads through the bar, which is gone if the menu came early. Frame
    // 8 brings the amount to 100 and the fill to 1, yet the splash must still be active then.
    ASSERT_EQ(world->activeSceneName(), "splash") << "frame " << k;
    EXPECT_FLOAT_EQ(fill(), 0.125f * static_cast<float>(k)) << "frame " << k;
  }
  world->step(0.25);  // starts at 100: asks for the next scene
  EXPECT_EQ(world->activeSceneIndex(), 1);
  EXPECT_EQ(world->activeSceneName(), "menu");
  EXPECT_TRUE(bannerRequests().empty()) << "no ad manager: no banners, and the load went on";
}

TEST_F(Splash, HalfTimeScaleHalvesTheFill) {
  boot(splashScene(0, 50));
  // 50 a second for 0.25 s at half scale adds 6.25 of 100, a fill of 0.0625.
  world->setTimeScale(0.5f);
  world->step(0.25);
  EXPECT_FLOAT_EQ(fill(), 0.0625f);
  world->setTimeScale(0);
  world->step(0.25);
  EXPECT_FLOAT_EQ(fill(), 0.0625f) << "a stopped clock holds the bar";
}

TEST_F(Splash, AsksForTheTwoSmallTopBannersAfterTwoSecondsOfGameTime) {
  boot(splashScene(0, 10, true));
  world->setTimeScale(0.5f);  // game time, not real time, counts
  world->step(0.1);
  const double started = world->time().time;  // the scene's start ran in this frame
  // Stays negative if no request ever shows, which then fails the lower bound below.
  double firstSeen = -1;
  // Each step is 0.05 s of game time, so 100 steps cover 5 s. At speed 10 the bar needs 10 s to
  // fill, so the scene cannot change within the loop.
  for (int i = 0; i < 100 && firstSeen < 0; ++i) {
    world->step(0.1);
    if (!bannerRequests().empty()) firstSeen = world->time().time;
  }
  EXPECT_GE(firstSeen, started + 2.0 - 1e-6);
  EXPECT_LT(firstSeen, started + 2.0 + 0.05 + 1e-6) << "on the first frame it is due";
  // Compares the whole list, so a request for the third configured banner would fail here too.
  EXPECT_EQ(bannerRequests(), (std::vector<std::string>{"1 top_left", "2 top_right"}));
  EXPECT_EQ(world->activeSceneName(), "splash");
}

TEST_F(Splash, StartsAtOrAbove100LoadTheNextSceneOnTheFirstFrame) {
  boot(splashScene(100, 10));
  world->step(1.0 / 60);
  EXPECT_EQ(world->activeSceneIndex(), 1);
}

TEST_F(Splash, AnOvershootIsPassedOnAsAFillAboveOne) {
  boot(splashScene(99, 10));
  // 99 plus 10 times 0.25 is 101.5, hence a fill of 1.015 with no clamp at 1. The load waits for
  // the next frame.
  world->step(0.25);
  EXPECT_FLOAT_EQ(fill(), 1.015f);
  EXPECT_EQ(world->activeSceneIndex(), 0);
  world->step(0.25);
  EXPECT_EQ(world->activeSceneIndex(), 1);
}

TEST_F(Splash, ZeroSpeedNeverLeaves) {
  boot(splashScene(0, 0));
  frames(600);
  EXPECT_EQ(world->activeSceneIndex(), 0);
  EXPECT_FLOAT_EQ(fill(), 0);
}

TEST_F(Splash, AMissingNextSceneIsReportedOnceAndTheSplashStays) {
  boot(splashScene(100, 10), false);
  // The bar is full from the start, so a load retried on each frame would log up to 30 times; the
  // counts below demand one line each.
  frames(30);
  EXPECT_EQ(world->activeSceneIndex(), 0);
  EXPECT_EQ(logCount("No scene at build position 1"), 1);
  EXPECT_EQ(logCount("LoadingSplash1: the scene after the splash cannot be loaded"), 1);
}

// The shipped content, booted as the application does, with a banner-only device.
TEST(ShippedSplash, BootClassesTheDeviceFillsTheBarAsksForBannersAndLoadsTheMenu) {
  // Locals are destroyed in reverse order, so the folder outlives the store opened in it, and the
  // store and device outlive the world that holds pointers to them.
  TempDir data;
  TypeRegistry registry;
  registerEngineTypes(registry);
  registerGameStack(registry);
  Log log;
  Device device;
  device.overrideMemoryMb(1536);
  device.overrideOperatingSystem("Android OS 12 / API-31");
  device.overrideNetworkReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  PrefStore prefs(data.path() / "prefs.sqlite3", log);
  World world(registry, log, SL_CONTENT_DIR);
  world.setService<PrefStore>(&prefs);
  world.setService<Device>(&device);
  auto services = installServices(world, device, true, data.path());
  ASSERT_TRUE(world.loadBuildList());
  // The splash asks for the scene at position 1, so the shipped build list must keep this order.
  ASSERT_EQ(world.sceneIndex("splash"), 0);
  ASSERT_EQ(world.sceneIndex("main_menu"), 1);
  ASSERT_TRUE(world.loadScene(0));

  // 60 frames make one second. One frame adds about 0.0067, so the tolerance of 0.01 allows for
  // one frame more or less.
  for (int i = 0; i < 60; ++i) world.step(1.0 / 60);
  const Image* bar = world.findByPath("Canvas/BarFrame/Bar")->getComponent<Image>();
  EXPECT_NEAR(bar->fillAmount, 0.4f, 0.01f) << "the shipped bar fills at 40 % a second";
  EXPECT_EQ(prefs.get("admobCheck"), 1);
  bool ram = false;
  for (auto& l : log.lines()) ram = ram || l == "RAM: 1536";
  EXPECT_TRUE(ram);

  // The remaining 60 % takes 1.5 s, or about 90 frames, plus one for the load; 120 leaves some
  // slack. The bar is full at 2.5 s, after the banners fall due at 2 s.
  for (int i = 0; i < 120 && world.activeSceneName() != "main_menu"; ++i) world.step(1.0 / 60);
  EXPECT_EQ(world.activeSceneName(), "main_menu");
  std::vector<std::string> banners;
  for (const AdRecord& r : services->ads->journal().records())
    if (r.sdk == AdSdk::Banner && r.op == AdOp::Request) banners.push_back(adRecordJson(r).dump());
  EXPECT_EQ(
      banners,
      (std::vector<std::string>{
          R"({"op":"request","position":"top_left","sdk":"banner","size":"banner","slot":1,"unit":"strikeline-banner-test"})",
          R"({"op":"request","position":"top_right","sdk":"banner","size":"banner","slot":2,"unit":"strikeline-banner-test"})"}));
  // Checked first because the next line goes through it.
  ASSERT_TRUE(AdsManager::Instance);
  EXPECT_TRUE(AdsManager::Instance->gameObject().persistent());
  for (int i = 0; i < 60; ++i) world.step(1.0 / 60);
  std::vector<SimulatedAdService::BannerInfo> shown;
  services->ads->visibleBanners(shown);
  EXPECT_EQ(shown.size(), 2u) << "the banners stay up across the scene change";
}

}  // namespace
}  // namespace sl::test
