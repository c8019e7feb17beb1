/*
 * Heals the player by contact or by use, with both ways meeting in take. At start the player is
 * found through the main camera and remembered; contact heals that remembered player, while the
 * use action first replaces it with the user. Each activation also starts a wait that destroys the
 * pickup if it is still there at the end.
 */
#include "level/health_pickup.h"

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/player_character.h"
#include "player/point_sound.h"
#include "player/pool_root.h"
#include "progress/shared_statics.h"

namespace sl {

namespace {
constexpr double kExpiry = 15;
}  // namespace

void HealthPickup::start() {
  GameObject* cam = world().mainCamera();
  FirstPersonCamera* controller = cam ? cam->getComponent<FirstPersonCamera>() : nullptr;
  GameObject* player = controller ? controller->playerObj.get() : nullptr;
  FPSPlayerComponent = player ? player->getComponent<PlayerCharacter>() : nullptr;
  // The pickup never blocks the player's way.
  if (!player) return;
  CharacterMotor* motor = player->getComponent<CharacterMotor>();
  // The motor's own capsule comes first; the player's CapsuleCollider serves when there is no
  // motor or the motor holds none.
  Collider* capsule =
      motor && motor->capsule ? motor->capsule.get() : player->getComponent<CapsuleCollider>();
  Collider* own = gameObject().getComponent<Collider>();
  PhysicsWorld* physics = PhysicsWorld::of(world());
  if (physics && capsule && own) physics->ignoreCollision(*own, *capsule);
}

void HealthPickup::onEnable() {
  startSequence(destroy_usable(), "destroy_usable");
}

Sequence HealthPickup::destroy_usable() {
  co_await waitSeconds(kExpiry);
  world().destroy(gameObject());
}

// The tag only decides whether to heal. The one healed is the player in FPSPlayerComponent, not
// the object that touched the pickup.
void HealthPickup::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() == "Player") healpick();
}

void HealthPickup::healpick() {
  take(true);
}

void HealthPickup::PickUpItem(GameObject* user) {
  FPSPlayerComponent = user ? user->getComponent<PlayerCharacter>() : nullptr;
  take(false);
}

// Does nothing without a player. At full health it plays fullSound and leaves the pickup in place,
// so it can still be taken later; only a heal with removeOnUse set removes it.
void HealthPickup::take(bool raiseBar) {
  PlayerCharacter* p = FPSPlayerComponent.get();
  if (!p) return;
  if (p->hitPoints < p->maximumHitPoints) {
    p->heal(healthToAdd, false);
    // The bar runs from 0 to 1, so points are divided by 100: a heal of 25 turns 0.5 into 0.75,
    // and 0.9 stops at 1.
    if (raiseBar)
      if (Image* bar = MissionStatics::player_health_bar.get())
        bar->fillAmount = std::clamp(bar->fillAmount + healthToAdd / 100, 0.0f, 1.0f);
    play(pickupSound);
    if (removeOnUse) {
      // Has to come before destroy, while the pickup still exists to be searched.
      FreePooledObjects();
      world().destroy(gameObject());
    }
  } else {
    play(fullSound);
  }
}

void HealthPickup::play(const std::string& clip) {
  if (clip.empty()) return;
  SoundSettings s;
  s.volume = 0.75f;
  s.spatialBlend = 1;
  s.pitch = 1;
  s.minDistance = 1;
  s.maxDistance = 500;
  PointSound::play(world(), clip, gameObject().position(), s);
}

void HealthPickup::FreePooledObjects() {
  PoolRoot::reclaimFrom(world(), gameObject());
}

void HealthPickup::describe(TypeBuilder<HealthPickup>& t) {
  t.field("healthToAdd", &HealthPickup::healthToAdd)
      .field("removeOnUse", &HealthPickup::removeOnUse)
      .clip("pickupSound", &HealthPickup::pickupSound)
      .clip("fullSound", &HealthPickup::fullSound)
      .field("healthPickupReticle", &HealthPickup::healthPickupReticle)
      .state("FPSPlayerComponent", &HealthPickup::FPSPlayerComponent)
      .op("healpick", &HealthPickup::healpick)
      .op("PickUpItem", &HealthPickup::PickUpItem)
      .op("FreePooledObjects", &HealthPickup::FreePooledObjects)
      .op("destroy_usable", &HealthPickup::destroy_usable);
}

}  // namespace sl
