// The gun shop: the commando and sniper entries, browsing the carousel, buying, confirming, the
// gun grid and the panels over the main page.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menu/menu_manger.h"
#include "progress/saved_keys.h"
#include "progress/scene_refs.h"

namespace sl {

using refs::entry;
using refs::show;

namespace {

constexpr int kItems = 5;
constexpr int kGunPage = 1;
constexpr int kEpisodePage = 2;
constexpr int kEpisode3List = 8;
constexpr int kCoinPage = 9;
constexpr int kSniperEpisode = 3;
/// Models of the commando and sniper lineups' first three items, as indices into Guns.
constexpr std::array<int, 3> kCommandoModels{0, 1, 2};
// The sniper rifle takes item 0 and moves the first two commando models down one: items 1 and 2
// are Guns 0 and 1. kSniperNames has to keep the same order.
constexpr std::array<int, 3> kSniperModels{5, 0, 1};
constexpr int kSniperModel = 5;
/// Item names of the commando lineup (episodes 1 and 2) and of the sniper lineup.
constexpr std::array<const char*, kItems> kCommandoNames{"SCARL", "M4GOLD", "AK47", "M4", "MP5"};
constexpr std::array<const char*, kItems> kSniperNames{"SNIPER", "SCARL", "M4GOLD", "M4", "MP5"};
constexpr const char* kStatusPanel = "StatusPanel";
constexpr const char* kShopOffFailed = "Eception Handling is being done.";

bool validItem(int n) {
  return n >= 0 && n < kItems;
}

void setName(const Ref<Text>& label, const char* name) {
  if (Text* t = label.get()) t->setText(name);
}

/// Resets the status panel's animator and plays `state`.
void playStatus(World& w, const char* state) {
  GameObject* panel = w.find(kStatusPanel);
  Animator* a = panel ? panel->getComponent<Animator>() : nullptr;
  if (!a) return;
  a->rebind();
  a->play(state);
}

/// 1 when shop item n (1 to 4) is owned; item 0 is always owned.
int ownedValue(const PrefStore* s, int n) {
  // n - 1 is used as an index unchecked, so callers test validItem first. Item 4 reads
  // gunOwned[3].
  return n == 0 ? 1 : progress::get(s, *keys::gunOwned[static_cast<std::size_t>(n - 1)]);
}

}  // namespace

// Exactly one of the two controls is wanted: Select for an owned item, Buy for one still for sale.
void menu_manger::showItemControls(bool owned) {
  show(Select, owned);
  show(Buy, !owned);
}

void menu_manger::mode3(int babaji) {
  const int b = babaji;
  PrefStore* s = store();
  // Removes the 3 that mode4 may have stored, because Gunbuy and LevelSelection_Button tell the
  // lineups apart by this key.
  progress::erase(s, keys::episode);
  // Only items 0 to 2 differ between the lineups; later entries keep the models set in the scene.
  // A shorter newguns is filled as far as it goes, never grown.
  for (std::size_t i = 0; i < kCommandoModels.size() && i < newguns.size(); ++i)
    newguns[i] = entry(Guns, kCommandoModels[i]);
  show(Shop_Gun_Panel, true);
  for (int i = 0; i < kItems; ++i) show(newguns, i, false);
  if (b == 0) {
    setName(gunsname, kCommandoNames[0]);
    showItemControls(true);
  } else if (validItem(b)) {
    setName(gunsname, kCommandoNames[static_cast<std::size_t>(b)]);
    // A stored value other than 0 or 1 leaves the controls as they were.
    const int owned = ownedValue(s, b);
    if (owned == 1) showItemControls(true);
    if (owned == 0) showItemControls(false);
  }
  // A babaji outside 0 to 4 is stored as it is. Browsing brings Index back into range, and buying
  // or confirming ignores it until then.
  Index = b;
  // The reassignment above took the sniper model out of the first three items, so the loop over
  // newguns no longer reaches it there.
  show(Guns, kSniperModel, false);
  show(newguns, Index, true);
  Select_menuitem(kGunPage);
}

void menu_manger::mode4() {
  // Page 1 has no case in Select_menuitem, so this value survives the page switch and steers
  // Gunbuy and LevelSelection_Button.
  progress::set(store(), keys::episode, kSniperEpisode);
  for (std::size_t i = 0; i < kSniperModels.size() && i < newguns.size(); ++i)
    newguns[i] = entry(Guns, kSniperModels[i]);
  for (int i = 0; i < kItems; ++i) show(newguns, i, false);
  Index = 0;
  show(Shop_Gun_Panel, true);
  // The AK47 is not among the first three sniper items, so it is hidden through Guns.
  show(Guns, kCommandoModels[2], false);
  show(newguns, 0, true);
  setName(gunsname, kSniperNames[0]);
  showItemControls(true);
  Select_menuitem(kGunPage);
}

void menu_manger::nextchar() {
  if (newguns.empty()) return;
  const int last = static_cast<int>(newguns.size()) - 1;
  show(newguns, Index, false);
  // With five items, 2 goes to 3 and 4 wraps to 0. An Index outside the list also restarts at 0.
  Index = Index >= last || Index < 0 ? 0 : Index + 1;
  show(newguns, Index, true);
  if (Text* t = GunPrice.get(); t && static_cast<std::size_t>(Index) < Score.size())
    t->setInt(Score[static_cast<std::size_t>(Index)]);
  Gunbuy();
}

void menu_manger::prevchar() {
  if (newguns.empty()) return;
  const int last = static_cast<int>(newguns.size()) - 1;
  show(newguns, Index, false);
  // With five items, 3 goes to 2 and 0 wraps to 4. An Index past the end also lands on the last
  // item.
  Index = Index <= 0 || Index > last ? last : Index - 1;
  show(newguns, Index, true);
  if (Text* t = GunPrice.get(); t && static_cast<std::size_t>(Index) < Score.size())
    t->setInt(Score[static_cast<std::size_t>(Index)]);
  Gunbuy();
}

void menu_manger::Gunbuy() {
  playStatus(world(), "Gun2_Animation");
  if (Text* t = GunPrice.get()) t->setEnabled(true);
  if (!validItem(Index)) return;
  const PrefStore* s = store();
  const bool sniper = progress::get(s, keys::episode) == kSniperEpisode;
  const auto& names = sniper ? kSniperNames : kCommandoNames;
  setName(gunsname, names[static_cast<std::size_t>(Index)]);
  // Unlike mode3, any stored value other than 1 shows Buy.
  showItemControls(ownedValue(s, Index) == 1);
}

void menu_manger::BuyButton() {
  PrefStore* s = store();
  // An owned item, or one without a price, is not for sale: its coins would buy nothing.
  if (!validItem(Index) || ownedValue(s, Index) == 1 ||
      static_cast<std::size_t>(Index) >= Score.size())
    return;
  const int D = progress::get(s, keys::Dollars);
  // A price of 500 with 500 coins opens the coin page; with 501 the purchase goes through and
  // leaves 1.
  const int P = Score[static_cast<std::size_t>(Index)];
  // Strictly more coins than the price.
  if (D <= P) {
    Select_menuitem(kCoinPage);
    return;
  }
  // The price is widened to 64 bits before the sign change, so negating it cannot overflow.
  const int left = progress::add(s, keys::Dollars, -std::int64_t{P});
  if (Text* t = CashCountTop.get()) t->setInt(left);
  showItemControls(true);
  // Item 0 counts as owned and has already returned above, so Index is 1 to 4 here and
  // unlockguns() accepts it.
  unlockguns();
}

void menu_manger::unlockguns() {
  // Item 0 has no ownership key; item 3 writes gunOwned[2].
  if (Index < 1 || Index >= kItems) return;
  showItemControls(true);
  progress::set(store(), *keys::gunOwned[static_cast<std::size_t>(Index - 1)], 1);
}

void menu_manger::LevelSelection_Button() {
  PrefStore* s = store();
  if (validItem(Index)) progress::set(s, keys::Gun_UnLock, Index);
  // The episode page has no case in Select_menuitem that hides the panel, so it is hidden here.
  show(Shop_Gun_Panel, false);
  // The sniper lineup skips the episode choice and goes straight to page 8, whose case stores
  // episode 3 again.
  Select_menuitem(progress::get(s, keys::episode) == kSniperEpisode ? kEpisode3List : kEpisodePage);
}

void menu_manger::gunGrid(int item) {
  progress::set(store(), keys::Gun_UnLock, item);
  // Every highlight is written, so the earlier choice loses its mark. Index is left alone: the
  // grid and the carousel keep separate positions.
  for (int k = 0; k < static_cast<int>(selectimg.size()); ++k) show(selectimg, k, k == item);
  Select_menuitem(kEpisodePage);
}

void menu_manger::bacl_to_menu() {
  show(Menu, kEpisodePage, false);
  show(Shop_Gun_Panel, true);
}

void menu_manger::Unlock_Button() {
  if (Image* i = Main_Menu.get()) i->setEnabled(false);
  show(Shop_Gun_Panel, true);
  for (const Ref<GameObject>& p : PLayButton) show(p, false);
}

// Reverses Unlock_Button and also enables each play button's animator and button, so they respond
// even if something had disabled them.
void menu_manger::Select_Button() {
  if (Image* i = Main_Menu.get()) i->setEnabled(true);
  show(Shop_Gun_Panel, false);
  for (const Ref<GameObject>& r : PLayButton) {
    GameObject* p = r.get();
    if (!p) continue;
    p->setActive(true);
    if (Animator* a = p->getComponent<Animator>()) a->setEnabled(true);
    if (Button* b = p->getComponent<Button>()) b->interactable = true;
  }
}

void menu_manger::ArrowButton() {
  Text* price = GunPrice.get();
  // With _check false, a press shows Guns 1 with its price and Buy; the next press returns to Guns
  // 0 with Select.
  if (_check) {
    _check = false;
    show(Guns, 0, true);
    show(Guns, 1, false);
    playStatus(world(), "Gun1_Animation");
    if (price) price->setEnabled(false);
    showItemControls(true);
  } else {
    _check = true;
    show(Guns, 0, false);
    show(Guns, 1, true);
    playStatus(world(), "Gun2_Animation");
    if (price) price->setEnabled(true);
    showItemControls(false);
  }
}

// Stops at the first missing piece and returns false without undoing earlier steps. With a single
// panel, for example, that panel closes but no play button is enabled.
bool menu_manger::closeShopPanels() {
  GameObject* first = entry(ShopPanel, 0);
  if (!first) return false;
  first->setActive(false);
  GameObject* second = entry(ShopPanel, 1);
  if (!second) return false;
  second->setActive(false);
  for (const Ref<GameObject>& r : PLayButton) {
    GameObject* p = r.get();
    Animator* a = p ? p->getComponent<Animator>() : nullptr;
    Button* b = p ? p->getComponent<Button>() : nullptr;
    if (!a) return false;
    a->setEnabled(true);
    if (!b) return false;
    b->interactable = true;
  }
  return true;
}

void menu_manger::ShopOFF_Button() {
  if (!closeShopPanels()) world().log().write(kShopOffFailed);
}

}  // namespace sl
