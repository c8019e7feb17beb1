/*
 * Sets the menu up when its scene starts and redraws it from saved progress every frame. start()
 * chooses the first page from flags that a mission may have left, resets clock and pointer, and
 * closes the mission lists; update() then copies stored values into locks, texts, arrows and
 * pages. Other methods switch pages by writing menu_number, and the next update() activates that
 * entry of Menu and deactivates the rest. Because the store is read again each frame, a purchase
 * or coin payment shows up without the paying method telling the widgets. describe() ties the
 * members to the names that scenes use.
 */
#include "menu/menu_manger.h"

#include "ads/ads_manager.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/registry_codecs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/device.h"
#include "platform/pointer.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"
#include "progress/shared_statics.h"
#include "store/pref_store.h"

namespace sl {

using refs::show;

namespace {

// Page numbers are indices into Menu. The mission lists sit at episode + 5, and Select_menuitem
// relies on that when it stores value - 5 as the episode.
constexpr int kMainPage = 0;
constexpr int kEpisode1List = 6;
constexpr int kEpisode2List = 7;
constexpr int kEpisode3List = 8;

/// Opens every lock-list button whose mission the cleared count reaches: entry k - 1 opens at
/// count k. One read per list: nothing writes the store inside the loop, so a read per entry
/// would only repeat the same lookup 19 times a frame.
void openCleared(const PrefStore* s, const SavedKey& cleared,
                 const std::vector<Ref<Button>>& list) {
  const int count = progress::get(s, cleared);
  // With a count of 3, k runs from 1 to 3 and opens entries 0 to 2. A count of 0 opens nothing,
  // and a count beyond the list stops at its last entry.
  for (std::size_t k = 1; k <= list.size() && static_cast<int>(k) <= count; ++k)
    if (Button* b = list[k - 1].get()) b->interactable = true;
}

/// Shows only the arrow at `marker`; a marker past the list shows none.
void showArrow(const std::vector<Ref<GameObject>>& arrows, int marker) {
  // Every arrow is written on each call, so the previous one goes dark when the marker moves. A
  // negative marker matches no index and also shows none.
  for (std::size_t i = 0; i < arrows.size(); ++i)
    if (GameObject* a = arrows[i].get()) a->setActive(static_cast<int>(i) == marker);
}

// Greys the buttons out without hiding them. openCleared only opens, so a list has to pass through
// here before the first refresh for uncleared missions to be shut.
void closeList(const std::vector<Ref<Button>>& list) {
  for (const Ref<Button>& r : list)
    if (Button* b = r.get()) b->interactable = false;
}

void hideAll(const std::vector<Ref<GameObject>>& list) {
  for (const Ref<GameObject>& r : list) show(r, false);
}

}  // namespace

// Callers that use the pointer directly check it for null first, as HandleShowResultCoins does
// before flush().
PrefStore* menu_manger::store() const {
  return world().service<PrefStore>();
}

// Without a Device service the menu counts as offline: links show urlPanel and the coin video is
// not offered.
bool menu_manger::online() const {
  const Device* d = world().service<Device>();
  return d && d->networkReachability() != NetworkReachability::NotReachable;
}

void menu_manger::click() {
  if (AudioSource* a = button_sound.get()) a->play();
}

void menu_manger::start() {
  PrefStore* s = store();
  // One reopen flag per start, episode 1 first; the others wait for the next start.
  if (MissionStatics::lvlselection1) {
    // menu_number is written directly instead of through Select_menuitem, so no click sounds; the
    // episode that the page switch would have stored is therefore stored here.
    menu_number = kEpisode1List;
    // The flag is static and outlives the scene, so left set it would reopen this list on the next
    // start too.
    MissionStatics::lvlselection1 = false;
    progress::set(s, keys::episode, 1);
  } else if (MissionStatics::lvlselectin2) {
    menu_number = kEpisode2List;
    MissionStatics::lvlselectin2 = false;
    progress::set(s, keys::episode, 2);
  } else if (MissionStatics::lvlselectin3) {
    menu_number = kEpisode3List;
    MissionStatics::lvlselectin3 = false;
    progress::set(s, keys::episode, 3);
  } else {
    // menu_number is static and still holds the page of the last visit, often the loading page, so
    // it has to be reset.
    menu_number = kMainPage;
  }

  // The menu's delays count game seconds. If a mission left the clock stopped, the delayed scene
  // load would never come due.
  world().setTimeScale(1);
  if (Pointer* p = world().service<Pointer>()) {
    p->setVisible(true);
    p->setLocked(false);
  }

  // This frame's refresh opens again what progress allows.
  closeList(LockButton);
  closeList(LockButton2);
  closeList(LockButton3);
  hideAll(Arrow_btn);
  hideAll(Arrow_btn_2);
  hideAll(Arrow_btn_3);
  // The coin video is offered only by the coin page's check.
  if (Button* b = rewardCoinsBtn.get()) b->interactable = false;

  // The mission controller leaves these flags on the way back to the menu. Slot 3 is hidden then,
  // so that a banner still up in it does not stay over the page. The flags are only read here, not
  // cleared.
  if (MenuReturnFlags::isHome || MenuReturnFlags::isNext)
    if (AdsManager* ads = AdsManager::Instance.get()) ads->HideBannerAd3();
}

void menu_manger::update() {
  const PrefStore* s = store();
  // gunOwned has no key for item 0, so entry n stands for shop item n + 1, and so does entry n of
  // gunslocks. Locks are only ever hidden here, not shown again.
  for (std::size_t n = 0; n < keys::gunOwned.size(); ++n)
    if (progress::get(s, *keys::gunOwned[n]) == 1) show(gunslocks, static_cast<int>(n), false);

  // Only a stored value of exactly 2 opens the button; any other value leaves it as it was.
  if (progress::get(s, keys::Episode2) == 2)
    if (Button* b = Episode_2.get()) b->interactable = true;

  if (Text* t = CashCountTop.get()) t->setInt(progress::get(s, keys::Dollars));
  if (Text* t = guncoins.get()) t->setInt(progress::get(s, keys::Dollars));

  // These copies must come before refreshMissions(), which places the arrows from the statics and
  // not from the store.
  arrow_number = progress::get(s, keys::level_load);
  arrow_number_2 = progress::get(s, keys::level_load_ep_2);
  arrow_number_3 = progress::get(s, keys::level_load_ep_3);

  // Every page is written each frame, so menu_number alone decides which one shows. A number with
  // no entry in Menu hides them all.
  for (std::size_t i = 0; i < Menu.size(); ++i)
    if (GameObject* page = Menu[i].get()) page->setActive(static_cast<int>(i) == menu_number);

  refreshMissions();
}

// Buttons follow the cleared counts, which are read here, while arrows follow the markers that
// update() has just copied.
void menu_manger::refreshMissions() {
  const PrefStore* s = store();
  openCleared(s, keys::level_clear, LockButton);
  openCleared(s, keys::level_clear_2, LockButton2);
  openCleared(s, keys::level_clear_3, LockButton3);
  showArrow(Arrow_btn, arrow_number);
  showArrow(Arrow_btn_2, arrow_number_2);
  showArrow(Arrow_btn_3, arrow_number_3);
}

// The strings are what scene files refer to, so a member renamed in C++ must keep its string. gun1
// to gun5 hand items 0 to 4 to gunGrid, and HandleShowResultCoins takes its result as an int and
// casts it.
void menu_manger::describe(TypeBuilder<menu_manger>& t) {
  using M = menu_manger;
  t.field("Menu", &M::Menu)
      .field("button_sound", &M::button_sound)
      .field("sound", &M::sound)
      .field("musicbaba", &M::musicbaba)
      .field("soundbtn", &M::soundbtn)
      .field("musicbtn", &M::musicbtn)
      .field("soundvalue", &M::soundvalue)
      .field("musicvalue", &M::musicvalue)
      .field("urlPanel", &M::urlPanel)
      .field("CashCountTop", &M::CashCountTop)
      .field("guncoins", &M::guncoins)
      .field("Episode_2", &M::Episode_2)
      .field("gunslocks", &M::gunslocks)
      .field("Shop_Gun_Panel", &M::Shop_Gun_Panel)
      .field("Cross_Button", &M::Cross_Button)
      .field("rateUsLink", &M::rateUsLink)
      .field("moreGamesLink", &M::moreGamesLink)
      .field("privacyPolicyLink", &M::privacyPolicyLink)
      .field("promotedGameLink", &M::promotedGameLink)
      .field("LockButton", &M::LockButton)
      .field("LockButton2", &M::LockButton2)
      .field("LockButton3", &M::LockButton3)
      .field("Arrow_btn", &M::Arrow_btn)
      .field("Arrow_btn_2", &M::Arrow_btn_2)
      .field("Arrow_btn_3", &M::Arrow_btn_3)
      .field("sceneLoadDelay", &M::sceneLoadDelay)
      .field("interstitialDelay", &M::interstitialDelay)
      .field("crossRevealDelay", &M::crossRevealDelay)
      .field("Guns", &M::Guns)
      .field("newguns", &M::newguns)
      .field("Score", &M::Score)
      .field("gunsname", &M::gunsname)
      .field("GunPrice", &M::GunPrice)
      .field("Buy", &M::Buy)
      .field("Select", &M::Select)
      .field("selectimg", &M::selectimg)
      .field("Main_Menu", &M::Main_Menu)
      .field("PLayButton", &M::PLayButton)
      .field("ShopPanel", &M::ShopPanel)
      .field("rewardCoinsBtn", &M::rewardCoinsBtn)
      .field("coinVideoReward", &M::coinVideoReward)
      .state("Index", &M::Index)
      .state("rewardedFlag", &M::rewardedFlag)
      .state("_check", &M::_check)
      .staticField("menu_number", &M::menu_number)
      .staticField("arrow_number", &M::arrow_number)
      .staticField("arrow_number_2", &M::arrow_number_2)
      .staticField("arrow_number_3", &M::arrow_number_3)
      .staticField("level_integer", &M::level_integer)
      .staticField("level_integer_2", &M::level_integer_2)
      .staticField("isHome", &MenuReturnFlags::isHome)
      .staticField("isNext", &MenuReturnFlags::isNext)
      // Pages.
      .op("Select_menuitem", &M::Select_menuitem)
      .op("Back_Button", &M::Back_Button)
      .op("Sound_On", &M::Sound_On)
      .op("Sound_Off", &M::Sound_Off)
      .op("soundsystem", &M::soundsystem)
      .op("musicsystem", &M::musicsystem)
      .op("Quit", &M::Quit)
      .op("RateUs", &M::RateUs)
      .op("more", &M::more)
      .op("PrivacyPolicy", &M::PrivacyPolicy)
      .op("MainStaticAd", &M::MainStaticAd)
      .op("ShowSettingAds", &M::ShowSettingAds)
      .op("HideSettingAds", &M::HideSettingAds)
      .op("CrossInvoke", &M::CrossInvoke)
      // Missions.
      .op("level_select", &M::level_select)
      .op("level_select_epi_2", &M::level_select_epi_2)
      .op("level_select_epi_3", &M::level_select_epi_3)
      .op("SelectedMode", &M::SelectedMode)
      .op("loading_lvl", &M::loading_lvl)
      .op("loading_lvl_epi2", &M::loading_lvl_epi2)
      .op("loading_lvl_epi3", &M::loading_lvl_epi3)
      .op("loadAds", &M::loadAds)
      // Gun shop.
      .op("mode3", &M::mode3)
      .op("mode4", &M::mode4)
      .op("nextchar", &M::nextchar)
      .op("prevchar", &M::prevchar)
      .op("Gunbuy", &M::Gunbuy)
      .op("BuyButton", &M::BuyButton)
      .op("unlockguns", &M::unlockguns)
      .op("LevelSelection_Button", &M::LevelSelection_Button)
      .op("gun1", [](M& m) { m.gunGrid(0); })
      .op("gun2", [](M& m) { m.gunGrid(1); })
      .op("gun3", [](M& m) { m.gunGrid(2); })
      .op("gun4", [](M& m) { m.gunGrid(3); })
      .op("gun5", [](M& m) { m.gunGrid(4); })
      .op("bacl_to_menu", &M::bacl_to_menu)
      .op("Unlock_Button", &M::Unlock_Button)
      .op("Select_Button", &M::Select_Button)
      .op("ArrowButton", &M::ArrowButton)
      .op("ShopOFF_Button", &M::ShopOFF_Button)
      // Coins.
      .op("Shop", &M::Shop)
      .op("ShowRewardedAdForCoins", &M::ShowRewardedAdForCoins)
      .op("HandleShowResultCoins",
          [](M& m, int result) { m.HandleShowResultCoins(static_cast<ShowResult>(result)); });
}

}  // namespace sl
