// requires: sl_game
// The ad manager on the real engine and the simulated ad service: the device gate, the single
// instance, banner slots, interstitials, videos, failures and the rewarded-video component.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/network_rewarded_video.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game_types.h"
#include "platform/device.h"
#include "services/ad_record.h"
#include "services/ad_settings.h"
#include "services/services.h"
#include "store/pref_store.h"
#include "support/fifo_guard.h"
#include "support/game_world.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// The ids differ from each other, so a journal line shows which one the manager passed on.
constexpr const char* kIds =
    R"("AppID": "app-1", "InterstitalID": "int-live", "VideoNetworkAdID": "game-7",
       "BannerID1": "b1", "BannerID2": "b2", "BannerID3": "b3", "TestBannerID": "b-test",
       "TestInterstitalID": "int-test")";

/// A scene with the ad manager; `extra` adds fields to it, `more` adds objects.
std::string managerScene(const std::string& extra = "", const std::string& more = "") {
  // Both arguments are spliced in after an existing element, so a non-empty one has to start with
  // a comma: `extra` continues the component's fields, `more` the list of objects.
  return std::string(R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager", )") +
         kIds + extra + "}]}" + more + "]}";
}

/// A record as a short line: sdk, op, then the values in a fixed order.
std::string brief(const AdRecord& r) {
  // Built from the JSON form, so these lines depend on its key names. Strings go in unquoted,
  // other values as JSON text, and a missing key leaves no gap: a banner hide in slot 1 reads
  // "banner hide 1".
  nlohmann::json j = adRecordJson(r);
  std::string s = j["sdk"].get<std::string>() + " " + j["op"].get<std::string>();
  for (const char* k : {"slot", "event", "app", "game", "test", "unit", "size", "position",
                        "placement", "result", "message"}) {
    if (!j.contains(k)) continue;
    s += " " + (j[k].is_string() ? j[k].get<std::string>() : j[k].dump());
  }
  return s;
}

using Lines = std::vector<std::string>;

// Runs the manager against the simulated service in a headless world. Tests set the device before
// boot, because the manager classes it as it starts, then compare the journal. Since journal()
// moves the cursor, a bare call to it discards what came before.
class AdsWorld : public ::testing::Test, public GameWorldFixture {
 protected:
  uint64_t cursor = 0;

  void SetUp() override {
    // Enough memory for the class that may use both networks; tests for the other classes override
    // it before booting.
    device.overrideMemoryMb(3072);
    // These two times explain the waits in the tests: 0.6 s is just past a load and 1.1 s just
    // past the automatic close of a full-screen ad.
    content.write("settings/ads.json", R"({"loadDelay": 0.5, "headlessAutoClose": 1.0})");
  }

  /// Builds the world over the scenes, installs the services and runs the first frame.
  void boot(std::initializer_list<std::pair<std::string, std::string>> scenes) {
    // Settings and scenes have to be on disk first: the services read the settings as they are
    // installed, and the first frame lets the manager start before a test looks at it.
    writeScenes(scenes);
    makeWithServices();
    ASSERT_TRUE(world->loadScene(0));
    frames(1);
  }
  void bootManager(const std::string& extra = "") { boot({{"s", managerScene(extra)}}); }

