// requires: sl_game
// The menu controller over a small menu scene: the first page from the reopen flags, the
// per-frame refresh, mission gating, the mission choice with its delayed load and interstitial,
// the gun shop and the coin video.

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
#include "menu/menu_manger.h"
#include "platform/link_opener.h"
#include "platform/pointer.h"
#include "progress/saved_keys.h"
#include "progress/shared_statics.h"
#include "services/ad_record.h"
#include "support/game_world.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

using json = nlohmann::json;
using Lines = std::vector<std::string>;

// These are the shop prices by item index, written to the scene as "Score". Tests that pick item 1
// or 2 rely on 1000 and 1500 here, so a change shifts their expected balances.
constexpr int kPrices[] = {0, 1000, 1500, 2000, 2500};

// Builds one scene object as JSON. The defaults are json::array() because a default-constructed
// json is null, not an empty list.
json obj(const std::string& name, json components = json::array(), json children = json::array(),
         bool active = true) {
  json o = {{"name", name}, {"components", components}, {"active", active}};
  // The "children" key is left out when there are none, so a leaf object carries no such entry.
  if (!children.empty()) o["children"] = children;
  return o;
}
json button(const std::string& name, bool interactable = true, bool active = true) {
  // The three brace levels stand for the component list, one component object and its key-value
  // pairs. Dropping a level would turn the list into a bare object.
  return obj(name, {{{"type", "Button"}, {"interactable", interactable}}}, json::array(), active);
}
json label(const std::string& name) {
  return obj(name, {{{"type", "Text"}, {"text", "-"}}});
}

