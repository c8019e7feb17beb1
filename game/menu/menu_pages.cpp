// The page switch and its side effects, the sound and music switches, the links and the
// settings banner.

#include "ads/ads_manager.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menu/menu_manger.h"
#include "platform/link_opener.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"

namespace sl {

using refs::show;

namespace {

constexpr int kLoadingPage = 4;
constexpr const char* kSettingsBanner = "BottomLeftLarge";

/// Shows entry `on` of a two-button switch and hides the other.
void showSwitch(const std::vector<Ref<Button>>& pair, int on, int off) {
  // The button's whole object is switched, not just whether it can be pressed. A missing entry
  // skips its own half only.
  if (Button* b = refs::entry(pair, off)) b->gameObject().setActive(false);
  if (Button* b = refs::entry(pair, on)) b->gameObject().setActive(true);
}

}  // namespace

void menu_manger::Select_menuitem(int value) {
  click();
  // Only the number changes here; the pages themselves are switched by the next update(). The
  // cases below add the side effects of particular pages.
  menu_number = value;
  switch (value) {
    case 0:
    case 3:
    case 5:
      show(Shop_Gun_Panel, false);
      break;
    case kLoadingPage: {
      // The scene is chosen by the stored episode, not by the caller. Episode 2, for instance,
      // schedules loading_lvl_epi2, which loads scene 3 after sceneLoadDelay game seconds.
      const int episode = progress::get(store(), keys::episode);
      // Any other episode loads nothing: the loading page stays.
      if (episode == 1) invoke(&menu_manger::loading_lvl, sceneLoadDelay);
      if (episode == 2) invoke(&menu_manger::loading_lvl_epi2, sceneLoadDelay);
      if (episode == 3) invoke(&menu_manger::loading_lvl_epi3, sceneLoadDelay);
      break;
    }
    case 6:
    case 7:
    case 8:
      // Page 6 stores episode 1, page 7 episode 2 and page 8 episode 3. The loading page later
      // reads this value.
      progress::set(store(), keys::episode, value - 5);
      show(Shop_Gun_Panel, false);
      break;
    default:
      break;
  }
}

void menu_manger::Back_Button() {
  Select_menuitem(0);
  show(Shop_Gun_Panel, false);
}

void menu_manger::Sound_On() {
  show(sound, true);
}

void menu_manger::Sound_Off() {
  show(sound, false);
}

void menu_manger::soundsystem() {
  // A value of 1 means off, so a press in that state turns the sound on again and restarts the
  // music source.
  if (soundvalue != 0) {
    show(sound, true);
    if (AudioSource* m = musicbaba.get()) m->play();
    showSwitch(soundbtn, 0, 1);
    soundvalue = 0;
  } else {
    show(sound, false);
    showSwitch(soundbtn, 1, 0);
    soundvalue = 1;
  }
}

// Shares the sound object with soundsystem() but keeps a separate state, so the object follows
// whichever switch was pressed last.
void menu_manger::musicsystem() {
  if (musicvalue != 0) {
    show(sound, true);
    showSwitch(musicbtn, 0, 1);
    musicvalue = 0;
  } else {
    show(sound, false);
    showSwitch(musicbtn, 1, 0);
    musicvalue = 1;
  }
}

void menu_manger::Quit() {
  click();
}

// The click sounds even when offline. Without a LinkOpener service an online press does nothing
// more.
void menu_manger::openLink(const std::string& link) {
  click();
  if (!online()) {
    show(urlPanel, true);
    return;
  }
  if (LinkOpener* links = world().service<LinkOpener>()) links->open(link);
}

void menu_manger::RateUs() {
  openLink(rateUsLink);
}

void menu_manger::more() {
  openLink(moreGamesLink);
}

void menu_manger::PrivacyPolicy() {
  openLink(privacyPolicyLink);
}

void menu_manger::MainStaticAd() {
  openLink(promotedGameLink);
}

void menu_manger::ShowSettingAds() {
  // Slot 3 is also the one that start() hides after a mission.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowBanner_ForId_3(kSettingsBanner);
}

void menu_manger::HideSettingAds() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->HideBannerAd3();
}

Sequence menu_manger::CrossInvoke() {
  co_await waitSeconds(crossRevealDelay);
  // Reveals by restoring full scale, not by activating, so an inactive object stays hidden.
  if (GameObject* c = Cross_Button.get()) c->setLocalScale({1, 1, 1});
}

}  // namespace sl
