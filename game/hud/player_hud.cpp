/*
 * Feeds the HUD from two sides: hooks connected in start report damage, hits, kills and death as
 * they happen, while update polls the player for weapon, ammunition, health and hit time. Hits,
 * kills and damage only set deadlines in game time, and update keeps each marker object on while
 * the current time is below its deadline; -1 means off. One shot can reach the markers by several
 * routes, so each marker remembers the frame it last counted, and a kill cancels the pending hit
 * marker.
 */
#include "hud/player_hud.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_hooks.h"
#include "progress/scene_refs.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_hooks.h"

namespace sl {

namespace {

/// Flat directions closer than this give no bearing (an attacker standing on the player).
constexpr float kMinBearingDistance = 0.05f;

// The deadline is exclusive: at now == until the object goes off. setActive is called only when
// the state has to change.
void showFor(const Ref<GameObject>& o, double until, double now) {
  if (GameObject* g = o.get(); g && g->activeSelf() != (now < until)) g->setActive(now < until);
}

}  // namespace

void PlayerHud::start() {
  if (!player) {
    std::vector<GameObject*> found;
    world().findAllWithTag("Player", found);
    // A tagged object need not carry a PlayerCharacter; the first one that does is taken.
    for (GameObject* g : found)
      if (auto* p = g->getComponent<PlayerCharacter>()) {
        player = p;
        break;
      }
  }
  refs::show(hitMarker, false);
  refs::show(killMarker, false);
  refs::show(damageDirection, false);
  if (Image* f = damageFlash.get()) f->gameObject().setActive(false);
  if (PlayerHooks* hooks = world().service<PlayerHooks>()) {
    hooks->playerDamaged.connect(*this, [this](PlayerCharacter& p, float) {
      if (&p == player.get()) showDamage(p);
    });
    hooks->dieImage.connect(*this, [this](PlayerCharacter& p) {
      if (&p != player.get()) return;
      if (Text* t = deathCaption.get()) t->setText(deathText);
    });
    hooks->soldierDied.connect(*this, [this](SimpleSoldier&) { markKill(); });
    // Mission hooks may take over the damage to enemy hit boxes; a hit is a hit either way.
    hooks->weaponImpact.connect(*this, [this](HandWeapon& w, const RaycastHit&, EnemyHitBox* box) {
      if (box && player && player->weapon.get() == &w) markHit();
      return false;
    });
  }
  if (SoldierHooks* sh = SoldierHooks::of(world()))
    sh->onDeathCheck.connect(*this, [this](SoldierHealth& h) {
      // Later damage to the dead runs the check again; only the first is a kill.
      if (h.deathChecks == 1) markKill();
    });
  // Takes the present hit time as the baseline, so that the first update does not show an older
  // hit as a new one.
  if (PlayerCharacter* p = player.get()) lastHitTime_ = p->hitTime;
}

void PlayerHud::markHit() {
  // One shot may be reported by more than one hook point in its frame: one marker.
  if (time().frameCount == hitFrame_) return;
  hitFrame_ = time().frameCount;
  ++hits;
  hitUntil_ = time().time + hitMarkerSeconds;
}

void PlayerHud::markKill() {
  // A death reported by two hooks in one frame counts once. The count is of markers, so two deaths
  // in the same frame also raise it by one.
  if (time().frameCount == killFrame_) return;
  killFrame_ = time().frameCount;
  ++kills;
  killUntil_ = time().time + killMarkerSeconds;
  // The kill marker replaces the hit marker of the same shot.
  hitUntil_ = -1;
}

void PlayerHud::showWeapon(HandWeapon* w) {
  // Tells "label never written" from "no weapon in hand"; shownWeapon_ is empty in both cases, so
  // update needs this flag to write the label the first time.
  weaponShown_ = true;
  shownWeapon_ = w;
  Text* t = weaponText.get();
  if (!t) return;
  if (!w) {
    t->setText("");
    return;
  }
  t->setText(w->gameObject().name());
  // std::toupper is defined only for unsigned char values and EOF, hence the cast before the call.
  for (char& c : t->text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void PlayerHud::showAmmo(const HandWeapon* w) {
  // Bare hands carry nothing worth counting.
  const bool counted = w && w->weaponNumber != 0;
  // -1 leaves a number out, while 0 is still printed: 7 in the magazine and 30 in reserve read "7
  // / 30", and a weapon without a magazine reads "30".
  const int magazine = counted && !w->nonReloadWeapon ? w->bulletsLeft : -1;
  const int reserve = counted ? w->ammo : -1;
  // This runs every update, so the text is rebuilt only when one of the numbers has changed.
  if (magazine == shownMagazine && reserve == shownReserve) return;
  shownMagazine = magazine;
  shownReserve = reserve;
  Text* t = ammoText.get();
  if (!t) return;
  // A non-negative 32-bit int has at most 10 digits, so the longest text is 10 + 3 + 10 = 23
  // characters.
  char buf[32];
  char* end = buf;
  if (magazine >= 0) {
    end = std::to_chars(end, buf + 12, magazine).ptr;
    *end++ = ' ';
    *end++ = '/';
    *end++ = ' ';
  }
  if (reserve >= 0) end = std::to_chars(end, buf + sizeof buf, reserve).ptr;
  t->setText(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

void PlayerHud::showDamage(PlayerCharacter& p) {
  // Only a source recorded for this very damage names the attacker.
  if (!(p.damageSourceTime >= 0) || p.damageSourceTime != p.damageTime) return;
  // The source is kept as a point, so the arrow goes on pointing at where the damage came from
  // while update turns it with the view.
  attacker_ = p.damageSource;
  directionUntil_ = time().time + directionSeconds;
  aimArrow(p);
}

void PlayerHud::aimArrow(const PlayerCharacter& p) {
  GameObject* arrow = damageDirection.get();
  if (!arrow) return;
  const GameObject* view = world().mainCamera();
  // Without a main camera the bearing is measured from the player's own facing.
  if (!view) view = &p.gameObject();
  Vec3 to = attacker_ - p.gameObject().position();
  to.y = 0;
  Vec3 ahead = view->forward();
  ahead.y = 0;
  // With the source on top of the player, or the view straight up or down, no flat direction
  // remains to normalise; clearing the deadline lets update hide the arrow.
  if (to.length() < kMinBearingDistance || ahead.length() < 1e-4f) {
    directionUntil_ = -1;
    return;
  }
  ahead = ahead.normalized();
  // This is ahead turned 90 degrees clockwise seen from above: ahead (0, 0, 1) gives right (1, 0,
  // 0). A source 3 units along x then yields atan2(3, 0), a bearing of 90. Only the ratio counts,
  // so the distance needs no normalising.
  const Vec3 right{ahead.z, 0, -ahead.x};
  damageBearing = std::atan2(Vec3::dot(to, right), Vec3::dot(to, ahead)) * kRadToDeg;
  // Interface rotations about z turn counter-clockwise on screen.
  arrow->setLocalRotation(Quat::angleAxis(-damageBearing, Vec3{0, 0, 1}));
}

void PlayerHud::update() {
  PlayerCharacter* p = player.get();
  if (!p) return;
  HandWeapon* w = p->weapon.get();
  if (!weaponShown_ || w != shownWeapon_.get()) showWeapon(w);
  showAmmo(w);
  if (Image* fill = healthFill.get()) {
    // A maximum of 0 or less is replaced by 1 to avoid dividing by zero; 50 of 200 points fill
    // 0.25 of the bar.
    const float max = p->maximumHitPoints > 0 ? p->maximumHitPoints : 1;
    fill->fillAmount = std::clamp(p->hitPoints / max, 0.0f, 1.0f);
  }
  // The framework's own hits (props, simple soldiers, enemy hit boxes it damaged itself).
  if (p->hitTime != lastHitTime_) {
    // Recorded even when the marker is suppressed below, so that the same hit does not appear
    // late, once the kill marker has gone.
    lastHitTime_ = p->hitTime;
    // The hit time of a killing shot may be noticed here after the hook has marked the kill; while
    // that marker is up, no hit marker is added.
    if (time().time >= killUntil_) markHit();
  }
  const double now = time().time;
  showFor(hitMarker, hitUntil_, now);
  showFor(killMarker, killUntil_, now);
  // Aiming comes before showFor because it may cancel the deadline, and the arrow is then hidden
  // in the same frame.
  if (now < directionUntil_) aimArrow(*p);
  showFor(damageDirection, directionUntil_, now);
  if (Image* f = damageFlash.get()) {
    const bool on = p->painFlash > 0;
    if (f->gameObject().activeSelf() != on) f->gameObject().setActive(on);
    // A pain flash of 0.5 with the default flashAlpha of 0.45 gives an opacity of 0.225; values
    // above 1 are clamped first, so flashAlpha is the ceiling.
    f->color.a = std::clamp(p->painFlash, 0.0f, 1.0f) * flashAlpha;
  }
}

void PlayerHud::describe(TypeBuilder<PlayerHud>& t) {
  t.field("player", &PlayerHud::player)
      .field("ammoText", &PlayerHud::ammoText)
      .field("weaponText", &PlayerHud::weaponText)
      .field("healthFill", &PlayerHud::healthFill)
      .field("hitMarker", &PlayerHud::hitMarker)
      .field("killMarker", &PlayerHud::killMarker)
      .field("damageFlash", &PlayerHud::damageFlash)
      .field("damageDirection", &PlayerHud::damageDirection)
      .field("deathCaption", &PlayerHud::deathCaption)
      .field("deathText", &PlayerHud::deathText)
      .field("hitMarkerSeconds", &PlayerHud::hitMarkerSeconds)
      .field("killMarkerSeconds", &PlayerHud::killMarkerSeconds)
      .field("directionSeconds", &PlayerHud::directionSeconds)
      .field("flashAlpha", &PlayerHud::flashAlpha)
      .state("shownMagazine", &PlayerHud::shownMagazine)
      .state("shownReserve", &PlayerHud::shownReserve)
      .state("hits", &PlayerHud::hits)
      .state("kills", &PlayerHud::kills)
      .state("damageBearing", &PlayerHud::damageBearing)
      .op("markHit", &PlayerHud::markHit)
      .op("markKill", &PlayerHud::markKill);
}

}  // namespace sl