  SimulatedAdService& ads() { return *services->ads; }
  AdsManager& manager() {
    EXPECT_TRUE(AdsManager::Instance);
    return *AdsManager::Instance.get();
  }
  /// The ad records since the previous call, briefly.
  Lines journal() {
    std::vector<AdRecord> out;
    ads().journal().readSince(cursor, out);
    Lines lines;
    for (auto& r : out) lines.push_back(brief(r));
    return lines;
  }
  /// Runs frames for `seconds` of real time.
  void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
  /// Log lines starting with `prefix`, in order.
  Lines logLines(const std::string& prefix) const {
    Lines out;
    for (auto& l : log.lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

// What a start leaves in the journal when only the display side may run. The interstitial is
// requested at once, while banners wait until a show asks for one.
const Lines kBannerOnlyStart = {"banner init app-1", "interstitial request int-live",
                                "interstitial load"};
// The same start on a device that may also use videos; the trailing false is the test mode flag.
const Lines kBothStart = {"banner init app-1", "interstitial request int-live", "interstitial load",
                          "video init game-7 false"};

// ---------------------------------------------------------------------------------------------
// The device gate.

struct GateCase {
  int memory;
  const char* os;
  bool online;
  // The stored preferences that encode the class. In the cases below, a device without ads has 1,
  // 1, 0, a banner-only device 0, 0, 1 and a device with both networks 0, 0, 0.
  int removeAd, apiCheck, admobCheck;
  Lines gateLog;  // lines starting "OS :" or "RAM"
  Lines journal;
  // Whether each network was started, which also depends on the connection: an offline device
  // keeps its class but has both flags false.
  bool admobFlag, videoNetworkFlag;
};

class AdGate : public AdsWorld, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AdGate, ClassesTheDeviceAndStartsWhatItMayUse) {
  const GateCase& c = GetParam();
  // The overrides come before bootManager because the gate runs during the first frame; set later,
  // they would not affect the class.
  device.overrideMemoryMb(c.memory);
  device.overrideOperatingSystem(c.os);
  online(c.online);
  bootManager();
  EXPECT_EQ(prefs->get("RemoveAD"), c.removeAd);
  EXPECT_EQ(prefs->get("apiCheck"), c.apiCheck);
  EXPECT_EQ(prefs->get("admobCheck"), c.admobCheck);
  // Collected in two passes, so the "OS :" lines come first whatever their place in the log. The
  // prefix "RAM" takes in both spellings, "RAM :" from the class without ads and "RAM:" from the
  // banner-only class.
  Lines gate = logLines("OS :");
  for (auto& l : logLines("RAM")) gate.push_back(l);
  EXPECT_EQ(gate, c.gateLog);
  EXPECT_EQ(journal(), c.journal);
  EXPECT_EQ(manager().admobFlag, c.admobFlag);
  EXPECT_EQ(manager().videoNetworkFlag, c.videoNetworkFlag);
}

// The memory rows sit on the edges: 1024 gets no ads and 1025 the banner side, 2048 is still
// banner-only and 2049 gets both networks. The rows with 3072 to 8192 and an old system show that
// plenty of memory does not lift a device out of the banner-only class when its text has 8.1 or
// API-27, even if the two disagree, as in "Android OS 9 / API-27".
INSTANTIATE_TEST_SUITE_P(
    DeviceClasses, AdGate,
    ::testing::Values(
        GateCase{1024,
                 "Android OS 12 / API-31",
                 true,
                 1,
                 1,
                 0,
                 {"OS : Android OS 12 / API-31", "RAM : 1024"},
                 {},
                 false,
                 false},
        GateCase{512,
                 "Android OS 8.1.0 / API-27",
                 true,
                 1,
                 1,
                 0,
                 {"OS : Android OS 8.1.0 / API-27", "RAM : 512"},
                 {},
                 false,
                 false},
        GateCase{1025,
                 "Android OS 12 / API-31",
                 true,
                 0,
                 0,
                 1,
                 {"RAM: 1025"},
                 kBannerOnlyStart,
                 true,
                 false},
        GateCase{1536,
                 "Android OS 12 / API-31",
                 true,
                 0,
                 0,
                 1,
                 {"RAM: 1536"},
                 kBannerOnlyStart,
                 true,
                 false},
        GateCase{2048,
                 "Android OS 12 / API-31",
                 true,
                 0,
                 0,
                 1,
                 {"RAM: 2048"},
                 kBannerOnlyStart,
                 true,
                 false},
        GateCase{1536, "Android OS 12 / API-31", false, 0, 0, 1, {"RAM: 1536"}, {}, false, false},
        GateCase{4096,
                 "Android OS 8.1.0 / API-27",
                 true,
                 0,
                 0,
                 1,
                 {"RAM: 4096"},
                 kBannerOnlyStart,
                 true,
                 false},
        GateCase{8192,
                 "Android OS 9 / API-27",
                 true,
                 0,
                 0,
                 1,
                 {"RAM: 8192"},
                 kBannerOnlyStart,
                 true,
                 false},
        GateCase{
            3072, "Android OS 8.1", true, 0, 0, 1, {"RAM: 3072"}, kBannerOnlyStart, true, false},
        GateCase{2049, "Android OS 12 / API-31", true, 0, 0, 0, {}, kBothStart, true, true},
        GateCase{3072, "Android OS 12 / API-31", false, 0, 0, 0, {}, {}, false, false}));

TEST_F(AdsWorld, LowMemoryDeviceNeverShowsOrInitialisesAnything) {
  device.overrideMemoryMb(1024);
  bootManager();
  AdsManager& m = manager();
  // Calls the start-up again and then the shows directly, so the class has to hold at each of
  // these entry points and not just at start.
  m.AdsInitializaion();
  m.ShowInterstitial();
  m.ShowAdmobFirst();
  m.ShowVideoNetworkAD();
  m.ShowBanner_ForId_1("TopLeftSmall");
  m.ShowBanner_ForId_2("TopRightSmall");
  m.ShowBanner_ForId_3("BottomLeftLarge");
  // A second is longer than the 0.5 s load, so an event from a load started by mistake would reach
  // the journal before it is read.
  run(1);
  EXPECT_EQ(journal(), Lines{});
  EXPECT_TRUE(logged("ads not initialized onStart"));
  EXPECT_FALSE(m.admobFlag || m.videoNetworkFlag);
}

TEST_F(AdsWorld, OfflineAtStartTheFirstShowInitialisesAndALaterOneShows) {
  online(false);
  bootManager();
  EXPECT_TRUE(logged("ads not initialized onStart"));
  EXPECT_EQ(journal(), Lines{});
  AdsManager& m = manager();

  m.ShowInterstitial();
  EXPECT_EQ(journal(), Lines{}) << "still offline: the show condition fails";

  online(true);
  // The first show with a connection only starts the display side. Its interstitial needs 0.5 s to
  // load, so nothing can be on screen yet.
  m.ShowInterstitial();
  EXPECT_TRUE(logged("admobFlag = false, so initializing here..."));
  // The device may use both networks, yet only the display side starts here; the video network
  // waits for a call that needs it.
  EXPECT_EQ(journal(), kBannerOnlyStart);
  EXPECT_TRUE(m.admobFlag);
  EXPECT_FALSE(m.videoNetworkFlag);
  EXPECT_EQ(ads().shownAd().kind, SimulatedAdService::ScreenKind::None);

  run(0.6);
  EXPECT_EQ(journal(), Lines{"interstitial event loaded"});
  EXPECT_TRUE(logged("HandleAdLoaded event received"));
  m.ShowInterstitial();
  EXPECT_TRUE(logged("admobFlag = true........"));
  // The first load goes to the ad just shown. The destroy then drops the manager's handle to it,
  // and the last two lines are its replacement. The service keeps the shown ad until it closes, so
  // it is still on screen below.
  EXPECT_EQ(journal(), (Lines{"interstitial show", "interstitial load", "interstitial destroy",
                              "interstitial request int-live", "interstitial load"}));
  EXPECT_EQ(ads().shownAd().kind, SimulatedAdService::ScreenKind::Interstitial);
}

TEST_F(AdsWorld, ShowInterstitialBeforeTheLoadRequestsAFreshOne) {
  bootManager();
  // Discards the start-up records. Only one frame has run, so the interstitial requested at start
  // is still loading.
  journal();
  manager().ShowInterstitial();
  EXPECT_TRUE(logged("admob not loaded, so loading again........"));
  // There is no show line: the manager checks for a loaded ad before it asks the service. The
  // destroyed ad's pending result finds no ad later and is dropped.
  EXPECT_EQ(journal(),
            (Lines{"interstitial destroy", "interstitial request int-live", "interstitial load"}));
}

// ---------------------------------------------------------------------------------------------
// The single instance.

TEST_F(AdsWorld, OneInstanceSurvivesSceneLoadsAndASecondDestroysItselfAfterItsGate) {
  // The banner-only class logs a "RAM:" line each time the gate runs, which makes the runs
  // countable below; the class with both networks logs nothing at the gate.
  device.overrideMemoryMb(1536);
  // Only the first scene holds a manager. Going to the menu tests survival, and coming back brings
  // in a second manager beside the first.
  boot({{"splash", managerScene()}, {"menu", R"({"objects": [{"name": "Menu"}]})"}});
  AdsManager* first = AdsManager::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject().persistent());

  ASSERT_TRUE(world->loadScene("menu"));
  frames(1);
  EXPECT_EQ(world->activeSceneName(), "menu");
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_NE(world->findByPath("Ads"), nullptr) << "the ad manager's object survives the load";

  // Clears the first manager's records, so those compared below belong to the newcomer alone.
  journal();
  ASSERT_TRUE(world->loadScene(0));
  frames(1);
  // The newcomer ran its own gate (a second "RAM:" line and its own start-up calls), then went
  // at the end of its first frame, taking its interstitial with it.
  EXPECT_EQ(logLines("RAM"), (Lines{"RAM: 1536", "RAM: 1536"}));
  // The newcomer gets through a complete start before it goes. Its interstitial is not on screen,
  // so the destroy erases it and its load never reports.
  Lines expected = kBannerOnlyStart;
  expected.push_back("interstitial destroy");
  EXPECT_EQ(journal(), expected);
  std::vector<AdsManager*> live;
  world->findObjectsOfType(live, true);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0], first);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_EQ(prefs->get("admobCheck"), 1);
}

