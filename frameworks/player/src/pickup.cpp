/*
 * Common part of things the player can pick up. A trigger contact or the PickUpItem operation
 * leads to takeBy(), which asks the derived take() whether the item is accepted, then plays the
 * sound and removes the object if removeOnUse is set. It also offers derived pickups the roster
 * and a weapon lookup.
 */
#include "player/pickup.h"

#include "engine/world.h"
#include "physics/physics.h"
#include "player/character_motor.h"
#include "player/first_person_camera.h"
#include "player/hand_weapon.h"
#include "player/player_character.h"
#include "player/player_hooks.h"
#include "player/point_sound.h"
#include "player/pool_root.h"

namespace sl {

namespace {
const SoundSettings kPickupSound{0.75f, 1, 1, 1, 500};
}  // namespace

void Pickup::start() {
  playerTag_ = world().tagId("Player");
  FirstPersonCamera* fc = nullptr;
  if (GameObject* cam = world().mainCamera()) fc = cam->getComponent<FirstPersonCamera>();
  if (GameObject* p = fc ? fc->playerObj.get() : nullptr)
    player_ = p->getComponent<PlayerCharacter>();
  // The pickup's solid colliders never block the player; its trigger still hears it.
  PlayerCharacter* p = player_.get();
  CharacterMotor* m = p ? p->motor() : nullptr;
  CapsuleCollider* capsule = m ? m->capsule.get() : nullptr;
  PhysicsWorld* physics = PhysicsWorld::of(world());
  if (capsule && physics)
    for (auto& c : gameObject().components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->isTrigger)
        physics->ignoreCollision(*col, *capsule);
}

// A negative playerTag_ matches nobody, even an object whose tag id is the same.
void Pickup::onTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.tagId() != playerTag_ || playerTag_ < 0) return;
  PlayerCharacter* p = o.getComponentInParent<PlayerCharacter>();
  // The collider may sit outside the character's hierarchy, so the player found in start() stands
  // in.
  if (!p) p = player_.get();
  if (p) takeBy(*p);
}

void Pickup::PickUpItem(GameObject* user) {
  PlayerCharacter* p = user ? user->getComponent<PlayerCharacter>() : nullptr;
  if (!p) {
    world().log().warn(gameObject().path() +
                       ": PickUpItem needs the player object (with a "
                       "PlayerCharacter) as its argument");
    return;
  }
  player_ = p;
  takeBy(*p);
}

// When take() refuses, nothing is marked and the player can try again later. Without removeOnUse,
// consumed_ stays false and the item can be taken repeatedly.
void Pickup::takeBy(PlayerCharacter& p) {
  // Taken once: the object stays until the end of the frame and may hear a second contact.
  if (consumed_ || p.dead()) return;
  if (!take(p)) return;
  playHere(pickupSound);
  if (removeOnUse) consume();
}

void Pickup::playHere(const std::string& clip) {
  PointSound::play(world(), clip, gameObject().position(), kPickupSound);
}

WeaponRosterLink* Pickup::roster() const {
  PlayerHooks* hooks = world().service<PlayerHooks>();
  return hooks ? hooks->roster() : nullptr;
}

// With a roster the number is a slot. Without one it is compared with weaponNumber among the
// children of the weapon root, or of the current weapon's parent.
HandWeapon* Pickup::findWeapon(PlayerCharacter& p, int number) const {
  if (WeaponRosterLink* r = roster()) return r->weaponInSlot(number);
  GameObject* root = p.weaponRoot.get();
  if (!root && p.weapon) root = p.weapon->gameObject().parent();
  if (!root) return nullptr;
  for (GameObject* ch : root->children())
    if (auto* w = ch->getComponent<HandWeapon>(); w && w->weaponNumber == number) return w;
  return nullptr;
}

void Pickup::consume() {
  consumed_ = true;
  PoolRoot::reclaimFrom(world(), gameObject());
  world().destroy(gameObject());
}

}  // namespace sl