/// The menu: ten pages; mission lists of 4, 4 and 3 buttons (lock lists of 3, 3 and 2) with
/// arrows; coin labels; the gun panel with six models and two more for items 3 and 4; the
/// status panel; the main page's play buttons and shop panels; the coin-video control.
std::string menuScene(int shopPanels = 2) {
  json pages = json::array();
  json menu = json::array();
  // These three arrays collect scene paths, one list for each episode. The manager receives paths
  // instead of objects, so a name built here must match the object's name and its parent exactly.
  json locks[3] = {json::array(), json::array(), json::array()};
  json arrows[3] = {json::array(), json::array(), json::array()};
  const int missions[3] = {4, 4, 3};
  for (int p = 0; p < 10; ++p) {
    json children = json::array();
    // Pages 6, 7 and 8 map to episode indexes 0, 1 and 2. Other pages give an index outside 0 to 2
    // and get no mission buttons.
    const int e = p - 6;
    if (e >= 0 && e < 3) {
      for (int m = 0; m < missions[e]; ++m) {
        const std::string b = "M" + std::to_string(m), a = "A" + std::to_string(m);
        children.push_back(button(b));
        children.push_back(obj(a));
        // Mission 0 has no lock entry, so lock entry j stands for mission j + 1. Page 7 with four
        // missions yields the lock list M1, M2, M3, while its arrow list keeps all of A0 to A3.
        if (m > 0) locks[e].push_back("Canvas/Page" + std::to_string(p) + "/" + b);
        arrows[e].push_back("Canvas/Page" + std::to_string(p) + "/" + a);
      }
    }
    pages.push_back(obj("Page" + std::to_string(p), json::array(), children));
    menu.push_back("Canvas/Page" + std::to_string(p));
  }
  json gunChildren = json::array();
  json guns = json::array();
  for (int g = 0; g < 6; ++g) {
    gunChildren.push_back(obj("G" + std::to_string(g)));
    guns.push_back("Canvas/GunPanel/G" + std::to_string(g));
  }
  gunChildren.push_back(obj("M4"));
  gunChildren.push_back(obj("MP5"));
  for (const char* n : {"Buy", "Select"}) gunChildren.push_back(obj(n));
  gunChildren.push_back(label("Name"));
  gunChildren.push_back(label("Price"));
  json canvasChildren = pages;
  // The gun panel starts inactive, so a test that finds it shown knows a menu method opened it.
  canvasChildren.push_back(obj("GunPanel", json::array(), gunChildren, false));
  canvasChildren.push_back(label("Top"));
  canvasChildren.push_back(label("GunCoins"));
  canvasChildren.push_back(button("Episode2", false));
  json gunLocks = json::array(), selectimg = json::array(), shopPanels_ = json::array();
  for (int n = 1; n <= 4; ++n) {
    canvasChildren.push_back(obj("Lock" + std::to_string(n)));
    gunLocks.push_back("Canvas/Lock" + std::to_string(n));
  }
  for (int k = 0; k < 5; ++k) {
    canvasChildren.push_back(obj("S" + std::to_string(k)));
    selectimg.push_back("Canvas/S" + std::to_string(k));
  }
  // The panel count varies so that the ShopOff tests can build a menu with fewer panels than
  // ShopOFF_Button needs.
  for (int k = 0; k < shopPanels; ++k) {
    canvasChildren.push_back(obj("ShopPanel" + std::to_string(k)));
    shopPanels_.push_back("Canvas/ShopPanel" + std::to_string(k));
  }
  canvasChildren.push_back(obj("StatusPanel", {{{"type", "Animator"}}}));
  canvasChildren.push_back(obj("MainImage", {{{"type", "Image"}}}));
  for (const char* n : {"Play0", "Play1"})
    canvasChildren.push_back(obj(n, {{{"type", "Animator"}, {"enabled", false}},
                                     {{"type", "Button"}, {"interactable", false}}}));
  canvasChildren.push_back(button("RewardBtn", true));
  canvasChildren.push_back(obj("UrlPanel", json::array(), json::array(), false));
  // Characters 5 and 6 tell "On" from "Off": "SoundOn" has 'O','n' there and "SoundOff" has
  // 'O','f'. The On buttons thus start active and the Off buttons hidden. Names with a prefix of
  // another length would break this test.
  for (const char* n : {"SoundOn", "SoundOff", "MusicOn", "MusicOff"})
    canvasChildren.push_back(button(n, true, n[5] == 'O' && n[6] == 'n'));

  // The keys are the component's field names and most values are object paths. "sound" and
  // "musicbaba" point at the same object, which the switch test depends on. "newguns" shares G0 to
  // G2 with "Guns" but has its own models for items 3 and 4.
  json manager = {
      {"type", "menu_manger"},
      {"Menu", menu},
      {"button_sound", "Click"},
      {"sound", "Sound"},
      {"musicbaba", "Sound"},
      {"soundbtn", {"Canvas/SoundOn", "Canvas/SoundOff"}},
      {"musicbtn", {"Canvas/MusicOn", "Canvas/MusicOff"}},
      {"urlPanel", "Canvas/UrlPanel"},
      {"CashCountTop", "Canvas/Top"},
      {"guncoins", "Canvas/GunCoins"},
      {"Episode_2", "Canvas/Episode2"},
      {"gunslocks", gunLocks},
      {"Shop_Gun_Panel", "Canvas/GunPanel"},
      {"rateUsLink", "https://store.example/strikeline"},
      {"LockButton", locks[0]},
      {"LockButton2", locks[1]},
      {"LockButton3", locks[2]},
      {"Arrow_btn", arrows[0]},
      {"Arrow_btn_2", arrows[1]},
      {"Arrow_btn_3", arrows[2]},
      {"Guns", guns},
      {"newguns",
       {"Canvas/GunPanel/G0", "Canvas/GunPanel/G1", "Canvas/GunPanel/G2", "Canvas/GunPanel/M4",
        "Canvas/GunPanel/MP5"}},
      {"Score", kPrices},
      {"gunsname", "Canvas/GunPanel/Name"},
      {"GunPrice", "Canvas/GunPanel/Price"},
      {"Buy", "Canvas/GunPanel/Buy"},
      {"Select", "Canvas/GunPanel/Select"},
      {"selectimg", selectimg},
      {"Main_Menu", "Canvas/MainImage"},
      {"PLayButton", {"Canvas/Play0", "Canvas/Play1"}},
      {"ShopPanel", shopPanels_},
      {"rewardCoinsBtn", "Canvas/RewardBtn"},
  };
  // The manager is wrapped with json::array because braces around a single json value may be read
  // as a copy of that value and not as a one-element list.
  json objects = {
      obj("Click", {{{"type", "AudioSource"}}}), obj("Sound", {{{"type", "AudioSource"}}}),
      obj("Canvas", {{{"type", "Canvas"}}}, canvasChildren), obj("Menu", json::array({manager}))};
  return json{{"objects", objects}}.dump();
}

constexpr const char* kAdsScene = R"({"objects": [{"name": "Ads", "components": [{"type":
  "AdsManager", "AppID": "app-1", "InterstitalID": "int-1", "VideoNetworkAdID": "game-7",
  "BannerID1": "b1", "BannerID2": "b2", "BannerID3": "b3"}]}]})";
// The episode scenes hold no objects, since the tests only look at which scene index is active
// after a load.
constexpr const char* kEmpty = R"({"objects": []})";

// The base fixture for the menu tests. A test calls boot() first, then openMenu(), which it may
// call again for a new visit: saved keys and static fields carry over between visits, while the
// menu component is created anew by the scene load.
class Menu : public ::testing::Test, public GameWorldFixture {
 protected:
  Pointer pointer;
  std::unique_ptr<LinkOpener> links;
  // Position in the ad journal up to which records were already read. It begins at 0 for each test
  // because gtest builds a new fixture object per test.
  uint64_t cursor = 0;

  void SetUp() override {
    // These statics outlive a test when several run in one process. Without the reset, a flag or
    // page number left by one test would decide the first page of the next.
    MissionStatics::lvlselection1 = MissionStatics::lvlselectin2 = MissionStatics::lvlselectin3 =
        false;
    MenuReturnFlags::isHome = MenuReturnFlags::isNext = false;
    menu_manger::menu_number = menu_manger::level_integer = menu_manger::level_integer_2 = 0;
    // Ads load after 0.5 s and a video closes by itself after 1 s. The waits in the tests are
    // chosen from these numbers: 1.2 s covers a video and a further 0.6 s covers the reload.
    content.write("settings/ads.json", R"({"loadDelay": 0.5, "headlessAutoClose": 1.0})");
  }

