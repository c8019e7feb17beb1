#pragma once
/// The player's HUD in play: ammunition in the magazine and in reserve, the weapon's name, the
/// health bar (where no mission controller moves it), hit and kill markers at the crosshair, a
/// red flash on damage with an arrow toward the attacker, and the death caption. Every element
/// is a scene object named in the scene file; a missing one is skipped.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class HandWeapon;
class Image;
class PlayerCharacter;
class Text;

class PlayerHud : public Component {
 public:
  /// The player whose weapon, health and damage the HUD shows (found by the tag "Player" when
  /// the scene names none).
  Ref<PlayerCharacter> player;
  /// "magazine / reserve"; only the reserve for weapons without a magazine.
  Ref<Text> ammoText;
  Ref<Text> weaponText;
  /// Moved from the player's hit points when set (missions leave it to their controller).
  Ref<Image> healthFill;
  Ref<GameObject> hitMarker;
  Ref<GameObject> killMarker;
  /// Full-screen red image; its opacity follows the player's pain flash.
  Ref<Image> damageFlash;
  /// Turned about the screen's centre so that its child arrow points toward the attacker.
  Ref<GameObject> damageDirection;
  /// Shown the death caption when the player dies (the fail panel's reason line).
  Ref<Text> deathCaption;
  std::string deathText = "YOU DIED";
  /// Seconds of game time the markers and the arrow stay up.
  float hitMarkerSeconds = 0.25f;
  float killMarkerSeconds = 0.7f;
  float directionSeconds = 1.2f;
  /// Opacity of the flash at its strongest.
  float flashAlpha = 0.45f;

  /// Run-time state: what the labels show and what the markers counted.
  int shownMagazine = -1;
  int shownReserve = -1;
  /// Markers shown so far (one per frame at most).
  int hits = 0;
  int kills = 0;
  /// Bearing of the last attacker from the view, degrees clockwise (0 ahead, 90 right).
  float damageBearing = 0;

  void start() override;
  void update() override;

  /// Shows the hit marker (a shot of the player's hit something that takes damage).
  void markHit();
  /// Shows the kill marker.
  void markKill();

  static void describe(TypeBuilder<PlayerHud>& t);

 private:
  void showWeapon(HandWeapon* w);
  void showAmmo(const HandWeapon* w);
  void showDamage(PlayerCharacter& p);
  void aimArrow(const PlayerCharacter& p);

  Ref<HandWeapon> shownWeapon_;
  bool weaponShown_ = false;
  float lastHitTime_ = -1;
  double hitUntil_ = -1;
  double killUntil_ = -1;
  double directionUntil_ = -1;
  Vec3 attacker_;
  int64_t hitFrame_ = -1;
  int64_t killFrame_ = -1;
};

}  // namespace sl