// ---------------------------------------------------------------------------------------------
// Banners.

struct NameCase {
  // Picks both the method to call and the unit expected in the request: slot 2 means
  // ShowBanner_ForId_2 and unit b2.
  int slot;
  const char* name;
  const char* request;  // empty: nothing is requested
};

class BannerNames : public AdsWorld, public ::testing::WithParamInterface<NameCase> {};

TEST_P(BannerNames, PickSizeAndPositionOnTheirOwnSlotsOnly) {
  const NameCase& c = GetParam();
  bootManager();
  journal();
  const std::string op = "ShowBanner_ForId_" + std::to_string(c.slot);
  // Called by name through the world, which lets one body serve all three slots.
  ASSERT_TRUE(world->call(manager(), op, std::string(c.name)));
  Lines expected;
  // Looks at the first character: an empty text ends there, so nothing is expected for names the
  // slot does not take.
  if (*c.request) expected.push_back(c.request);
  EXPECT_EQ(journal(), expected);
}

// Slots 1 and 2 take the small names and SmartBanner, slot 3 only the two large ones. The rows
// with an empty request cover a name that belongs to another slot, the wrong case, a trailing
// space and an empty name; none of them falls back to a default banner.
INSTANTIATE_TEST_SUITE_P(
    PositionTable, BannerNames,
    ::testing::Values(
        NameCase{1, "TopLeftSmall", "banner request 1 b1 banner top_left"},
        NameCase{2, "TopCenterSmall", "banner request 2 b2 banner top"},
        NameCase{1, "TopRightSmall", "banner request 1 b1 banner top_right"},
        NameCase{2, "BottomLeftSmall", "banner request 2 b2 banner bottom_left"},
        NameCase{1, "BottomCenterSmall", "banner request 1 b1 banner bottom"},
        NameCase{2, "BottomRightSmall", "banner request 2 b2 banner bottom_right"},
        NameCase{1, "SmartBanner", "banner request 1 b1 smart top"},
        NameCase{3, "BottomLeftLarge", "banner request 3 b3 medium_rectangle bottom_left"},
        NameCase{3, "BottomRightLarge", "banner request 3 b3 medium_rectangle bottom_right"},
        NameCase{3, "TopLeftSmall", ""}, NameCase{3, "SmartBanner", ""},
        NameCase{1, "BottomLeftLarge", ""}, NameCase{2, "BottomRightLarge", ""},
        NameCase{1, "topleftsmall", ""}, NameCase{1, "TopLeftSmall ", ""}, NameCase{2, "", ""}));

TEST_F(AdsWorld, ASecondShowReplacesTheSlotsBannerAndHideAndDestroyEmptyIt) {
  bootManager();
  // Lets the interstitial from the start finish loading, so that its event does not mix with the
  // banner events below.
  run(0.6);
  AdsManager& m = manager();
  journal();
  m.ShowBanner_ForId_1("TopCenterSmall");
  // The same name again still replaces the banner: the old one is destroyed before the new one is
  // requested. Slot 2 is not touched by it.
  m.ShowBanner_ForId_1("TopCenterSmall");
  m.ShowBanner_ForId_2("TopRightSmall");
  EXPECT_EQ(journal(),
            (Lines{"banner request 1 b1 banner top", "banner destroy 1",
                   "banner request 1 b1 banner top", "banner request 2 b2 banner top_right"}));
  EXPECT_FALSE(m.bannerView1.isVisible()) << "a banner shows once it has loaded";
  run(0.6);
  // Three banners were requested but two report: the first one in slot 1 was destroyed while
  // loading, so its result was dropped.
  EXPECT_EQ(journal(), (Lines{"banner event 1 loaded", "banner event 2 loaded"}));
  std::vector<SimulatedAdService::BannerInfo> shown;
  ads().visibleBanners(shown);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].slot, 1);
  EXPECT_EQ(shown[0].position, AdPosition::Top);

  // Hiding keeps the banner in its slot while destroying empties the slot, so the later calls on
  // slot 2 and the one on the unused slot 3 leave no record.
  m.HideBannerAd();
  m.DestroyBannerAd2();
  m.HideBannerAd2();
  m.DestroyBannerAd2();
  m.HideBannerAd3();
  EXPECT_EQ(journal(), (Lines{"banner hide 1", "banner destroy 2"}))
      << "an empty slot has nothing to hide or destroy";
  EXPECT_FALSE(m.bannerView1.isVisible());
  EXPECT_FALSE(m.bannerView2);
  // visibleBanners clears the vector first, so the two entries from the earlier call cannot
  // linger.
  ads().visibleBanners(shown);
  EXPECT_TRUE(shown.empty());
}