  /// Boots the ad manager's scene, lets its ads load, then opens the menu.
  void boot(int shopPanels = 2) {
    // The order sets the scene indexes used below: boot is 0, the menu 1 and episodes 1 to 3 are 2
    // to 4. Inserting a scene shifts the indexes expected by the mission choice cases.
    writeScenes({{"boot", kAdsScene},
                 {"main_menu", menuScene(shopPanels)},
                 {"episode1", kEmpty},
                 {"episode2", kEmpty},
                 {"episode3", kEmpty}});
    makeWithServices();
    links = std::make_unique<LinkOpener>(log, LinkOpener::Mode::Record);
    // The link opener and the pointer are registered before the first scene loads, so components
    // can find them from their first frame.
    world->setService<LinkOpener>(links.get());
    world->setService<Pointer>(&pointer);
    ASSERT_TRUE(world->loadScene(0));
    // One second is longer than the 0.5 s load delay, so the ads are ready before a menu opens.
    run(1);
  }
  void openMenu() {
    ASSERT_TRUE(world->loadScene(1));
    // One frame lets the menu run its start code and first refresh, so page and button states can
    // be checked as soon as this returns.
    frames(1);
    ASSERT_NE(m(), nullptr);
  }
  // Converts seconds to frames at 60 per second. Adding 0.5 rounds to the nearest frame, so a
  // product that lands just under a whole number does not lose one.
  void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

  menu_manger* m() { return world->findObjectOfType<menu_manger>(); }
  GameObject& at(const std::string& path) {
    GameObject* g = world->findByPath(path);
    EXPECT_NE(g, nullptr) << path;
    return *g;
  }
  // Looks at the whole parent chain, so an object on a hidden page counts as inactive even if its
  // own switch is on.
  bool active(const std::string& path) { return at(path).activeInHierarchy(); }
  bool pressable(const std::string& path) { return at(path).getComponent<Button>()->interactable; }
  std::string text(const std::string& path) { return at(path).getComponent<Text>()->text; }
  int get(const SavedKey& k) { return progress::get(prefs.get(), k); }
  void set(const SavedKey& k, int v) { progress::set(prefs.get(), k, v); }
  /// The pages active now, as their numbers.
  std::vector<int> shownPages() {
    std::vector<int> out;
    for (int p = 0; p < 10; ++p)
      if (active("Canvas/Page" + std::to_string(p))) out.push_back(p);
    return out;
  }
  /// Ad records since the previous call, as "sdk op [slot]".
  Lines journal() {
    // Reading moves the cursor, so a bare journal() call discards what has happened so far and
    // lets the next check see new records only.
    std::vector<AdRecord> out;
    services->ads->journal().readSince(cursor, out);
    Lines lines;
    for (auto& r : out) {
      json j = adRecordJson(r);
      // Joins the parts with spaces, giving lines such as "banner hide 3" or "video result
      // finished". Slot and result are added only when the record has them.
      std::string s = j["sdk"].get<std::string>() + " " + j["op"].get<std::string>();
      if (j.contains("slot")) s += " " + j["slot"].dump();
      if (j.contains("result")) s += " " + j["result"].get<std::string>();
      lines.push_back(s);
    }
    return lines;
  }
  // This consumes every record up to now, whether or not the line is found. Two checks in a row
  // therefore look at different records, so use journal() once when several lines matter.
  bool journalHas(const std::string& line) {
    for (auto& l : journal())
      if (l == line) return true;
    return false;
  }
};

// ---------------------------------------------------------------------------------------------
// Scene start.

TEST_F(Menu, ReopenFlagsAreConsumedOnePerStartInEpisodeOrder) {
  boot();
  MissionStatics::lvlselection1 = MissionStatics::lvlselectin2 = MissionStatics::lvlselectin3 =
      true;
  struct Step {
    int page, episode;
    bool left1, left2, left3;
  };
  // With all three flags set, the first start takes page 6 and clears only flag 1. The next two
  // take pages 7 and 8, and the fourth finds no flag and opens page 0 with episode still 3 from
  // the start before.
  for (const Step& s : {Step{6, 1, false, true, true}, Step{7, 2, false, false, true},
                        Step{8, 3, false, false, false}, Step{0, 3, false, false, false}}) {
    SCOPED_TRACE(s.page);
    openMenu();
    EXPECT_EQ(menu_manger::menu_number, s.page);
    EXPECT_EQ(shownPages(), std::vector<int>{s.page});
    EXPECT_EQ(get(keys::episode), s.episode) << "page 0 leaves the stored episode alone";
    EXPECT_EQ(MissionStatics::lvlselection1, s.left1);
    EXPECT_EQ(MissionStatics::lvlselectin2, s.left2);
    EXPECT_EQ(MissionStatics::lvlselectin3, s.left3);
  }
}

