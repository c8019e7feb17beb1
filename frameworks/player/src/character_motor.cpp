#include "player/character_motor.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "physics/physics.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "update_order.h"

namespace sl {

namespace {
// Ground within this distance below the capsule counts as standing on it.
constexpr float kGroundSlack = 0.15f;
// Kept between the capsule and a wall so that the next frame's ray starts outside it.
constexpr float kSkin = 0.02f;
// Sub-steps of one frame: 100 s of game time (a 1 s frame at the highest time scale) in steps of
// 0.02 s.
constexpr float kMaxSubSteps = 5000;
}  // namespace

void CharacterMotor::awake() {
  if (!capsule) capsule = gameObject().getComponent<CapsuleCollider>();
  controls_ = gameObject().getComponent<PlayerControls>();
  player_ = gameObject().getComponent<PlayerCharacter>();
}

void CharacterMotor::start() {
  if (!controls_) reportSetupProblem("", "no PlayerControls on the object; the player cannot move");
}

float CharacterMotor::halfHeight() const {
  if (const CapsuleCollider* c = capsule.get())
    return 0.5f * c->height * std::fabs(gameObject().lossyScale().y);
  return 1;
}

float CharacterMotor::radius() const {
  if (const CapsuleCollider* c = capsule.get()) return c->radius;
  return 0.5f;
}

void CharacterMotor::update() {
  const float frameDt = time().deltaTime;
  PlayerControls* in = controls_.get();
  const bool locked = !in || inputStopped || (player_ && player_->paused);
  inputX = locked ? 0 : std::clamp(in->move.x, -1.0f, 1.0f);
  inputY = locked ? 0 : std::clamp(in->move.y, -1.0f, 1.0f);

  if (!locked && in->crouchPress && !prone) crouched = !crouched;
  sprintActive = !locked && in->sprintHold && !crouched && !prone;
  const bool moving = inputX != 0 || inputY != 0;
  proneMove = prone && moving;

  // The ground ray reaches as far as the velocity at the start of a step falls; gravity adds to
  // that during the step, which the ground slack absorbs only for short steps. A long frame (a
  // high time scale) is therefore walked in sub-steps of at most one fixed step.
  const float maxStep = time().fixedDeltaTime;
  int steps = 1;
  if (maxStep > 0 && frameDt > maxStep)
    steps = static_cast<int>(std::min(std::ceil(frameDt / maxStep), kMaxSubSteps));
  const float dt = frameDt / static_cast<float>(steps);
  const bool jumpPress = !locked && in->jumpPress;
  for (int i = 0; i < steps; ++i) step(dt, jumpPress && i == 0);
}

void CharacterMotor::step(float dt, bool jumpPress) {
  PhysicsWorld* physics = PhysicsWorld::of(world());
  GameObject& self = gameObject();
  const float half = halfHeight();

  // Ground: a ray down from the capsule centre, long enough for this step's fall.
  if (physics) {
    RaycastHit hit;
    const float reach = half + kGroundSlack + std::max(0.0f, -velocity.y * dt);
    const bool below =
        physics->raycast(self.position(), -Vec3::up(), hit, reach, kAllLayers, &self);
    if (below && velocity.y <= 0) {
      grounded = true;
      velocity.y = 0;
      Vec3 p = self.position();
      p.y = hit.point.y + half;
      self.setPosition(p);
    } else {
      grounded = false;
      velocity.y -= gravity * dt;
    }
  } else {
    // Without physics there is nothing to fall onto: the player keeps its height.
    grounded = true;
    velocity.y = 0;
  }

  canRun = sprintActive && grounded && inputY > 0;
  if (grounded && jumpPress && !crouched && !prone) {
    velocity.y = jumpSpeed;
    grounded = false;
    canRun = false;
  }

  float speed = walkSpeed;
  if (prone)
    speed = proneSpeed;
  else if (crouched)
    speed = crouchSpeed;
  else if (canRun)
    speed = sprintSpeed;
  Vec3 fwd = self.forward();
  fwd.y = 0;
  fwd = fwd.normalized();
  Vec3 right = self.right();
  right.y = 0;
  right = right.normalized();
  Vec3 wish = right * inputX + fwd * inputY;
  if (wish.lengthSquared() > 1) wish = wish.normalized();
  velocity.x = wish.x * speed;
  velocity.z = wish.z * speed;

  moveHorizontally(Vec3{velocity.x, 0, velocity.z} * dt);
  if (velocity.y != 0) self.translate(Vec3{0, velocity.y * dt, 0}, Space::World);
}

void CharacterMotor::moveHorizontally(const Vec3& delta) {
  const float len = delta.length();
  if (len <= 0) return;
  GameObject& self = gameObject();
  PhysicsWorld* physics = PhysicsWorld::of(world());
  float allowed = len;
  if (physics) {
    const Vec3 dir = delta / len;
    const float r = radius();
    // Two rays, at the centre and near the feet, so that low crates stop the player too.
    const Vec3 origins[2] = {self.position(), self.position() - Vec3::up() * (halfHeight() * 0.7f)};
    for (const Vec3& o : origins) {
      RaycastHit hit;
      // Distances are measured from the capsule's axis, so the radius and skin come off: a wall
      // 1.0 away with a radius of 0.5 allows 0.48. The shorter of the two rays' results wins.
      if (physics->raycast(o, dir, hit, len + r, kAllLayers, &self))
        allowed = std::min(allowed, std::max(0.0f, hit.distance - r - kSkin));
    }
  }
  // The whole step is shortened along its own direction, so a blocked player stops instead of
  // sliding along the wall.
  if (allowed > 0) self.translate(delta * (allowed / len), Space::World);
}

void CharacterMotor::describe(TypeBuilder<CharacterMotor>& t) {
  t.order(player_order::kMotor)
      .field("walkSpeed", &CharacterMotor::walkSpeed)
      .field("sprintSpeed", &CharacterMotor::sprintSpeed)
      .field("crouchSpeed", &CharacterMotor::crouchSpeed)
      .field("proneSpeed", &CharacterMotor::proneSpeed)
      .field("jumpSpeed", &CharacterMotor::jumpSpeed)
      .field("gravity", &CharacterMotor::gravity)
      .field("capsule", &CharacterMotor::capsule)
      .state("grounded", &CharacterMotor::grounded)
      .state("sprintActive", &CharacterMotor::sprintActive)
      .state("canRun", &CharacterMotor::canRun)
      .state("holdingObject", &CharacterMotor::holdingObject)
      .state("hideWeapon", &CharacterMotor::hideWeapon)
      .state("crouched", &CharacterMotor::crouched)
      .state("prone", &CharacterMotor::prone)
      .state("proneMove", &CharacterMotor::proneMove)
      .state("inputY", &CharacterMotor::inputY)
      .state("inputX", &CharacterMotor::inputX)
      .state("inputStopped", &CharacterMotor::inputStopped)
      .state("velocity", &CharacterMotor::velocity);
}

}  // namespace sl
