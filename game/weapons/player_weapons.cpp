// The roster's set-up, counts, loadout and gun-change control; its registration and the link
// the framework reaches it through.

#include "weapons/player_weapons.h"

#include <string>

#include "engine/presentation.h"
#include "engine/registry_codecs.h"
#include "engine/world.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "player/player_hooks.h"
#include "player/weapon_aim.h"
#include "progress/saved_keys.h"
#include "store/pref_store.h"

namespace sl {

namespace {
// Shop items 0 to 4 to slots; item 0 is the free default gun in slot 7.
constexpr int kEpisode12Slots[5] = {7, 3, 5, 6, 4};
// Differs from the table above only at item 2, which is slot 2 here and slot 5 there. That is why
// purchaseguns3 looks up the episode while the other fill routines name their table outright.
constexpr int kEpisode3Slots[5] = {7, 3, 2, 6, 4};
// The slot the loadout switches away from when it runs: the free default gun.
constexpr int kDefaultGunSlot = 7;
// Wait between start and the loadout. By the time it has passed, start has already asked for the
// first weapon, and fillLoadout compares currentWeapon with the default gun's slot.
constexpr double kLoadoutDelay = 1;
}  // namespace

void PlayerWeapons::awake() {
  // A copy (every prefab instance is one) starts with its original's link: speak for this one.
  link_ = Link(*this);
  // Attached before anything starts, so the framework's number keys leave weapons to us.
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    hooks->roster.provide(*this, [this] { return &link_; });
  // The mission controller hands out every weapon at its start, which may come before ours.
  collectWeapons();
}

// Walks the whole object tree below the roster with an explicit stack. It finds weapons by
// component and not by slot, so the list can also hold a weapon that stands in no slot of
// weaponOrder. Clearing first lets awake and resolveReferences both call it without doubling
// entries.
void PlayerWeapons::collectWeapons() {
  allWeapons_.clear();
  std::vector<GameObject*> stack{&gameObject()};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (auto* w = g->getComponent<HandWeapon>()) allWeapons_.push_back(w);
    // The last child pushed is visited first, so the order of allWeapons_ says nothing about
    // slots; use weaponAt for those.
    for (GameObject* ch : g->children()) stack.push_back(ch);
  }
}

// Follows a chain: main camera, its FirstPersonCamera, that camera's playerObj, then the player's
// components. A break at any link leaves player_ null. Call it once per roster, because each run
// with a player adds another AudioSource to it.
void PlayerWeapons::resolveReferences() {
  mainCamera_ = world().mainCamera();
  cameraController_ = mainCamera_ ? mainCamera_->getComponent<FirstPersonCamera>() : nullptr;
  player_ = cameraController_ ? cameraController_->playerObj.get() : nullptr;
  if (GameObject* p = player_.get()) {
    input_ = p->getComponent<PlayerControls>();
    motor_ = p->getComponent<CharacterMotor>();
    character_ = p->getComponent<PlayerCharacter>();
    aim_ = p->getComponent<WeaponAim>();
    // The switch sound is not positional and does not play by itself.
    switchSound_ = &p->addComponent<AudioSource>();
  } else {
    // A missing player is reported but does not stop the set-up: slots, counts and loadout still
    // work. Code that uses the player references has to test them, as DropWeapon does before it
    // throws a copy.
    reportSetupProblem("",
                       "no player found; the main camera needs a FirstPersonCamera whose "
                       "playerObj is the player");
  }
  // Taken without asking whether the weapon is owned; start makes that check when it selects. An
  // out-of-range firstWeapon gives null.
  weaponInHand = weaponAt(firstWeapon);
  selectedGrenade = nullptr;
  if (!grenadeOrder.empty() && grenadeOrder[0])
    selectedGrenade = grenadeOrder[0]->getComponent<HandWeapon>();
  collectWeapons();
  // Keeps the second AudioSource on this object, counted in component order, so reordering those
  // components changes which one DropWeapon stops. With fewer than two, weaponSound_ stays null.
  int sources = 0;
  for (auto& c : gameObject().components())
    if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && ++sources == 2) weaponSound_ = a;
}