TEST_F(Menu, StartRestoresTheClockAndPointerAndHidesBannerThreeAfterAMission) {
  boot();
  AdsManager::Instance.get()->ShowBanner_ForId_3("BottomLeftLarge");
  run(1);
  // Puts the clock and pointer in a state that differs from what the menu should set, so the
  // checks after openMenu() cannot pass by default.
  world->setTimeScale(0);
  pointer.setVisible(false);
  pointer.setLocked(true);
  // Drops the records made while the banner was shown, so that only what the menu does is
  // searched.
  journal();
  openMenu();
  EXPECT_FLOAT_EQ(world->time().timeScale, 1);
  EXPECT_TRUE(pointer.visible());
  EXPECT_FALSE(pointer.locked());
  EXPECT_FALSE(journalHas("banner hide 3")) << "no mission was left";

  // The flags are tried one at a time to show that either one alone hides the banner.
  for (bool* flag : {&MenuReturnFlags::isHome, &MenuReturnFlags::isNext}) {
    *flag = true;
    openMenu();
    EXPECT_TRUE(journalHas("banner hide 3"));
    EXPECT_TRUE(*flag) << "the menu only reads the return flags";
    *flag = false;
  }
}

// ---------------------------------------------------------------------------------------------
// The per-frame refresh.

TEST_F(Menu, RefreshShowsThePageCoinsEpisodeTwoAndGunLocks) {
  boot();
  openMenu();
  EXPECT_EQ(shownPages(), std::vector<int>{0});
  EXPECT_EQ(text("Canvas/Top"), "0");
  EXPECT_EQ(text("Canvas/GunCoins"), "0");
  EXPECT_FALSE(pressable("Canvas/Episode2"));

  set(keys::Dollars, -1234);
  set(keys::Episode2, 2);
  set(keys::Gun_UnLock_two, 1);
  set(keys::Gun_UnLock_four, 2);  // only 1 owns an item
  // The page number is a static that the refresh reads, so writing it takes effect on the next
  // frame without any call to the menu.
  menu_manger::menu_number = 3;
  frames(1);
  EXPECT_EQ(shownPages(), std::vector<int>{3});
  EXPECT_EQ(text("Canvas/Top"), "-1234");
  EXPECT_EQ(text("Canvas/GunCoins"), "-1234");
  EXPECT_TRUE(pressable("Canvas/Episode2"));
  EXPECT_TRUE(active("Canvas/Lock1"));
  // Lock n follows the nth item's key: item two holds 1 and loses its lock, while item four holds
  // 2 and keeps it.
  EXPECT_FALSE(active("Canvas/Lock2"));
  EXPECT_TRUE(active("Canvas/Lock3"));
  EXPECT_TRUE(active("Canvas/Lock4"));

  set(keys::Episode2, 0);
  menu_manger::menu_number = 42;  // no such page: every page hides
  frames(1);
  EXPECT_TRUE(pressable("Canvas/Episode2")) << "nothing closes episode 2 again";
  EXPECT_EQ(shownPages(), std::vector<int>{});
}

// ---------------------------------------------------------------------------------------------
// Mission gating.

struct GateCase {
  // "cleared" is stored as the episode's cleared count and "marker" as the key that picks the
  // arrow. They are separate inputs, so a case can move one without the other.
  int cleared, marker;
  std::vector<bool> open;  // missions 0 to 3 of the list
  int arrow;               // -1: none
};

class MissionGating : public Menu, public ::testing::WithParamInterface<GateCase> {};

TEST_P(MissionGating, OpensMissionsUpToTheClearedCountAndOneArrow) {
  const GateCase& c = GetParam();
  boot();
  set(keys::level_clear_2, c.cleared);
  set(keys::level_load_ep_2, c.marker);
  // The reopen flag makes the menu start on page 7, the list under test.
  MissionStatics::lvlselectin2 = true;
  openMenu();
  for (int mission = 0; mission < 4; ++mission) {
    SCOPED_TRACE(mission);
    const std::string p = "Canvas/Page7/M" + std::to_string(mission);
    EXPECT_EQ(pressable(p), c.open[static_cast<std::size_t>(mission)]);
    // Checks the arrow's own switch instead of its visibility, so the same kind of check also
    // works for arrows on pages that are hidden.
    EXPECT_EQ(at("Canvas/Page7/A" + std::to_string(mission)).activeSelf(), mission == c.arrow);
  }
  // The other episodes read their own keys: only mission 0 and arrow 0.
  EXPECT_FALSE(pressable("Canvas/Page6/M1"));
  EXPECT_TRUE(at("Canvas/Page6/A0").activeSelf());
  EXPECT_FALSE(pressable("Canvas/Page8/M1"));

  // A lower count closes nothing again while the menu stays.
  set(keys::level_clear_2, 0);
  frames(1);
  for (int mission = 0; mission < 4; ++mission)
    EXPECT_EQ(pressable("Canvas/Page7/M" + std::to_string(mission)),
              c.open[static_cast<std::size_t>(mission)]);
}

