// requires: sl_game
// The shipped menu scene in the real application: the page it opens on, mission buttons that
// open with the cleared counts, the shop's price rule and the coin page's video.

#include <gtest/gtest.h>

#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "menu/menu_manger.h"
#include "services/simulated_ad_service.h"
#include "support/mission_app.h"

namespace sl::test {
namespace {

class MenuScene : public ::testing::Test {
 protected:
  MissionApp m;

  menu_manger& menu() { return *m.world().findObjectOfType<menu_manger>(); }
  /// Loads the menu with the keys as they are and runs its first frames.
  void open() {
    ASSERT_TRUE(m.world().loadScene("main_menu"));
    m.step(2);
    ASSERT_NE(m.world().findObjectOfType<menu_manger>(), nullptr);
  }
  bool press(const std::string& path) {
    GameObject* o = m.world().findByPath(path);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    const bool clicked = b && b->click();
    m.step();
    return clicked;
  }
};

TEST_F(MenuScene, AFreshStartOpensTheMainPageWithOnePageShown) {
  open();
  EXPECT_EQ(menu_manger::menu_number, 0);
  int shown = 0;
  for (auto& page : menu().Menu) shown += page && page->activeInHierarchy();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(menu().Menu.at(0)->activeInHierarchy());
  EXPECT_EQ(m.world().time().timeScale, 1);
}

TEST_F(MenuScene, MissionButtonsOpenWithTheClearedCounts) {
  m.set(keys::level_clear, 3);
  m.set(keys::level_clear_2, 0);
  m.set(keys::level_clear_3, 9);
  open();
  struct Row {
    const std::vector<Ref<Button>>* list;
    int cleared;
  };
  for (Row r :
       {Row{&menu().LockButton, 3}, Row{&menu().LockButton2, 0}, Row{&menu().LockButton3, 9}}) {
    // Entry j is mission j + 1: it opens once j + 1 missions are cleared.
    for (std::size_t j = 0; j < r.list->size(); ++j)
      EXPECT_EQ((*r.list)[j]->interactable, static_cast<int>(j) + 1 <= r.cleared)
          << "entry " << j << " with " << r.cleared << " cleared";
  }
}

TEST_F(MenuScene, ABuyNeedsMoreCoinsThanThePrice) {
  for (int coins : {1000, 1001}) {
    m.set(keys::Dollars, coins);
    m.set(*keys::gunOwned[0], 0);
    open();
    ASSERT_TRUE(press("Canvas/Page0/Commando"));
    ASSERT_TRUE(press("Shop_Gun_Panel/CardRim/Card/Next"));
    ASSERT_EQ(menu().GunPrice->text, "1000");
    ASSERT_TRUE(press("Shop_Gun_Panel/CardRim/Card/Buy"));
    if (coins == 1000) {
      EXPECT_EQ(m.get(keys::Dollars), 1000);
      EXPECT_EQ(m.get(*keys::gunOwned[0]), 0);
      EXPECT_EQ(menu_manger::menu_number, 9) << "short of coins, the coin page opens";
    } else {
      EXPECT_EQ(m.get(keys::Dollars), 1);
      EXPECT_EQ(m.get(*keys::gunOwned[0]), 1);
    }
  }
}

TEST_F(MenuScene, TheCoinVideoPaysFiveHundredOncePerVisit) {
  m.run(3);  // the ad manager's video network is ready after its load
  for (int visit = 1; visit <= 2; ++visit) {
    open();
    menu().Shop();
    m.step();
    ASSERT_TRUE(menu().rewardCoinsBtn->interactable) << "visit " << visit;
    const int before = m.get(keys::Dollars);
    ASSERT_TRUE(press("CoinPage/Page9/CardRim/Card/RewardCoins"));
    m.run(3.5);  // the headless video ends by itself, finished
    EXPECT_EQ(m.get(keys::Dollars), before + 500);
    EXPECT_EQ(m.prefs().pendingCount(), 0u) << "the reward is on disk at once";
    EXPECT_FALSE(menu().rewardCoinsBtn->interactable);
    menu().Shop();
    m.step();
    EXPECT_FALSE(menu().rewardCoinsBtn->interactable) << "once per visit";
  }
}

}  // namespace
}  // namespace sl::test