void PlayerWeapons::start() {
  resolveReferences();
  // Numbering has to come before grenadeWeapon is read below, since that value is the selected
  // grenade's weaponNumber. A weapon standing in two slots ends up with the higher number.
  for (int i = 0; i < slotCount(); ++i)
    if (HandWeapon* w = weaponAt(i)) w->weaponNumber = i;
  currentGrenade = 0;
  if (HandWeapon* g = selectedGrenade.get()) grenadeWeapon = g->weaponNumber;
  const HandWeapon* first = weaponAt(firstWeapon);
  // Falls back to slot 0, empty hands, when the first weapon is missing or not owned.
  select(first && first->haveWeapon ? firstWeapon : 0);
  // Must precede the count: clearing addsToTotal is what keeps the sidearm out of totalWeapons.
  // Owning slots 1, 3 and 7 with backupWeapon 1 gives a total of 2, provided the other two count.
  if (HandWeapon* b = weaponAt(backupWeapon)) {
    b->droppable = false;
    b->addsToTotal = false;
  }
  UpdateTotalWeapons();
  // A light set in the scene wins. Otherwise the first active directional light found is taken,
  // and with none the reference stays empty.
  if (!sunLightObj) {
    std::vector<Light*> lights;
    world().findObjectsOfType(lights);
    for (Light* l : lights)
      if (l->kind == "directional" && l->gameObject().activeInHierarchy()) {
        sunLightObj = &l->gameObject();
        break;
      }
  }
  // Any value other than 1, 2 or 3 schedules no loadout, so gunsvalue keeps what the scene gave
  // it.
  const int chosen = progress::get(world().service<PrefStore>(), keys::episode);
  if (chosen == 3)
    invoke(&PlayerWeapons::kroselect, kLoadoutDelay);
  else if (chosen == 1 || chosen == 2)
    invoke(&PlayerWeapons::krselect, kLoadoutDelay);
  world().log().write("Kon sa episode hn" + std::to_string(chosen));
}

// Gives null for a slot out of range, an empty slot and an object without a HandWeapon alike, so
// callers can pass an unchecked number and test only the result.
HandWeapon* PlayerWeapons::weaponAt(int slot) const {
  if (slot < 0 || slot >= slotCount()) return nullptr;
  GameObject* o = weaponOrder[static_cast<std::size_t>(slot)].get();
  return o ? o->getComponent<HandWeapon>() : nullptr;
}

// The sequence's first step runs before this returns, so a caller must finish setting its own
// fields first, as slect_gun does.
void PlayerWeapons::select(int index, bool isOffhandThrow, bool endOffhandThrow) {
  startSequence(SelectWeapon(index, isOffhandThrow, endOffhandThrow), "SelectWeapon");
}

// Leaves totalWeapons alone; a caller that needs the count up to date runs UpdateTotalWeapons
// afterwards.
void PlayerWeapons::GiveAllWeaponsAndAmmo() {
  for (auto& r : allWeapons_)
    if (HandWeapon* w = r.get()) {
      w->haveWeapon = true;
      w->ammo = w->maxAmmo;
    }
}

// Counts afresh from zero, so it can be called at any time and must follow each change of
// haveWeapon that the total should show. Slot 0 is skipped as empty hands.
void PlayerWeapons::UpdateTotalWeapons() {
  totalWeapons = 0;
  for (int i = 1; i < slotCount(); ++i)
    if (const HandWeapon* w = weaponAt(i); w && w->haveWeapon && w->addsToTotal) ++totalWeapons;
}

// ------------------------------------------------------------------ loadout

void PlayerWeapons::krselect() {
  // The index is the saved shop item, not the digit in the name: kroyr2 serves item 3 and
  // purchaseguns3 serves item 2.
  static constexpr void (PlayerWeapons::*kRoutines[5])() = {
      &PlayerWeapons::kroye, &PlayerWeapons::kroye1, &PlayerWeapons::purchaseguns3,
      &PlayerWeapons::kroyr2, &PlayerWeapons::kroyr3};
  loadout(kRoutines);
}

void PlayerWeapons::kroselect() {
  // Here the names run one ahead of the item: purchaseguns2 serves item 1.
  static constexpr void (PlayerWeapons::*kRoutines[5])() = {
      &PlayerWeapons::purchaseguns, &PlayerWeapons::purchaseguns2, &PlayerWeapons::purchaseguns3,
      &PlayerWeapons::purchaseguns4, &PlayerWeapons::purchaseguns5};
  loadout(kRoutines);
}

void PlayerWeapons::loadout(void (PlayerWeapons::*const (&routines)[5])()) {
  // A saved choice outside 0 to 4 runs no routine and leaves gunsvalue and gunindex untouched; the
  // log line is still written.
  const int k = progress::get(world().service<PrefStore>(), keys::Gun_UnLock);
  if (k >= 0 && k <= 4) (this->*routines[k])();
  world().log().write("guns lala" + std::to_string(currentWeapon));
}