// A count of 2 opens lock entries 0 and 1, which are missions 1 and 2, next to the always open
// mission 0. A count of 3 opens the whole list. Marker 4 is past the last arrow, 3, so none is
// shown.
INSTANTIATE_TEST_SUITE_P(Counts, MissionGating,
                         ::testing::Values(GateCase{0, 0, {true, false, false, false}, 0},
                                           GateCase{2, 2, {true, true, true, false}, 2},
                                           GateCase{3, 4, {true, true, true, true}, -1}));

TEST_F(Menu, StartClosesWhatTheSceneLeftOpenUntilProgressOpensIt) {
  boot();
  openMenu();
  // The scene made every mission button pressable; without progress only mission 0 stays.
  EXPECT_TRUE(pressable("Canvas/Page6/M0"));
  EXPECT_FALSE(pressable("Canvas/Page6/M3"));
  // The scene file has this button pressable, so finding it closed proves that the menu's start
  // turned it off.
  EXPECT_FALSE(pressable("Canvas/RewardBtn")) << "only the coin page's check offers the video";
}

// ---------------------------------------------------------------------------------------------
// Mission choice.

struct ChoiceCase {
  // One row per episode: the method called by name, the saved key and static that must receive the
  // mission, and the index of the scene to load. Episodes 2 and 3 share the static
  // level_integer_2, so the saved key is what tells them apart.
  int episode;
  const char* op;
  const SavedKey* nextKey;
  int* chosen;
  int scene;
};

class MissionChoice : public Menu, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MissionChoice, StoresTheMissionShowsTheInterstitialAfterOneSecondAndLoadsAfterFour) {
  const ChoiceCase& c = GetParam();
  boot();
  openMenu();
  menu_manger& menu = *m();
  // Pages 6 to 8 belong to episodes 1 to 3, hence 5 + episode. This call also stores the episode,
  // which later decides the scene that loads.
  world->call(menu, "Select_menuitem", 5 + c.episode);
  EXPECT_EQ(get(keys::episode), c.episode);
  // Opened by hand so that the check after the mission choice can see the panel being closed.
  at("Canvas/GunPanel").setActive(true);
  journal();
  ASSERT_TRUE(world->call(menu, c.op, 7));
  EXPECT_EQ(get(*c.nextKey), 7);
  EXPECT_EQ(*c.chosen, 7);
  EXPECT_FALSE(active("Canvas/GunPanel"));
  frames(1);
  EXPECT_EQ(shownPages(), std::vector<int>{4});

  // With the single frame above, this makes 55 frames, just under one second, so the interstitial
  // is not due. The next 12 frames bring the total to 67, or about 1.12 s, and pass it.
  run(0.9);
  EXPECT_FALSE(journalHas("interstitial show"));
  run(0.2);
  EXPECT_TRUE(journalHas("interstitial show"));
  run(2.6);
  EXPECT_EQ(world->activeSceneIndex(), 1) << "3.8 s: still the loading page";
  // Brings the total to 241 frames, about 4.02 s, just past the four-second load.
  run(0.3);
  EXPECT_EQ(world->activeSceneIndex(), c.scene);
  EXPECT_EQ(get(keys::episode), c.episode);
}

INSTANTIATE_TEST_SUITE_P(
    Episodes, MissionChoice,
    ::testing::Values(ChoiceCase{1, "level_select", &keys::nextlevel_load,
                                 &menu_manger::level_integer, 2},
                      ChoiceCase{2, "level_select_epi_2", &keys::nextlevel_load_epi_2,
                                 &menu_manger::level_integer_2, 3},
                      ChoiceCase{3, "level_select_epi_3", &keys::nextlevel_load_epi_3,
                                 &menu_manger::level_integer_2, 4}));

TEST_F(Menu, NoEpisodeStoredLoadsNothingButStillShowsTheInterstitial) {
  boot();
  openMenu();
  // mode3 also moves to another page, but level_select then switches to the loading page, which is
  // where the menu stays.
  m()->mode3(0);  // deletes "episode"
  journal();
  m()->level_select(2);
  // Six seconds is well past the four-second delay, so an unchanged scene index means no load
  // happened, not that it is still waiting.
  run(6);
  EXPECT_TRUE(journalHas("interstitial show"));
  EXPECT_EQ(world->activeSceneIndex(), 1);
  EXPECT_EQ(shownPages(), std::vector<int>{4});
}

TEST_F(Menu, SelectedModeStoresTheIndexOnly) {
  boot();
  openMenu();
  // Called by name with an argument, the way the mission choice tests reach their methods, so the
  // name lookup is covered as well.
  world->call(*m(), "SelectedMode", 3);
  frames(1);
  EXPECT_EQ(get(keys::SelectedMode), 3);
  EXPECT_EQ(shownPages(), std::vector<int>{0});
}

// ---------------------------------------------------------------------------------------------
// The gun shop.

