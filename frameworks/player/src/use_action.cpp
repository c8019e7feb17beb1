/*
 * Lets the player use what the camera looks at: a press of the use control casts a ray, and a
 * tagged object in reach is sent "PickUpItem" with the player as argument. The player is found
 * once, in start, through the camera beside it.
 */
#include "player/use_action.h"

#include "engine/world.h"
#include "physics/physics.h"
#include "player/first_person_camera.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "soldiers/soldier_types.h"

namespace sl {

void UseAction::start() {
  usableTag_ = world().tagId("Usable");
  camera_ = gameObject().getComponent<FirstPersonCamera>();
  if (FirstPersonCamera* c = camera_.get())
    if (GameObject* p = c->playerObj.get()) player_ = p->getComponent<PlayerCharacter>();
  if (!player_)
    reportSetupProblem("",
                       "put it beside a FirstPersonCamera whose playerObj has a "
                       "PlayerCharacter");
}

void UseAction::update() {
  PlayerCharacter* p = player_.get();
  if (!p || p->paused || p->dead()) return;
  PlayerControls* in = p->controls();
  if (in && in->usePress) use();
}

// Returns true only when the message was sent. The operation calls this directly, without the
// paused and dead tests in update.
bool UseAction::use() {
  PlayerCharacter* p = player_.get();
  PhysicsWorld* physics = PhysicsWorld::of(world());
  if (!p || !physics) return false;
  GameObject& self = gameObject();
  RaycastQuery q;
  q.layerMask = static_cast<uint32_t>(kNotSoldierBodies);
  q.maxDistance = reach;
  // The player's whole hierarchy is skipped, so its own colliders cannot block the ray.
  q.ignore = &p->gameObject();
  q.ignoreDescendants = true;
  RaycastHit hit;
  if (!physics->raycast(self.position(), self.forward(), hit, q) || !hit.object) return false;
  // An untagged object ends the attempt; nothing behind it is tried.
  if (hit.object->tagId() != usableTag_) return false;
  world().sendMessage(*hit.object, "PickUpItem", &p->gameObject());
  return true;
}

void UseAction::describe(TypeBuilder<UseAction>& t) {
  t.field("reach", &UseAction::reach).op("Use", &UseAction::use);
}

}  // namespace sl