void PlayerWeapons::kroye() {
  fillLoadout(0, kEpisode12Slots);
}
void PlayerWeapons::kroye1() {
  fillLoadout(1, kEpisode12Slots);
}
void PlayerWeapons::kroyr2() {
  fillLoadout(3, kEpisode12Slots);
}
void PlayerWeapons::kroyr3() {
  fillLoadout(4, kEpisode12Slots);
}
void PlayerWeapons::purchaseguns() {
  fillLoadout(0, kEpisode3Slots);
}
void PlayerWeapons::purchaseguns2() {
  fillLoadout(1, kEpisode3Slots);
}
void PlayerWeapons::purchaseguns4() {
  fillLoadout(3, kEpisode3Slots);
}
void PlayerWeapons::purchaseguns5() {
  fillLoadout(4, kEpisode3Slots);
}
// Shop item 2 of both shops: the episode being played says which slot that is.
void PlayerWeapons::purchaseguns3() {
  // Any episode other than 3 uses the first table, including when this is called by name with no
  // episode chosen.
  const bool episode3 = progress::get(world().service<PrefStore>(), keys::episode) == 3;
  fillLoadout(2, episode3 ? kEpisode3Slots : kEpisode12Slots);
}

// Writes the chosen gun first, then the other bought guns in item order, then the default gun.
// With k = 2, the episode 3 table and items 1 and 4 bought, the list begins 2, 3, 4, 7.
void PlayerWeapons::fillLoadout(int k, const int (&itemSlots)[5]) {
  const int chosen = itemSlots[k];
  // A player already holding something other than the default gun keeps it; only the list is
  // rebuilt.
  if (currentWeapon == kDefaultGunSlot) select(chosen);
  const PrefStore* store = world().service<PrefStore>();
  std::size_t n = 0;
  auto put = [&](int slot) {
    // The list keeps the length set in the scene. At most five entries are written, and a shorter
    // list loses the last ones, starting with the default gun.
    if (n < gunsvalue.size()) gunsvalue[n++] = slot;
  };
  put(chosen);
  // Item 0 is free and has no ownership key, so the keys start at item 1 and are indexed by item -
  // 1. Skipping k avoids listing the chosen gun twice.
  for (int item = 1; item <= 4; ++item)
    if (item != k && progress::get(store, *keys::gunOwned[static_cast<std::size_t>(item - 1)]) == 1)
      put(itemSlots[item]);
  if (chosen != kDefaultGunSlot) put(kDefaultGunSlot);
  gunindex = 0;
}

// Steps to the next entry and wraps to position 0 at the end of the list or at a 0 entry. With 2,
// 3, 7, 0 and slot 7 in hand at position 2, the next entry is 0, so the press returns to slot 2.
void PlayerWeapons::slect_gun() {
  if (sprintSwitching) return;
  const int size = static_cast<int>(gunsvalue.size());
  const int p = gunindex;
  // A scene without a loadout list, a position out of it, or an entry naming a slot with no
  // weapon abandons the press; the roster stays usable.
  auto abandon = [&] { world().log().write("Eception Handling is being done."); };
  if (p < 0 || p >= size) return abandon();
  const int entry = gunsvalue[static_cast<std::size_t>(p)];
  int q = -1;
  if (currentWeapon == entry)
    q = p + 1 < size && gunsvalue[static_cast<std::size_t>(p + 1)] != 0 ? p + 1 : 0;
  else if (entry == 0)
    q = 0;
  // The hand holds something other than the list's current entry, such as a weapon selected by
  // another route, so the press is ignored.
  if (q < 0) return;
  const int target = gunsvalue[static_cast<std::size_t>(q)];
  // Checked before any field changes, so an abandoned press leaves position and slot as they were.
  if (!weaponAt(target)) return abandon();
  gunindex = q;
  // Set ahead of select, whose first step already runs inside the call.
  currentWeapon = target;
  select(target);
}

// ------------------------------------------------------------------ the framework's link

void PlayerWeapons::Link::selectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  w_->select(index, isOffhandThrow, endOffhandThrow);
}
void PlayerWeapons::Link::dropWeapon(int weapon) {
  w_->DropWeapon(weapon);
}
void PlayerWeapons::Link::updateTotalWeapons() {
  w_->UpdateTotalWeapons();
}
int PlayerWeapons::Link::currentWeaponSlot() const {
  return w_->currentWeapon;
}
int PlayerWeapons::Link::totalWeaponCount() const {
  return w_->totalWeapons;
}
int PlayerWeapons::Link::maxWeaponCount() const {
  return w_->maxWeapons;
}
int PlayerWeapons::Link::slotCount() const {
  return w_->slotCount();
}
// Shares weaponAt's rule: a bad or empty slot gives null.
HandWeapon* PlayerWeapons::Link::weaponInSlot(int slot) const {
  return w_->weaponAt(slot);
}
bool PlayerWeapons::Link::offhandThrowActive() const {
  return w_->offhandThrowActive;
}
// Only raises a flag; no switch starts inside this call.
void PlayerWeapons::Link::grenadeThrown() {
  w_->grenadeThrownState = true;
}
void PlayerWeapons::Link::sprintSwitched() {
  w_->sprintSwitchTime = static_cast<float>(w_->time().time);
}
void PlayerWeapons::Link::actionsCancelled() {
  w_->cameraToggleState = true;
}