TEST_F(AdsWorld, TestModeUsesTheTestUnitsAndTestVideoButTheSameAccountIds) {
  bootManager(R"(, "isTestAds": true)");
  AdsManager& m = manager();
  m.ShowBanner_ForId_1("TopLeftSmall");
  m.ShowBanner_ForId_2("SmartBanner");
  m.ShowBanner_ForId_3("BottomRightLarge");
  // All three slots share the one test unit. The application and game ids stay the live ones, and
  // the video network is told about test mode by its flag. No frame runs after the shows, so there
  // are no load events.
  EXPECT_EQ(journal(),
            (Lines{"banner init app-1", "interstitial request int-test", "interstitial load",
                   "video init game-7 true", "banner request 1 b-test banner top_left",
                   "banner request 2 b-test smart top",
                   "banner request 3 b-test medium_rectangle bottom_right"}));
}

// ---------------------------------------------------------------------------------------------
// Interstitials.

TEST_F(AdsWorld, AShownInterstitialOutlivesItsReplacedHandleUntilItCloses) {
  bootManager();
  run(0.6);
  journal();
  AdsManager& m = manager();
  // The whole exchange happens inside this call: the show, then the release of the handle and the
  // request for a new ad.
  m.ShowInterstitial();
  // Replaced in the same call: the manager already holds a new, unloaded interstitial...
  EXPECT_FALSE(m.interstitialAd.isLoaded());
  // ...while the shown one stays on screen.
  SimulatedAdService::ShownAd shown = ads().shownAd();
  EXPECT_EQ(shown.kind, SimulatedAdService::ScreenKind::Interstitial);
  EXPECT_EQ(shown.name, "int-live");
  journal();
  EXPECT_FALSE(logged("HandleAdOpened event received")) << "events wait for a frame boundary";

  // Opened was due at once but is delivered after the update, so one frame is enough to bring it.
  frames(1);
  EXPECT_EQ(journal(), Lines{"interstitial event opened"});
  EXPECT_TRUE(logged("HandleAdOpened event received"));
  // The click is queued like any other step and does not close the ad, which stays up until its
  // automatic close.
  EXPECT_TRUE(ads().clickShownAd());
  frames(1);
  EXPECT_EQ(journal(), Lines{"interstitial event leaving"});
  EXPECT_TRUE(logged("HandleAdLeavingApplication event received"));

  run(1.1);  // past the headless auto-close time
  // The replacement's load is due 0.5 s after the show and the close 1 s after it, hence this
  // order. The shown ad was also told to load again, but its handle was released, so that result
  // is dropped and there is one loaded event, not two.
  EXPECT_EQ(journal(), (Lines{"interstitial event loaded", "interstitial event closed"}));
  EXPECT_TRUE(logged("HandleAdClosed event received"));
  EXPECT_EQ(ads().shownAd().kind, SimulatedAdService::ScreenKind::None);
  EXPECT_TRUE(m.interstitialAd.isLoaded()) << "the replacement loaded on its own";
  EXPECT_FALSE(ads().closeShownAd()) << "nothing is left on screen";
}

TEST_F(AdsWorld, NoConnectionOrNoFillFailsLoadsWithAMessage) {
  bootManager();
  run(0.6);
  journal();
  AdsManager& m = manager();
  online(false);
  m.ShowBanner_ForId_1("TopLeftSmall");
  EXPECT_EQ(journal(), Lines{}) << "show operations need a connection";
  // Unlike the show above, these two reach the service without a connection, so the failure has to
  // come from the service itself.
  m.RequestBanner(AdSize::Banner, AdPosition::Top);
  m.RequestAndLoadInterstitialAd();
  EXPECT_FALSE(services->video->isReady()) << "no video is ready offline";
  // A load without a network is due at once, so one frame delivers both failures; the 0.5 s delay
  // applies only to loads that reach the fill decision.
  frames(1);
  Lines got = journal();
  // First the records of the calls themselves, then the events in the order the loads were queued.
  // The interstitial destroyed here is the one loaded at start.
  EXPECT_EQ(got, (Lines{"banner request 1 b1 banner top", "interstitial destroy",
                        "interstitial request int-live", "interstitial load",
                        "banner event 1 failed No network connection",
                        "interstitial event failed No network connection"}));
  EXPECT_EQ(logLines("HandleFailedToReceiveAd").size(), 2u);
  EXPECT_TRUE(logged("HandleFailedToReceiveAd event received with message: No network connection"));

  online(true);
  // A rate of 0 refuses without chance playing a part. Such a refusal takes the usual load time,
  // so the test waits 0.6 s here instead of one frame.
  ASSERT_TRUE(ads().setFillRate(0));
  m.RequestAndLoadInterstitialAd();
  run(0.6);
  Lines after = journal();
  ASSERT_FALSE(after.empty());
  // Only the last line matters here; the destroy, request and load records of the retry come
  // before it.
  EXPECT_EQ(after.back(), "interstitial event failed No fill");
  EXPECT_FALSE(m.interstitialAd.isLoaded());
  EXPECT_FALSE(ads().setFillRate(1.5));
}

