#pragma once
/// The player's weapon roster: the ordered weapon slots, the slot in hand, the grenade type,
/// the carried count, and the game's loadout built from the gun chosen in the shop. Every
/// weapon change, whoever asks for it, runs through one switch sequence (SelectWeapon). The
/// framework's pickups and weapon update reach the roster through its WeaponRosterLink.
///
/// The code is split by feature: player_weapons.cpp (set-up, counts, loadout, gun change),
/// player_weapons_switch.cpp (the switch sequence), player_weapons_input.cpp (the per-frame
/// input loop and the late pass), player_weapons_drop.cpp (drops).

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/sequence.h"
#include "player/weapon_roster_link.h"

namespace sl {

class Animator;
class AudioSource;
class CharacterMotor;
class FirstPersonCamera;
class HandWeapon;
class PlayerCharacter;
class PlayerControls;
class WeaponAim;

class PlayerWeapons : public Component {
 public:
  // Configuration, set in the scene.
  /// The weapon slots: a weapon's index here is its weapon number. Slot 0 is empty hands.
  std::vector<Ref<GameObject>> weaponOrder;
  /// The grenade types in cycling order; each also stands in weaponOrder.
  std::vector<Ref<GameObject>> grenadeOrder;
  /// Slot put in the player's hands at scene start, when owned.
  int firstWeapon = 0;
  /// The sidearm: not droppable, not counted, the fallback after a drop.
  int backupWeapon = 1;
  /// Carry limit for weapon pickups.
  int maxWeapons = 10;
  /// The loadout list: slots in gun-change order, 0 for an empty entry.
  std::vector<int> gunsvalue;
  /// Position in gunsvalue of the entry in the player's hands.
  int gunindex = 0;
  /// The weapon-switch sound.
  std::string changesnd;
  /// The scene's directional light (found at start when empty).
  Ref<GameObject> sunLightObj;
  Color shadeColor{1, 1, 1, 1};
  Color waterMuzzleFlashColor{1, 1, 1, 1};
  float shellParentTime = 0.5f;
  float shellDzParentTime = 0.1f;
  float shellBtParentTime = 0.2f;

  // Run-time state.
  int currentWeapon = 0;
  int currentGrenade = 0;
  int grenadeWeapon = 0;
  int totalWeapons = 0;
  int prevWepToGrenIndex = 0;
  float switchTime = 0;
  float sprintSwitchTime = 0;
  bool switching = false;
  bool sprintSwitching = false;
  bool displayingGrenade = false;
  float grenDisplayTime = 0;
  bool pullGrenadeState = false;
  bool grenadeThrownState = false;
  bool offhandThrowActive = false;
  bool dropWeapon = false;
  bool deadDropped = false;
  bool cameraToggleState = false;
  bool audioPaused = false;
  /// The weapon in hand: replaced only by a switch's raise.
  Ref<HandWeapon> weaponInHand;
  /// The selected grenade type's weapon.
  Ref<HandWeapon> selectedGrenade;
  /// Animators a switch addresses: the main camera's, the weapon lowered, the weapon raised.
  Ref<Animator> cameraAnimator;
  Ref<Animator> lowerAnimator;
  Ref<Animator> raiseAnimator;

  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

  /// Every weapon of the roster owned and full.
  void GiveAllWeaponsAndAmmo();
  /// Recounts totalWeapons: owned slots from 1 on that count toward the limit.
  void UpdateTotalWeapons();
  /// The on-screen gun-change control: the next loadout entry.
  void slect_gun();
  /// The loadout of episodes 1 and 2, and of episode 3 (called by name after start).
  void krselect();
  void kroselect();
  /// The fill routines, one per shop choice.
  void kroye();
  void kroye1();
  void purchaseguns3();
  void kroyr2();
  void kroyr3();
  void purchaseguns();
  void purchaseguns2();
  void purchaseguns4();
  void purchaseguns5();
  /// The switch sequence; its first step runs inside the starting call.
  Sequence SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
  /// Starts SelectWeapon on the roster, as every caller does.
  void select(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
  /// Removes slot `weapon` from the roster, throws its drop object and picks what comes next.
  void DropWeapon(int weapon);
  /// Waits 1 second, then switches back from a shown grenade type.
  Sequence DisplayGrenadeSwitch();

  /// The weapon of `slot`, or null.
  HandWeapon* weaponAt(int slot) const;
  int slotCount() const { return static_cast<int>(weaponOrder.size()); }

  static void describe(TypeBuilder<PlayerWeapons>& t);

 private:
  /// What the framework's pickups and weapon update see of the roster.
  class Link : public WeaponRosterLink {
   public:
    explicit Link(PlayerWeapons& w) : w_(&w) {}
    void selectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) override;
    void dropWeapon(int weapon) override;
    void updateTotalWeapons() override;
    int currentWeaponSlot() const override;
    int totalWeaponCount() const override;
    int maxWeaponCount() const override;
    int slotCount() const override;
    HandWeapon* weaponInSlot(int slot) const override;
    bool offhandThrowActive() const override;
    void grenadeThrown() override;
    void sprintSwitched() override;
    void actionsCancelled() override;

   private:
    PlayerWeapons* w_;
  };

  void resolveReferences();
  void collectWeapons();
  /// Switches to shop item `k`'s slot when slot 7 is in hand and builds gunsvalue from it
  /// and the bought items; `itemSlots` maps shop items 0 to 4 to slots.
  void fillLoadout(int k, const int (&itemSlots)[5]);
  /// Runs the fill routine of the saved choice, then logs the weapon in hand.
  void loadout(void (PlayerWeapons::*const (&routines)[5])());
  void raise(int index, bool endOffhandThrow);
  Animator* animatorOf(int slot) const;
  bool candidate(int slot, bool skipBackup) const;
  int searchPrevious() const;
  int searchNext(bool skipBackup) const;
  void inputPass();
  void refreshWindows();
  void refreshSound();
  float throwForce() const;

  Link link_{*this};
  // Kept for the scene: the framework's parts around the roster.
  Ref<GameObject> mainCamera_;
  Ref<FirstPersonCamera> cameraController_;
  Ref<GameObject> player_;
  Ref<PlayerControls> input_;
  Ref<CharacterMotor> motor_;
  Ref<PlayerCharacter> character_;
  Ref<WeaponAim> aim_;
  std::vector<Ref<HandWeapon>> allWeapons_;
  Ref<AudioSource> weaponSound_;
  Ref<AudioSource> switchSound_;
};

}  // namespace sl
