#pragma once
/// The main menu's controller: the page switch and its per-frame refresh, sound and music
/// switches, links and the settings banner (menu_pages.cpp), mode and mission selection with the
/// delayed scene load (menu_missions.cpp), the gun shop (menu_shop.cpp) and the coin video
/// (menu_coins.cpp). It also carries the menu return flags the mission controller leaves for it
/// (`menu_manger.isHome`, `menu_manger.isNext`).

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "services/ad_types.h"

namespace sl {

class AudioSource;
class Button;
class GameObject;
class Image;
class PrefStore;
class Text;

class menu_manger : public Component {
 public:
  // Pages, sound and links.
  /// The pages, indexed by page number (at least 10).
  std::vector<Ref<GameObject>> Menu;
  Ref<AudioSource> button_sound;
  /// The menu's audio object: active while menu sound and music are audible.
  Ref<GameObject> sound;
  Ref<AudioSource> musicbaba;
  /// Entry 0 shown while on, entry 1 while off.
  std::vector<Ref<Button>> soundbtn;
  std::vector<Ref<Button>> musicbtn;
  /// 0 on, 1 off.
  int soundvalue = 0;
  int musicvalue = 0;
  /// Notice shown when a link is used offline.
  Ref<GameObject> urlPanel;
  Ref<Text> CashCountTop;
  Ref<Text> guncoins;
  Ref<Button> Episode_2;
  /// Lock icons of shop items 1 to 4.
  std::vector<Ref<GameObject>> gunslocks;
  Ref<GameObject> Shop_Gun_Panel;
  Ref<GameObject> Cross_Button;
  /// The four outbound links.
  std::string rateUsLink;
  std::string moreGamesLink;
  std::string privacyPolicyLink;
  std::string promotedGameLink;

  // Missions.
  /// Lock lists of episodes 1 to 3: entry j is the button of mission j + 1.
  std::vector<Ref<Button>> LockButton;
  std::vector<Ref<Button>> LockButton2;
  std::vector<Ref<Button>> LockButton3;
  /// Arrow lists of episodes 1 to 3: entry i sits beside mission i.
  std::vector<Ref<GameObject>> Arrow_btn;
  std::vector<Ref<GameObject>> Arrow_btn_2;
  std::vector<Ref<GameObject>> Arrow_btn_3;
  /// Game seconds from the mission choice to the scene load, and to the interstitial.
  float sceneLoadDelay = 4;
  float interstitialDelay = 1;
  /// Game seconds before CrossInvoke reveals Cross_Button.
  float crossRevealDelay = 2;

  // Gun shop.
  /// Gun display models: 0 SCARL, 1 M4GOLD, 2 AK47, 5 sniper.
  std::vector<Ref<GameObject>> Guns;
  /// The model of each shop item 0 to 4 (the entries reassign 0 to 2).
  std::vector<Ref<GameObject>> newguns;
  /// Price of each shop item in coins.
  std::vector<int> Score;
  Ref<Text> gunsname;
  Ref<Text> GunPrice;
  Ref<GameObject> Buy;
  Ref<GameObject> Select;
  /// Selection highlights of the gun grid, one per shop item.
  std::vector<Ref<GameObject>> selectimg;
  Ref<Image> Main_Menu;
  /// Play buttons of the main page, each with an animator and a button.
  std::vector<Ref<GameObject>> PLayButton;
  std::vector<Ref<GameObject>> ShopPanel;
  Ref<Button> rewardCoinsBtn;
  /// Coins the coin video pays.
  int coinVideoReward = 500;

  // Run-time state.
  /// The current shop item.
  int Index = 0;
  /// The coin video has paid during this load of the menu.
  bool rewardedFlag = false;
  /// The two-gun toggle.
  bool _check = false;

  // Statics: one copy for the run, never saved.
  /// The visible page.
  static inline int menu_number = 0;
  /// Play-next markers of episodes 1 to 3, copied every frame.
  static inline int arrow_number = 0;
  static inline int arrow_number_2 = 0;
  static inline int arrow_number_3 = 0;
  /// The mission last chosen in episode 1, and in episode 2 or 3.
  static inline int level_integer = 0;
  static inline int level_integer_2 = 0;

  /// First page from the reopen flags, clock and pointer, mission lists closed.
  void start() override;
  /// The per-frame refresh.
  void update() override;

  // Pages (menu_pages.cpp).
  /// The page switch.
  void Select_menuitem(int value);
  /// Back to the main page.
  void Back_Button();
  /// Activates the sound object.
  void Sound_On();
  /// Deactivates the sound object.
  void Sound_Off();
  /// The sound switch.
  void soundsystem();
  /// The music switch (the same sound object, its own state).
  void musicsystem();
  /// Click sound only.
  void Quit();
  /// Outbound links: opened when online, otherwise urlPanel.
  void RateUs();
  void more();
  void PrivacyPolicy();
  void MainStaticAd();
  /// Banner slot 3 of the settings page.
  void ShowSettingAds();
  void HideSettingAds();
  /// Reveals Cross_Button after crossRevealDelay.
  Sequence CrossInvoke();

  // Missions (menu_missions.cpp).
  /// Mission choice of episodes 1, 2 and 3.
  void level_select(int level_value);
  void level_select_epi_2(int level_value);
  void level_select_epi_3(int level_value);
  /// Stores the mode index the analytics read.
  void SelectedMode(int index);
  /// Targets of the delayed load: scenes 2, 3 and 4.
  void loading_lvl();
  void loading_lvl_epi2();
  void loading_lvl_epi3();
  /// The interstitial after interstitialDelay.
  Sequence loadAds();

  // Gun shop (menu_shop.cpp).
  /// Commando entry at shop item babaji.
  void mode3(int babaji);
  /// Sniper entry at shop item 0.
  void mode4();
  /// Browse forward or back, wrapping.
  void nextchar();
  void prevchar();
  /// Name, controls and animation of the current shop item.
  void Gunbuy();
  /// Buys the current shop item, or opens the coin page.
  void BuyButton();
  /// Marks the current shop item owned.
  void unlockguns();
  /// Confirms the current shop item for the next mission.
  void LevelSelection_Button();
  /// Gun grid: shop item k chosen by gun(k + 1).
  void gunGrid(int item);
  /// From the episode choice back to the gun panel.
  void bacl_to_menu();
  /// Opens and closes the gun panel over the main page.
  void Unlock_Button();
  void Select_Button();
  /// The two-gun toggle.
  void ArrowButton();
  /// Closes the two shop panels.
  void ShopOFF_Button();

  // Coins (menu_coins.cpp).
  /// Opens the coin page and decides whether the coin video may be pressed.
  void Shop();
  /// Shows the coin video when it is ready and the device is online.
  void ShowRewardedAdForCoins();
  /// Pays the coins for a video watched to the end.
  void HandleShowResultCoins(ShowResult result);

  /// Its fields, statics and operations under the names scene files use.
  static void describe(TypeBuilder<menu_manger>& t);

 private:
  PrefStore* store() const;
  bool online() const;
  void click();
  void openLink(const std::string& link);
  void missionChoice(int episode, int level_value);
  void loadGameplay(int sceneIndex);
  void refreshMissions();
  void showItemControls(bool owned);
  bool closeShopPanels();
};

}  // namespace sl