TEST_F(AdsWorld, EmptyIdsAreRefusedWithALogLineAndAFailureEvent) {
  // The scene leaves out the application id and the banner units but keeps the video and
  // interstitial ids, so only the missing ones can be refused.
  boot({{"s", R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager",
          "VideoNetworkAdID": "game-7", "InterstitalID": "int-live"}]}]})"}});
  EXPECT_TRUE(logged("Ad layer: initialise refused: the application id is empty"));
  AdsManager& m = manager();
  // The banner is requested although the initialise was refused, which brings the check of the
  // unit id into play separately.
  m.ShowBanner_ForId_2("BottomLeftSmall");
  frames(1);
  EXPECT_TRUE(logged("Ad layer: request refused: the banner of slot 2 has no unit id"));
  EXPECT_TRUE(logged("HandleFailedToReceiveAd event received with message: Empty ad unit id"));
  Lines got = journal();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "banner event 2 failed Empty ad unit id");
}

// ---------------------------------------------------------------------------------------------
// Videos.

TEST_F(AdsWorld, VideoResultsArriveOnceAtAFrameBoundary) {
  bootManager();
  // The video network needs the same 0.5 s after its start before it reports a video as ready.
  run(0.6);
  journal();
  VideoAds& video = *services->video;
  for (ShowResult r : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
    SCOPED_TRACE(showResultName(r));
    std::vector<ShowResult> heard;
    ASSERT_TRUE(video.isReady());
    // Set again in each round because one finished video uses it up. The close below gives no
    // result of its own, so this one is taken.
    ads().setNextVideoResult(r);
    ShowOptions options;
    options.resultCallback = [&heard](ShowResult x) { heard.push_back(x); };
    video.show("video", std::move(options));
    EXPECT_FALSE(video.isReady()) << "one full-screen ad at a time";
    // Ends the video now instead of waiting out the automatic close. The result is only queued,
    // which is why nothing has been heard yet.
    ASSERT_TRUE(ads().closeShownAd());
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    frames(1);
    EXPECT_EQ(heard, std::vector<ShowResult>{r});
    EXPECT_EQ(journal(),
              (Lines{"video show video", std::string("video result ") + showResultName(r)}));
    run(0.6);  // the placement reloads
  }

  // A placement that is not ready ends as failed, also from the next frame.
  ads().setVideoReady(false);
  std::vector<ShowResult> heard;
  ShowOptions options;
  options.resultCallback = [&heard](ShowResult x) { heard.push_back(x); };
  // The refused show takes the same route as a real one, through the queue, so the caller gets its
  // answer later in both cases and needs no special handling.
  video.show("video", std::move(options));
  EXPECT_TRUE(heard.empty());
  frames(1);
  EXPECT_EQ(heard, std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(AdsWorld, ShowVideoNetworkAdInitialisesFirstAndShowsWhenReady) {
  // Starting offline leaves both networks uninitialised, so the first show below has to start the
  // video side itself.
  online(false);
  bootManager();
  online(true);
  AdsManager& m = manager();
  m.ShowVideoNetworkAD();
  EXPECT_TRUE(logged("videoNetworkFlag = false, so initializing here..."));
  EXPECT_EQ(journal(), Lines{"video init game-7 false"});
  m.ShowVideoNetworkAD();
  EXPECT_TRUE(logged("videoNetworkFlag = true........"));
  // The service records even a show that fails. An empty journal therefore proves that the manager
  // asked about readiness first and never called show.
  EXPECT_EQ(journal(), Lines{}) << "not ready yet: nothing is shown";
  run(0.6);
  m.ShowVideoNetworkAD();
  run(1.1);  // past the headless auto-close time
  // Neither the test nor the settings file names a result, so the default of the settings,
  // finished, comes through.
  EXPECT_EQ(journal(), (Lines{"video show video", "video result finished"}));
}

// ---------------------------------------------------------------------------------------------
// Subscriptions to ad events and video results.

TEST_F(AdsWorld, EverySubscriberOfAnAdEventHearsItInSubscriptionOrder) {
  bootManager();
  run(0.6);
  AdsManager& m = manager();
  // Without a connection the banner's failure is due immediately and arrives in the next frame,
  // with no load to wait for.
  online(false);
  m.RequestBanner(AdSize::Banner, AdPosition::Top);  // the manager subscribes as it creates it
  Lines heard;
  AdEvents& events = m.bannerView1.events();
  // Counts the manager's log lines at the moment it is called. A count of 1 means the manager's
  // own handler had already run; 0 would mean this subscriber came first.
  events.failedToLoad.connect([&](std::string_view message) {
    heard.push_back(std::string(message) + " after " +
                    std::to_string(logLines("HandleFailedToReceiveAd").size()));
  });
  events.failedToLoad.connect(
      [&](std::string_view message) { heard.push_back("last " + std::string(message)); });
  frames(1);
  EXPECT_EQ(heard, (Lines{"No network connection after 1", "last No network connection"}))
      << "the manager first, then the test's two in the order they subscribed";
}

TEST_F(AdsWorld, AnOwnerDestroyedBeforeItsEventOrResultArrivesIsNeverCalled) {
  bootManager();
  run(0.6);

  // A video result: the owner goes at the end of the frame, the result comes a frame later.
  GameObject& listener = world->createObject("Listener");
  std::vector<ShowResult> results;
  // The first member is the owner: the subscription goes with the listener, while the video itself
  // keeps running.
  services->video->show("video", {&listener, [&](ShowResult r) { results.push_back(r); }});
  world->destroy(listener);
  frames(1);
  journal();
  // Queued only after the listener is gone, so the result is sure to come too late for it.
  ASSERT_TRUE(ads().closeShownAd());
  frames(1);
  // The result is recorded although nobody is left to hear it.
  EXPECT_EQ(journal(), Lines{"video result finished"});
  EXPECT_TRUE(results.empty());

  // An interstitial on screen outlives the manager that showed it and still closes.
  run(0.6);
  AdsManager& m = manager();
  int closes = 0;
  // Connected before the show, so it belongs to the ad that goes on screen and not to its
  // replacement. It has no owner, so it remains connected when the manager is destroyed.
  m.interstitialAd.events().closed.connect([&] { ++closes; });
  m.ShowInterstitial();
  world->destroy(m.gameObject());
  frames(1);
  EXPECT_TRUE(logged("HandleAdOpened event received")) << "opened came while it lived";
  EXPECT_FALSE(AdsManager::Instance);
  // Drops the records of the show, the opening and the manager's removal, leaving only what
  // happens after it is gone.
  journal();
  run(1.1);  // past the headless auto-close time
  // Closed is the only event left. The replacement interstitial went with the manager, so its load
  // does not report.
  EXPECT_EQ(journal(), Lines{"interstitial event closed"});
  EXPECT_EQ(closes, 1) << "the unowned subscriber hears it";
  EXPECT_FALSE(logged("HandleAdClosed event received")) << "the destroyed manager does not";
}

// ---------------------------------------------------------------------------------------------
// The fallback order of ShowAdmobFirst.

struct FallbackCase {
  // Also becomes the name of the test case, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  int memory;
  bool onlineAtStart;
  // Changes the state after the loads have finished and just before the call under test; null
  // where the start alone gives the wanted state.
  std::function<void(AdsManager&)> prepare;
  Lines calls;
};

class AdmobFirst : public AdsWorld, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(AdmobFirst, FallsBackInItsOrder) {
  const FallbackCase& c = GetParam();
  device.overrideMemoryMb(c.memory);
  // The connection at start decides whether the networks are already running when the case begins.
  // It is restored before the call, so a case that wants to be offline has to say so in its
  // preparation.
  online(c.onlineAtStart);
  bootManager();
  online(true);
  // Long enough for the interstitial and the video to be ready where they were started. In the
  // cases that start offline there is nothing to load.
  run(0.6);
  AdsManager& m = manager();
  if (c.prepare) c.prepare(m);
  // The preparation leaves records of its own, such as a destroy, which are not part of the
  // expected calls.
  journal();
  m.ShowAdmobFirst();
  EXPECT_EQ(journal(), c.calls);
}

const Lines kRequestInterstitial = {"interstitial request int-live", "interstitial load"};

// With the display side running, a loaded interstitial comes first, then a ready video, then
// starting the video network. With the display flag off, a ready video is shown or the video
// network started, and the display side is started as well. A banner-only device skips the video
// steps, and without a connection nothing happens.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdmobFirst,
    ::testing::Values(
        FallbackCase{"LoadedInterstitialIsShownAndReplaced",
                     3072,
                     true,
                     nullptr,
                     {"interstitial show", "interstitial load", "interstitial destroy",
                      "interstitial request int-live", "interstitial load"}},
        FallbackCase{"ThenAReadyVideo",
                     3072,
                     true,
                     [](AdsManager& m) { m.DestroyInterstitialAd(); },
                     {"video show video"}},
        FallbackCase{"ThenStartsTheVideoNetwork",
                     3072,
                     true,
                     [](AdsManager& m) {
                       m.DestroyInterstitialAd();
                       // Clears only the manager's flag. The service is still initialised, but the
                       // manager goes by its flag and starts the network again.
                       m.videoNetworkFlag = false;
                     },
                     {"video init game-7 false"}},
        FallbackCase{"BannerOnlyDeviceNeverFallsBackToVideo",
                     1536,
                     true,
                     [](AdsManager& m) { m.DestroyInterstitialAd(); },
                     {}},
        FallbackCase{"UninitialisedShowsAReadyVideoThenStartsTheBannerSide",
                     3072,
                     true,
                     [](AdsManager& m) {
                       m.DestroyInterstitialAd();
                       // The video network is still marked as started and has a video ready, so it
                       // is shown in the same call that starts the display side again.
                       m.admobFlag = false;
                     },
                     {"video show video", "banner init app-1", "interstitial request int-live",
                      "interstitial load"}},
        FallbackCase{"OfflineAtStartStartsBothNetworks",
                     3072,
                     false,
                     nullptr,
                     {"video init game-7 false", "banner init app-1",
                      "interstitial request int-live", "interstitial load"}},
        FallbackCase{"BannerOnlyOfflineAtStartStartsOnlyTheBannerSide",
                     1536,
                     false,
                     nullptr,
                     {"banner init app-1", "interstitial request int-live", "interstitial load"}},
        FallbackCase{"OfflineDoesNothing",
                     3072,
                     true,
                     [](AdsManager& m) {
                       m.DestroyInterstitialAd();
                       // Overrides the device from inside the preparation because the test body
                       // has just put it back online.
                       m.world().service<Device>()->overrideNetworkReachability(
                           NetworkReachability::NotReachable);
                     },
                     {}}),
    [](const ::testing::TestParamInfo<FallbackCase>& i) { return std::string(i.param.name); });

TEST_F(AdsWorld, ShowVideoNetworkFirstPrefersTheVideoThenTheInterstitial) {
  bootManager();
  run(0.6);
  AdsManager& m = manager();
  journal();
  // Both an interstitial and a video are ready by now, so the choice comes from the order alone.
  m.ShowVideoNetworkFirst();
  EXPECT_EQ(journal(), Lines{"video show video"});
  ASSERT_TRUE(ads().closeShownAd());
  // The frame delivers the close and frees the screen. Without it the service would refuse the
  // interstitial because another ad is still up.
  frames(1);
  journal();
  m.ShowVideoNetworkFirst();  // the placement is reloading: the interstitial goes instead
  EXPECT_EQ(journal(), (Lines{"interstitial show", "interstitial load", "interstitial destroy",
                              "interstitial request int-live", "interstitial load"}));
}

// ---------------------------------------------------------------------------------------------
// The rewarded-video component.

TEST_F(AdsWorld, RewardedVideoShowsOnlyWhenReadyAndOnlineAndGrantsNothing) {
  boot({{"s", managerScene("", R"(, {"name": "Reward", "components": [
                                       {"type": "NetworkRewardedVideo"}]})")}});
  auto* reward = world->findByPath("Reward")->getComponent<NetworkRewardedVideo>();
  ASSERT_NE(reward, nullptr);
  journal();
  // The call reports success although nothing is shown, so only the journal tells whether an ad
  // was started.
  ASSERT_TRUE(world->call(*reward, "ShowRewardedAdForCoins"));
  EXPECT_EQ(journal(), Lines{}) << "the network has not loaded the placement yet";

  run(0.6);
  journal();
  // A copy of the stored preferences from before the video, to compare with after its finished
  // result.
  auto keysBefore = prefs->entries();
  ASSERT_TRUE(world->call(*reward, "ShowRewardedAdForDoubleReward"));
  EXPECT_EQ(journal(), Lines{"video show rewardedVideo"});
  run(1.1);
  EXPECT_EQ(journal(), Lines{"video result finished"});
  EXPECT_EQ(prefs->entries(), keysBefore) << "no coins, no state";

  // Waits for the next video to be ready, so that the missing connection is the only thing that
  // can stop the show below.
  run(0.6);
  online(false);
  reward->ShowRewardedAdForCoins();
  EXPECT_EQ(journal(), Lines{});

  // A component gone before its result is skipped, not called.
  online(true);
  reward->ShowRewardedAdForCoins();
  world->destroy(reward->gameObject());
  run(1.1);
  // The video runs to its end and is recorded without the component; only the callback tied to it
  // is dropped.
  EXPECT_EQ(journal(), (Lines{"video show rewardedVideo", "video result finished"}));
}

TEST_F(AdsWorld, RewardedVideoNeverShowsOnABannerOnlyDevice) {
  device.overrideMemoryMb(1536);
  boot({{"s", managerScene("", R"(, {"name": "Reward", "components": [
                                       {"type": "NetworkRewardedVideo"}]})")}});
  // A full second rules out that the video is merely still loading when the show is tried.
  run(1);
  journal();
  world->findByPath("Reward")->getComponent<NetworkRewardedVideo>()->ShowRewardedAdForCoins();
  EXPECT_EQ(journal(), Lines{}) << "the video network was never started";
}

// ---------------------------------------------------------------------------------------------
// The console's record forms.

TEST(AdRecordJson, MatchesTheConsoleForms) {
  // Leaves the other fields at their defaults, so each comparison also proves that unused fields
  // stay out of the JSON. The single id field comes out as app, unit, game or placement, depending
  // on the sdk and the operation.
  auto rec = [](AdSdk sdk, AdOp op) {
    AdRecord r;
    r.sdk = sdk;
    r.op = op;
    return r;
  };
  AdRecord init = rec(AdSdk::Banner, AdOp::Init);
  init.id = "app";
  EXPECT_EQ(adRecordJson(init),
            nlohmann::json::parse(R"({"sdk":"banner","op":"init","app":"app"})"));
  AdRecord req = rec(AdSdk::Banner, AdOp::Request);
  req.slot = 3;
  req.id = "u";
  req.size = AdSize::MediumRectangle;
  req.position = AdPosition::BottomLeft;
  EXPECT_EQ(adRecordJson(req), nlohmann::json::parse(R"({"sdk":"banner","op":"request","slot":3,
            "unit":"u","size":"medium_rectangle","position":"bottom_left"})"));
  // A banner operation other than a request carries its slot but no unit, size or position.
  AdRecord hide = rec(AdSdk::Banner, AdOp::Hide);
  hide.slot = 2;
  EXPECT_EQ(adRecordJson(hide), nlohmann::json::parse(R"({"sdk":"banner","op":"hide","slot":2})"));
  AdRecord ireq = rec(AdSdk::Interstitial, AdOp::Request);
  ireq.id = "i";
  EXPECT_EQ(adRecordJson(ireq),
            nlohmann::json::parse(R"({"sdk":"interstitial","op":"request","unit":"i"})"));
  // An interstitial has no slot key, even though the record type has a slot.
  EXPECT_EQ(adRecordJson(rec(AdSdk::Interstitial, AdOp::Destroy)),
            nlohmann::json::parse(R"({"sdk":"interstitial","op":"destroy"})"));
  AdRecord vinit = rec(AdSdk::Video, AdOp::Init);
  vinit.id = "g";
  vinit.test = true;
  EXPECT_EQ(adRecordJson(vinit),
            nlohmann::json::parse(R"({"sdk":"video","op":"init","game":"g","test":true})"));
  AdRecord show = rec(AdSdk::Video, AdOp::Show);
  show.id = "rewardedVideo";
  EXPECT_EQ(adRecordJson(show),
            nlohmann::json::parse(R"({"sdk":"video","op":"show","placement":"rewardedVideo"})"));
  // FailedToLoad is written as "failed", with its message. The opened event below has no message,
  // and the key is then left out instead of being written empty.
  AdRecord fail = rec(AdSdk::Banner, AdOp::Event);
  fail.slot = 1;
  fail.event = AdEventKind::FailedToLoad;
  fail.message = "No fill";
  EXPECT_EQ(adRecordJson(fail), nlohmann::json::parse(R"({"sdk":"banner","op":"event",
            "event":"failed","slot":1,"message":"No fill"})"));
  AdRecord opened = rec(AdSdk::Interstitial, AdOp::Event);
  opened.event = AdEventKind::Opened;
  EXPECT_EQ(adRecordJson(opened),
            nlohmann::json::parse(R"({"sdk":"interstitial","op":"event","event":"opened"})"));
  AdRecord result = rec(AdSdk::Video, AdOp::Result);
  result.result = ShowResult::Skipped;
  EXPECT_EQ(adRecordJson(result),
            nlohmann::json::parse(R"({"sdk":"video","op":"result","result":"skipped"})"));
}

TEST(RecordJournalTest, CursorsSeeEachRecordOnceAndCountWhatTheBoundDropped) {
  // Room for three records. Sequence numbers start at 1 and go on counting when old records are
  // dropped.
  RecordJournal<AdRecord> j(3);
  uint64_t cursor = 0;
  std::vector<AdRecord> out;
  for (int i = 0; i < 2; ++i) j.append(AdRecord{});
  EXPECT_EQ(j.readSince(cursor, out), 0u);
  EXPECT_EQ(out.size(), 2u);
  out.clear();
  // The first read moved the cursor to 2, so reading again finds nothing and reports nothing lost.
  EXPECT_EQ(j.readSince(cursor, out), 0u);
  EXPECT_TRUE(out.empty());
  for (int i = 0; i < 5; ++i) j.append(AdRecord{});
  // Records 3 to 7 were added but only 5, 6 and 7 still fit. The cursor stood at 2, so the two
  // lost ones are counted and the read resumes at 5.
  EXPECT_EQ(j.readSince(cursor, out), 2u) << "records 3 and 4 fell out before this read";
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out.front().seq, 5u);
  EXPECT_EQ(cursor, 7u);
}

TEST(AdSettingsFile, AHostileFileIsRefusedInOneLineAndTheDefaultsPlay) {
  const AdSettings defaults;
  struct Case {
    const char* name;
    std::string text;  // "fifo" and "folder" put those in place of the file
    const char* logPart;
  };
  // Each case fails at a different stage: a number beyond the range of a double, brackets nested
  // 100000 deep, and two paths that exist but are not regular files. The first also holds a valid
  // loadDelay of 9, which must not survive the refusal.
  const Case cases[] = {
      {"overflow", R"({"loadDelay": 9, "fillRate": 1e400})", "number overflow parsing '1e400'"},
      {"deep", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
      {"folder", "folder", "not a regular file (a directory)"},
      {"fifo", "fifo", "not a regular file (a FIFO)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "ads.json";
    if (c.text == "folder")
      std::filesystem::create_directories(file);
    else if (c.text == "fifo")
      ASSERT_TRUE(FifoGuard::make(file));
    else
      dir.write("ads.json", c.text);
    // Set up before the load because opening a FIFO for reading normally blocks until a writer
    // opens it. It reports afterwards whether the load got stuck in that way.
    FifoGuard guard({file});
    WorldFixture f;  // a world without a build list, so that nothing else is logged
    f.world = std::make_unique<World>(f.registry, f.log, f.content.path());
    const AdSettings s = loadAdSettings(file, *f.world);
    EXPECT_FALSE(guard.stop()) << c.name << ": the read waited for a writer to open the FIFO";
    const auto& lines = f.log.lines();
    // One line per refused file, however deep the text or odd the path, and one matching content
    // problem beside it.
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.logPart), std::string::npos) << lines[0];
    ASSERT_EQ(f.world->contentProblems().records().size(), 1u) << c.name;
    EXPECT_EQ(f.world->contentProblems().records()[0].kind, ContentProblemKind::Settings);
    EXPECT_EQ(s.loadDelay, defaults.loadDelay) << c.name << ": the whole file is refused";
    EXPECT_EQ(s.fillRate, defaults.fillRate) << c.name;
  }
}

TEST(AdSettingsFile, ABadValueKeepsItsOwnDefaultAndTheOthersAreRead) {
  TempDir dir;
  const std::filesystem::path file =
      dir.write("ads.json", R"({"loadDelay": 2, "journalCapacity": 4294967297, "fillRate": 1e39})");
  WorldFixture f;
  f.world = std::make_unique<World>(f.registry, f.log, f.content.path());
  const AdSettings s = loadAdSettings(file, *f.world);
  // The valid value is taken even though two others in the same file are refused. The file parses
  // as a whole, since 1e39 fits a double where 1e400 does not, so its values are judged one by
  // one.
  EXPECT_EQ(s.loadDelay, 2);
  EXPECT_EQ(s.journalCapacity, AdSettings{}.journalCapacity) << "1 once cut to 32 bits";
  EXPECT_EQ(s.fillRate, AdSettings{}.fillRate);
  const auto& lines = f.log.lines();
  // One line for each bad value. The parsed object keeps its keys sorted, so fillRate is reported
  // first although the text names journalCapacity before it.
  ASSERT_EQ(lines.size(), 2u);
  // In key order, as the file is read.
  EXPECT_NE(lines[0].find("\"fillRate\" must be"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"journalCapacity\" must be"), std::string::npos) << lines[1];
  const auto& records = f.world->contentProblems().records();
  ASSERT_EQ(records.size(), 2u);
  // The records name the offending field, in the same order as the log lines.
  EXPECT_EQ(records[0].field, "fillRate");
  EXPECT_EQ(records[1].field, "journalCapacity");
}

}  // namespace
}  // namespace sl::test
