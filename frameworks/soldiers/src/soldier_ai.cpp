// The base AI: look, close in, turn, shoot; then the late update and the game's AI hook.

#include "soldiers/soldier_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "soldiers/soldier_hook_points.h"
#include "soldiers/soldier_navigation.h"
#include "soldiers/soldier_squad.h"

namespace sl {

namespace {

Vec3 flat(const Vec3& v) {
  return {v.x, 0, v.z};
}

/// Angle in degrees between two directions in the x-z plane.
float flatAngle(const Vec3& a, const Vec3& b) {
  const Vec3 fa = flat(a).normalized(), fb = flat(b).normalized();
  // The clamp matters because rounding can push the dot product of two unit vectors just past 1,
  // where acos gives NaN and every later comparison with the angle fails.
  return std::acos(std::clamp(Vec3::dot(fa, fb), -1.0f, 1.0f)) * kRadToDeg;
}

// Climbs the parent chain from o, so a ray that strikes a collider on one of the player's children
// still counts as the player. A null o gives false.
bool isSelfOrBelow(const GameObject* o, const GameObject* top) {
  for (; o; o = o->parent())
    if (o == top) return true;
  return false;
}

const char* animationOf(SoldierAI::State s) {
  switch (s) {
    case SoldierAI::State::Idle:
      return "Idle";
    case SoldierAI::State::Chase:
      return "Run";
    case SoldierAI::State::Attack:
      return "Shoot";
    case SoldierAI::State::Search:
      return "Walk";
  }
  // Catches a value with no case above, so that a string is returned whatever the state holds.
  return "Idle";
}

/// The operation the player framework's player component takes damage through.
constexpr const char* kDamageOp = "ApplyDamage";
/// How often a missing player is looked for again by its tag.
constexpr double kPlayerSearchInterval = 1.0;
/// Close enough to where the player was last seen to give up the search.
constexpr float kSearchArrival = 1.0f;

}  // namespace

void SoldierAI::awake() {
  GameObject& self = gameObject();
  navigation_ = self.getComponent<SoldierNavigation>();
  animator_ = self.getComponent<Animator>();
  if (!animator_ && self.child(0)) animator_ = self.child(0)->getComponent<Animator>();
  receivers_.reserve(4);
  found_.reserve(4);
}

void SoldierAI::start() {
  playerTag_ = world().tagId("Player");
  // Spread the soldiers' looks over the interval, the same way on every run.
  const double slot = static_cast<double>(gameObject().handleIndex() % 8) / 8.0;
  // Handle index 10 gives slot 2/8 = 0.25, so with an interval of 0.4 the first look comes 0.1
  // seconds after the start.
  nextLook_ = time().time + slot * std::max(sightInterval, 0.0f);
}

// Sends a soldier to the player's present position without having seen it. Leaving Idle is needed
// because update() searches only from another state, and alerted also lifts the field of view
// limit in look(). Without a player nothing changes.
void SoldierAI::Alert() {
  GameObject* p = target();
  if (!p) return;
  alerted = true;
  lastSeen_ = p->position();
  if (state == State::Idle) state = State::Search;
}

// Returns the remembered player while it is active, otherwise searches by tag at most once per
// interval. Between searches the result is null, which update() takes as having no player.
GameObject* SoldierAI::target() {
  if (GameObject* p = player.get(); p && p->activeInHierarchy()) return p;
  const double now = time().time;
  if (now < nextSearch_ || playerTag_ < 0) return nullptr;
  nextSearch_ = now + kPlayerSearchInterval;
  world().findAllWithTag(playerTag_, found_);
  if (found_.empty()) return nullptr;
  player = found_.front();
  return found_.front();
}

void SoldierAI::resolveReceivers(GameObject& p) {
  receivers_.clear();
  receiversOf_ = &p;
  for (auto& c : p.components()) {
    const int op = c->type().opIndex(kDamageOp);
    // shoot() passes a float without checking again, so an operation of the same name with another
    // argument kind must be kept out here.
    if (op >= 0 && c->type().ops[static_cast<std::size_t>(op)].arg == ArgKind::Float)
      receivers_.push_back({Ref<Component>(c.get()), op});
  }
  if (receivers_.empty() && !warnedNoReceiver_) {
    warnedNoReceiver_ = true;
    reportSetupProblem("", "the player object " + p.path() +
                               " has no operation \"ApplyDamage\" taking a number, so shots hurt "
                               "nobody");
  }
}

// Runs the cheap range and angle tests first, so the ray is cast only for a player who passes
// both. Without a physics world nothing can block the view.
bool SoldierAI::look(GameObject& p) {
  GameObject& self = gameObject();
  const Vec3 eye = self.position() + self.rotation() * eyeOffset;
  const Vec3 aim = p.position() + targetOffset;
  const Vec3 d = aim - eye;
  const float dist = d.length();
  if (dist > sightRange) return false;
  // With the eye practically on the aim point there is no usable direction for the angle or the
  // ray.
  if (dist < 1e-4f) return true;
  // fieldOfView is the full cone: 120 allows 60 degrees to either side. Height does not count, as
  // the angle is taken in the x-z plane.
  if (!alerted && flatAngle(self.forward(), d) > fieldOfView * 0.5f) return false;
  const PhysicsWorld* physics = PhysicsWorld::of(world());
  if (!physics) return true;
  RaycastQuery q;
  q.maxDistance = dist;
  q.layerMask = static_cast<uint32_t>(sightMask);
  q.ignore = &self;
  q.ignoreDescendants = true;
  RaycastHit hit;
  // Nothing in between, or the first thing in the way is the player itself.
  return !physics->raycast(eye, d, hit, q) || isSelfOrBelow(hit.object, &p);
}

void SoldierAI::turnToward(const Vec3& direction) {
  const Vec3 f = flat(direction);
  // A direction straight up or down has no heading to turn to, so the present rotation stays.
  if (f.lengthSquared() < 1e-8f) return;
  GameObject& self = gameObject();
  const Quat want = Quat::lookRotation(f.normalized());
  self.setRotation(Quat::rotateTowards(self.rotation(), want, turnSpeed * time().deltaTime));
}

// Scales hitChance linearly from closeRange out to firingRange. With ranges 10 and 30 and
// farHitScale 0.5, a distance of 20 gives t = 0.5 and a factor of 0.75. A fast player then
// multiplies in movingHitScale.
float SoldierAI::hitChanceAt(float distance, float playerSpeed) const {
  float chance = hitChance;
  if (distance > closeRange) {
    const float span = firingRange - closeRange;
    // When the two ranges coincide, the full far scale applies instead of a division by zero.
    const float t = span > 1e-4f ? std::min((distance - closeRange) / span, 1.0f) : 1.0f;
    chance *= 1 + (farHitScale - 1) * t;
  }
  if (playerSpeed > movingSpeed) chance *= movingHitScale;
  return chance;
}

// A limit of zero or less means no limit, and the squad is not asked. Otherwise the place won here
// is kept between shots until disengage() gives it back.
bool SoldierAI::mayFire() {
  if (maxEngaged <= 0) return true;
  SoldierSquad* squad = SoldierSquad::of(world());
  engaged = !squad || squad->engage(*this, maxEngaged);
  return engaged;
}

void SoldierAI::disengage() {
  if (!engaged) return;
  engaged = false;
  if (SoldierSquad* squad = SoldierSquad::of(world())) squad->release(*this);
}

void SoldierAI::onDisable() {
  disengage();
}

void SoldierAI::shoot(float distance) {
  // A fireRate of 2 spaces shots 0.5 seconds apart. The floor of 0.01 avoids dividing by zero and
  // caps the wait at 100 seconds.
  nextShot_ = time().time + 1.0 / std::max(fireRate, 0.01f);
  ++shotsFired;
  if (SoldierHooks* hooks = SoldierHooks::of(world()))
    SoldierHookPoints::fire(hooks->onShot, *this);
  if (!(world().random().value() < hitChanceAt(distance, playerSpeed_))) return;
  ++shotsHit;
  GameObject* p = player.get();
  if (!p) return;
  // The receivers are looked up again only when the player is a different object or one of them is
  // gone, so ordinary hits scan no components.
  bool stale = receiversOf_.get() != p;
  for (const Receiver& r : receivers_) stale = stale || !r.component;
  if (stale) resolveReceivers(*p);
  if (SoldierHooks* h = SoldierHooks::of(world())) SoldierHookPoints::fire(h->onShotHit, *this, *p);
  const Arg amount = damage;
  for (const Receiver& r : receivers_)
    if (Component* c = r.component.get())
      c->type().ops[static_cast<std::size_t>(r.op)].call(*c, amount);
}

void SoldierAI::update() {
  GameObject* p = target();
  SoldierNavigation* nav = navigation_.get();
  if (!p) {
    canSeePlayer = false;
    disengage();
    if (nav) nav->stopMoving();
    state = State::Idle;
    // Otherwise the first speed after a player reappears would be measured from the old one's
    // position, as one huge jump.
    havePlayerPosition_ = false;
    return;
  }
  const double now = time().time;
  const float dt = time().deltaTime;
  const Vec3 at = p->position();
  // Moving 0.1 units in a 0.02 second frame gives a speed of 5. A frame of zero length keeps the
  // previous speed.
  if (havePlayerPosition_ && dt > 0) playerSpeed_ = flat(at - lastPlayerPosition_).length() / dt;
  lastPlayerPosition_ = at;
  havePlayerPosition_ = true;
  if (now >= nextLook_) {
    nextLook_ = now + std::max(sightInterval, 0.0f);
    const bool saw = canSeePlayer;
    // The answer stands until the next look, so the branches below may act on a sighting up to one
    // interval old.
    canSeePlayer = look(*p);
    // A new sight of the player: it takes its reaction time to bring its rifle to bear.
    if (canSeePlayer && !saw) readyAt_ = now + std::max(reactionTime, 0.0f);
    if (canSeePlayer) {
      alerted = true;
      lastSeen_ = p->position();
    }
  }
  GameObject& self = gameObject();
  const Vec3 toPlayer = p->position() - self.position();
  const float distance = flat(toPlayer).length();
  if (canSeePlayer) {
    if (distance > firingRange) {
      disengage();
      state = State::Chase;
      if (nav) nav->moveTo(p->position());
    } else {
      state = State::Attack;
      if (nav) nav->stopMoving();
      turnToward(toPlayer);
      const bool aimed = flatAngle(self.forward(), toPlayer) <= aimTolerance;
      // mayFire() must come last because it claims a squad place, which a soldier still turning or
      // waiting for its next shot should not newly take.
      if (aimed && now >= nextShot_ && now >= readyAt_ && mayFire()) shoot(distance);
    }
  } else if (alerted && state != State::Idle) {
    // Reached when sight is lost in Chase or Attack, or after Alert(). Arrival sets Idle, which
    // keeps later frames out of this branch until a new sighting or alert.
    disengage();
    state = State::Search;
    if (nav) nav->moveTo(lastSeen_);
    if (flat(lastSeen_ - self.position()).length() <= kSearchArrival) state = State::Idle;
  } else {
    disengage();
    state = State::Idle;
  }
}

// Playing the animation here shows only the state update() ended with: a search that arrives in
// the same frame goes straight to Idle.
void SoldierAI::lateUpdate() {
  // Short state names fit a string's own storage: setting them does not allocate.
  if (Animator* a = animator_.get(); a && (!stateShown_ || shownState_ != state)) {
    a->play(animationOf(state));
    shownState_ = state;
    // Makes the first call play an animation even if shownState_ already equals the state.
    stateShown_ = true;
  }
  if (SoldierHooks* h = SoldierHooks::of(world()))
    SoldierHookPoints::fire(h->onAiLateUpdate, *this);
}

void SoldierAI::describe(TypeBuilder<SoldierAI>& t) {
  t.field("player", &SoldierAI::player)
      .field("sightRange", &SoldierAI::sightRange)
      .field("fieldOfView", &SoldierAI::fieldOfView)
      .field("sightInterval", &SoldierAI::sightInterval)
      .field("eyeOffset", &SoldierAI::eyeOffset)
      .field("targetOffset", &SoldierAI::targetOffset)
      .field("sightMask", &SoldierAI::sightMask)
      .field("firingRange", &SoldierAI::firingRange)
      .field("fireRate", &SoldierAI::fireRate)
      .field("hitChance", &SoldierAI::hitChance)
      .field("damage", &SoldierAI::damage)
      .field("reactionTime", &SoldierAI::reactionTime)
      .field("closeRange", &SoldierAI::closeRange)
      .field("farHitScale", &SoldierAI::farHitScale)
      .field("movingHitScale", &SoldierAI::movingHitScale)
      .field("movingSpeed", &SoldierAI::movingSpeed)
      .field("maxEngaged", &SoldierAI::maxEngaged)
      .field("turnSpeed", &SoldierAI::turnSpeed)
      .field("aimTolerance", &SoldierAI::aimTolerance)
      .clip("fireSound", &SoldierAI::fireSound)
      .state("state", &SoldierAI::state)
      .state("canSeePlayer", &SoldierAI::canSeePlayer)
      .state("alerted", &SoldierAI::alerted)
      .state("shotsFired", &SoldierAI::shotsFired)
      .state("shotsHit", &SoldierAI::shotsHit)
      .state("engaged", &SoldierAI::engaged)
      .op("Alert", &SoldierAI::Alert);
}

}  // namespace sl