// ------------------------------------------------------------------ registration

void PlayerWeapons::describe(TypeBuilder<PlayerWeapons>& t) {
  // These strings are the names the members are reached by from outside the class, odd spellings
  // included. Renaming a member is harmless, but changing its string breaks whatever refers to it
  // by name.
  t.field("weaponOrder", &PlayerWeapons::weaponOrder)
      .field("grenadeOrder", &PlayerWeapons::grenadeOrder)
      .field("firstWeapon", &PlayerWeapons::firstWeapon)
      .field("backupWeapon", &PlayerWeapons::backupWeapon)
      .field("maxWeapons", &PlayerWeapons::maxWeapons)
      .field("gunsvalue", &PlayerWeapons::gunsvalue)
      .field("gunindex", &PlayerWeapons::gunindex)
      .clip("changesnd", &PlayerWeapons::changesnd)
      .field("sunLightObj", &PlayerWeapons::sunLightObj)
      .field("shadeColor", &PlayerWeapons::shadeColor)
      .field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor)
      .field("shellParentTime", &PlayerWeapons::shellParentTime)
      .field("shellDzParentTime", &PlayerWeapons::shellDzParentTime)
      .field("shellBtParentTime", &PlayerWeapons::shellBtParentTime)
      .state("currentWeapon", &PlayerWeapons::currentWeapon)
      .state("currentGrenade", &PlayerWeapons::currentGrenade)
      .state("grenadeWeapon", &PlayerWeapons::grenadeWeapon)
      .state("totalWeapons", &PlayerWeapons::totalWeapons)
      .state("prevWepToGrenIndex", &PlayerWeapons::prevWepToGrenIndex)
      .state("switchTime", &PlayerWeapons::switchTime)
      .state("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime)
      .state("switching", &PlayerWeapons::switching)
      .state("sprintSwitching", &PlayerWeapons::sprintSwitching)
      .state("displayingGrenade", &PlayerWeapons::displayingGrenade)
      .state("grenDisplayTime", &PlayerWeapons::grenDisplayTime)
      .state("pullGrenadeState", &PlayerWeapons::pullGrenadeState)
      .state("grenadeThrownState", &PlayerWeapons::grenadeThrownState)
      .state("offhandThrowActive", &PlayerWeapons::offhandThrowActive)
      .state("dropWeapon", &PlayerWeapons::dropWeapon)
      .state("deadDropped", &PlayerWeapons::deadDropped)
      .state("cameraToggleState", &PlayerWeapons::cameraToggleState)
      .state("audioPaused", &PlayerWeapons::audioPaused)
      .state("weaponInHand", &PlayerWeapons::weaponInHand)
      .state("selectedGrenade", &PlayerWeapons::selectedGrenade)
      .state("cameraAnimator", &PlayerWeapons::cameraAnimator)
      .state("lowerAnimator", &PlayerWeapons::lowerAnimator)
      .state("raiseAnimator", &PlayerWeapons::raiseAnimator)
      .op("GiveAllWeaponsAndAmmo", &PlayerWeapons::GiveAllWeaponsAndAmmo)
      .op("UpdateTotalWeapons", &PlayerWeapons::UpdateTotalWeapons)
      .op("slect_gun", &PlayerWeapons::slect_gun)
      .op("krselect", &PlayerWeapons::krselect)
      .op("kroselect", &PlayerWeapons::kroselect)
      .op("kroye", &PlayerWeapons::kroye)
      .op("kroye1", &PlayerWeapons::kroye1)
      .op("purchaseguns3", &PlayerWeapons::purchaseguns3)
      .op("kroyr2", &PlayerWeapons::kroyr2)
      .op("kroyr3", &PlayerWeapons::kroyr3)
      .op("purchaseguns", &PlayerWeapons::purchaseguns)
      .op("purchaseguns2", &PlayerWeapons::purchaseguns2)
      .op("purchaseguns4", &PlayerWeapons::purchaseguns4)
      .op("purchaseguns5", &PlayerWeapons::purchaseguns5)
      // One argument only from scene bindings and the console: both off-hand flags false.
      .op("SelectWeapon",
          [](PlayerWeapons& w, int index) { return w.SelectWeapon(index, false, false); })
      .op("DropWeapon", &PlayerWeapons::DropWeapon)
      .op("DisplayGrenadeSwitch", &PlayerWeapons::DisplayGrenadeSwitch);
}

}  // namespace sl