TEST_F(Menu, CommandoAndSniperCarousels) {
  boot();
  openMenu();
  set(keys::episode, 2);
  menu_manger& menu = *m();
  // Opens the commando lineup at item 0. The episode was set to 2 just before, so reading 0
  // afterwards shows that the key was removed.
  menu.mode3(0);
  frames(1);
  EXPECT_EQ(get(keys::episode), 0);
  EXPECT_EQ(shownPages(), std::vector<int>{1});
  EXPECT_TRUE(active("Canvas/GunPanel"));
  EXPECT_EQ(text("Canvas/GunPanel/Name"), "SCARL");
  EXPECT_TRUE(active("Canvas/GunPanel/Select"));
  EXPECT_FALSE(active("Canvas/GunPanel/Buy"));

  // Stepping back from item 0 wraps to 4, the last of five items. The nextchar() below wraps from
  // 4 to 0 again.
  menu.prevchar();
  EXPECT_EQ(menu.Index, 4);
  EXPECT_EQ(text("Canvas/GunPanel/Name"), "MP5");
  EXPECT_EQ(text("Canvas/GunPanel/Price"), std::to_string(kPrices[4]));
  // Commando item 4 shows the MP5 object because this lineup uses the "newguns" list.
  EXPECT_TRUE(active("Canvas/GunPanel/MP5"));
  EXPECT_TRUE(active("Canvas/GunPanel/Buy"));
  EXPECT_FALSE(active("Canvas/GunPanel/Select"));
  EXPECT_EQ(at("Canvas/StatusPanel").getComponent<Animator>()->state, "Gun2_Animation");
  menu.nextchar();
  EXPECT_EQ(menu.Index, 0);
  EXPECT_FALSE(active("Canvas/GunPanel/MP5"));
  EXPECT_TRUE(active("Canvas/GunPanel/G0"));

  // The sniper lineup: its own models and names, item 0 always owned.
  menu.mode3(4);
  // The commando lineup was left on item 4, so the switch has to hide the MP5 model as well as
  // show the sniper's own.
  menu.mode4();
  EXPECT_EQ(get(keys::episode), 3);
  EXPECT_EQ(text("Canvas/GunPanel/Name"), "SNIPER");
  EXPECT_TRUE(active("Canvas/GunPanel/G5"));
  EXPECT_FALSE(active("Canvas/GunPanel/MP5"));
  EXPECT_TRUE(active("Canvas/GunPanel/Select"));
  EXPECT_FALSE(active("Canvas/GunPanel/Buy"));
  menu.nextchar();
  EXPECT_EQ(text("Canvas/GunPanel/Name"), "SCARL");
  // Sniper item 1 shows G0, the model that is item 0 among the commandos. An item index therefore
  // does not name the same model in both lineups.
  EXPECT_TRUE(active("Canvas/GunPanel/G0"));
}

struct BuyCase {
  int dollars;
  bool bought;
};

class Buying : public Menu, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(Buying, NeedsStrictlyMoreCoinsThanThePrice) {
  const BuyCase& c = GetParam();
  boot();
  openMenu();
  set(keys::Dollars, c.dollars);
  menu_manger& menu = *m();
  menu.mode3(1);  // price 1000
  EXPECT_TRUE(active("Canvas/GunPanel/Buy"));
  menu.BuyButton();
  // The coin label, locks and pages follow the saved keys only at the next refresh, so a frame
  // must pass before they are checked.
  frames(1);
  if (c.bought) {
    EXPECT_EQ(get(keys::Dollars), c.dollars - 1000);
    EXPECT_EQ(get(keys::Gun_UnLock_one), 1);
    EXPECT_EQ(text("Canvas/Top"), std::to_string(c.dollars - 1000));
    EXPECT_TRUE(active("Canvas/GunPanel/Select"));
    EXPECT_FALSE(active("Canvas/GunPanel/Buy"));
    EXPECT_FALSE(active("Canvas/Lock1"));
    EXPECT_EQ(shownPages(), std::vector<int>{1});
  } else {
    EXPECT_EQ(get(keys::Dollars), c.dollars);
    EXPECT_EQ(get(keys::Gun_UnLock_one), 0);
    EXPECT_EQ(shownPages(), std::vector<int>{9}) << "the coin page";
  }
}

// The price is 1000. A balance of exactly 1000 is refused, 1001 buys and leaves 1, and the largest
// int checks that the comparison and the subtraction hold at the top of the range.
INSTANTIATE_TEST_SUITE_P(Balances, Buying,
                         ::testing::Values(BuyCase{999, false}, BuyCase{1000, false},
                                           BuyCase{1001, true}, BuyCase{5000, true},
                                           BuyCase{2147483647, true}));

TEST_F(Menu, ABuyOwnsTheItemInBothLineupsAndAnOwnedItemIsNotSoldAgain) {
  boot();
  openMenu();
  set(keys::Dollars, 4000);
  menu_manger& menu = *m();
  menu.mode3(2);
  menu.BuyButton();
  EXPECT_EQ(get(keys::Gun_UnLock_two), 1);
  EXPECT_EQ(get(keys::Dollars), 2500);
  // The balance of 2500 is still above the price of 1500, so the price rule alone would allow this
  // second purchase. Ownership is what stops it.
  menu.BuyButton();
  EXPECT_EQ(get(keys::Dollars), 2500) << "the coins would buy nothing";

  menu.mode4();
  // Two steps from item 0 reach item 2, the one bought in the other lineup. Its Select button
  // shows that both lineups read the same ownership key.
  menu.nextchar();
  menu.nextchar();
  EXPECT_EQ(text("Canvas/GunPanel/Name"), "M4GOLD");
  EXPECT_TRUE(active("Canvas/GunPanel/Select"));
  EXPECT_FALSE(active("Canvas/GunPanel/Buy"));
}

TEST_F(Menu, ConfirmingAndTheGunGridStoreTheChoiceAndOpenTheNextPage) {
  boot();
  openMenu();
  menu_manger& menu = *m();
  menu.mode3(3);
  // Confirming stores the current item index, 3 here, and leaves for page 2 because the commando
  // entry was used.
  menu.LevelSelection_Button();
  frames(1);
  EXPECT_EQ(get(keys::Gun_UnLock), 3);
  EXPECT_FALSE(active("Canvas/GunPanel"));
  EXPECT_EQ(shownPages(), std::vector<int>{2});

  menu.mode4();
  menu.LevelSelection_Button();
  frames(1);
  EXPECT_EQ(get(keys::Gun_UnLock), 0);
  EXPECT_EQ(shownPages(), std::vector<int>{8}) << "the sniper entry goes to episode 3";

  // The method names count from one and the stored index from zero, so gun4 stores 3. The value
  // was 0 just before, so the change is visible.
  ASSERT_TRUE(world->call(menu, "gun4"));
  frames(1);
  EXPECT_EQ(get(keys::Gun_UnLock), 3);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(active("Canvas/S" + std::to_string(k)), k == 3) << k;
  EXPECT_EQ(shownPages(), std::vector<int>{2});

  // This hides the page object directly but leaves the page number alone, so the hiding lasts only
  // until the next refresh.
  menu.bacl_to_menu();
  EXPECT_TRUE(active("Canvas/GunPanel"));
  EXPECT_FALSE(active("Canvas/Page2"));
  frames(1);
  EXPECT_TRUE(active("Canvas/Page2")) << "the page number is still 2";
}

struct ShopOffCase {
  // "panels" is how many shop panels the scene gets and "done" whether ShopOFF_Button runs to its
  // end. It needs two panels.
  int panels;
  bool done;
};

class ShopOff : public Menu, public ::testing::WithParamInterface<ShopOffCase> {};

TEST_P(ShopOff, ClosesThePanelsOrLogsWhyItStopped) {
  const ShopOffCase& c = GetParam();
  boot(c.panels);
  openMenu();
  m()->ShopOFF_Button();
  // The text must match the logged message letter for letter, including its spelling.
  EXPECT_EQ(logged("Eception Handling is being done."), !c.done);
  for (const char* p : {"Canvas/Play0", "Canvas/Play1"}) {
    // The play buttons and their animators start disabled in the scene and are enabled after the
    // panels close. With one panel the first closes, the step for the second stops the method, and
    // the buttons stay off.
    EXPECT_EQ(pressable(p), c.done) << p;
    EXPECT_EQ(at(p).getComponent<Animator>()->enabled(), c.done) << p;
  }
  // The scene for the zero-panel case has no such object, so looking it up would fail the test for
  // the wrong reason.
  if (c.panels > 0) {
    EXPECT_FALSE(active("Canvas/ShopPanel0"));
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, ShopOff,
                         ::testing::Values(ShopOffCase{2, true}, ShopOffCase{1, false},
                                           ShopOffCase{0, false}));

// ---------------------------------------------------------------------------------------------
// The coin video.

TEST_F(Menu, CoinVideoPaysFiveHundredOncePerVisitAndOnlyWhenFinished) {
  boot();
  openMenu();
  set(keys::Dollars, 100);
  m()->Shop();
  frames(1);
  EXPECT_EQ(shownPages(), std::vector<int>{9});
  ASSERT_TRUE(pressable("Canvas/RewardBtn"));

  for (ShowResult r : {ShowResult::Skipped, ShowResult::Failed}) {
    // Sets the outcome of the next video in advance; the headless service then reports it when the
    // video closes.
    services->ads->setNextVideoResult(r);
    m()->ShowRewardedAdForCoins();
    // Longer than the 1 s after which a video closes, so its result has been delivered by the time
    // the coins are checked.
    run(1.2);
    EXPECT_EQ(get(keys::Dollars), 100) << showResultName(r);
    EXPECT_TRUE(pressable("Canvas/RewardBtn"));
    run(0.6);  // the placement reloads
  }

  journal();
  services->ads->setNextVideoResult(ShowResult::Finished);
  m()->ShowRewardedAdForCoins();
  run(1.2);
  EXPECT_TRUE(journalHas("video result finished"));
  EXPECT_EQ(get(keys::Dollars), 600);
  EXPECT_FALSE(pressable("Canvas/RewardBtn"));
  EXPECT_TRUE(m()->rewardedFlag);
  // Waits for the video to be ready again, so the refusal below comes from the visit's flag and
  // not from a missing ad.
  run(0.6);
  m()->Shop();
  EXPECT_FALSE(pressable("Canvas/RewardBtn")) << "once per visit";
  // A second show that reaches the callback pays nothing more.
  m()->ShowRewardedAdForCoins();
  run(1.2);
  EXPECT_EQ(get(keys::Dollars), 600);

  run(0.6);  // the placement reloads
  // Loading the scene again creates a new menu component, whose rewardedFlag starts unset. The
  // saved coins carry over.
  openMenu();
  m()->Shop();
  EXPECT_TRUE(pressable("Canvas/RewardBtn")) << "a new visit offers it again";
}

struct CoinVideoCase {
  int before;
  int after;
};

// gtest finds this by argument lookup and uses it to print a case, so failures show the starting
// balance and not raw bytes. It must stay in the same namespace as the struct.
void PrintTo(const CoinVideoCase& c, std::ostream* os) {
  *os << c.before << " coins";
}

class CoinVideoBalance : public Menu, public ::testing::WithParamInterface<CoinVideoCase> {};

// A balance near the top stays there: it once wrapped to a large debt.
TEST_P(CoinVideoBalance, PaysFiveHundredUpToTheTopOfTheBalance) {
  const CoinVideoCase& c = GetParam();
  boot();
  openMenu();
  set(keys::Dollars, c.before);
  // Hands the result straight to the callback, so no ad has to load or play and the test covers
  // only the payment.
  m()->HandleShowResultCoins(ShowResult::Finished);
  EXPECT_EQ(get(keys::Dollars), c.after);
  // No saved value is still waiting to be written, so the payment is already stored when the
  // callback returns.
  EXPECT_EQ(prefs->pendingCount(), 0u) << "paid for good";
  frames(1);
  EXPECT_EQ(text("Canvas/Top"), std::to_string(c.after));
}

// 2147483147 + 500 is exactly the largest int, the last balance paid in full. From 2147483647
// nothing can be added, and the smallest int shows that a negative balance still gains the whole
// 500.
INSTANTIATE_TEST_SUITE_P(Balances, CoinVideoBalance,
                         ::testing::Values(CoinVideoCase{100, 600},
                                           CoinVideoCase{2147483147, 2147483647},
                                           CoinVideoCase{2147483000, 2147483500},
                                           CoinVideoCase{2147483647, 2147483647},
                                           CoinVideoCase{-2147483648, -2147483148}));

TEST_F(Menu, CoinVideoIsNeverOfferedToABannerOnlyDeviceOrOffline) {
  boot();
  openMenu();
  set(keys::admobCheck, 1);
  m()->Shop();
  EXPECT_FALSE(pressable("Canvas/RewardBtn"));
  set(keys::admobCheck, 0);
  // admobCheck is back to 0 at this point, so being offline is the one remaining reason to
  // withhold the video.
  online(false);
  m()->Shop();
  EXPECT_FALSE(pressable("Canvas/RewardBtn"));
  journal();
  // Bypasses the disabled button by calling the method directly. The empty journal shows that the
  // request ends before it reaches the ad service.
  m()->ShowRewardedAdForCoins();
  run(1.2);
  EXPECT_EQ(journal(), Lines{});
}

// ---------------------------------------------------------------------------------------------
// Sound, music and links.

TEST_F(Menu, SwitchesShareTheSoundObjectButKeepTheirOwnButtons) {
  boot();
  openMenu();
  // Both switches act on the one Sound object, so turning music off silences it while the sound
  // switch's own buttons stay as they were.
  m()->musicsystem();
  EXPECT_FALSE(active("Sound"));
  EXPECT_TRUE(active("Canvas/MusicOff"));
  EXPECT_FALSE(active("Canvas/MusicOn"));
  EXPECT_TRUE(active("Canvas/SoundOn")) << "the sound switch still shows on";
  m()->soundsystem();  // value 0: switches off
  EXPECT_EQ(m()->soundvalue, 1);
  // The second press takes the value from 1 back to on. It reactivates the shared object, even
  // though it was the music switch that first turned it off.
  m()->soundsystem();
  EXPECT_TRUE(active("Sound"));
  EXPECT_TRUE(at("Sound").getComponent<AudioSource>()->playing) << "music restarts";
  EXPECT_TRUE(active("Canvas/SoundOn"));
  EXPECT_FALSE(active("Canvas/SoundOff"));
}

TEST_F(Menu, LinksOpenOnlineAndShowTheNoticeOffline) {
  boot();
  openMenu();
  m()->RateUs();
  // The link opener runs in record mode, so the address from the scene's rateUsLink is noted and
  // can be compared.
  EXPECT_EQ(links->recorded(), std::vector<std::string>{"https://store.example/strikeline"});
  EXPECT_FALSE(active("Canvas/UrlPanel"));
  online(false);
  m()->RateUs();
  // The count is still 1, the link from the online press, so the offline press added nothing and
  // showed the notice instead.
  EXPECT_EQ(links->recorded().size(), 1u);
  EXPECT_TRUE(active("Canvas/UrlPanel"));
}

}  // namespace
}  // namespace sl::test
