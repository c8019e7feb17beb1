/*
 * Runs one weapon of the player: guns and melee weapons that hit by ray, and grenades that are
 * pulled and thrown. Initializing the weapon resets its state and sets when it is ready; from then
 * on the frame update reads the controls and starts shots, reloads and throws, but only while the
 * player holds this weapon. Reloads and throws are sequences spread over many frames, guarded by
 * the aim component's reloading flag and by the throwing flag. Each ray that hits goes through one
 * handler for damage, decal, sound, push and hooks.
 */
#include "player/hand_weapon.h"

#include <algorithm>
#include <cmath>

#include "enemy_targets.h"
#include "engine/presentation.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "player/character_motor.h"
#include "player/damage_router.h"
#include "player/first_person_camera.h"
#include "player/player_character.h"
#include "player/player_controls.h"
#include "player/player_hook_points.h"
#include "player/point_sound.h"
#include "player/pool_root.h"
#include "player/thrown_grenade.h"
#include "player/weapon_aim.h"
#include "soldiers/soldier_types.h"
#include "update_order.h"

namespace sl {

namespace {
constexpr double kFlashSeconds = 0.05;
constexpr double kThrowFollowThrough = 0.25;
// Impacts are heard near by only.
const SoundSettings kImpactSound{0.8f, 1, 1, 2, 60};
}  // namespace

void HandWeapon::awake() {
  if (!gunObj) gunObj = &gameObject();
  if (!weaponAnimator) weaponAnimator = gameObject().getComponentInChildren<Animator>(true);
}

void HandWeapon::start() {
  // Fires before the lookups below, so a listener cannot count on the tag ids or the camera
  // animator being set yet.
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    PlayerHookPoints::fire(hooks->weaponStarted, *this);
  if (!player_) resolvePlayer();
  fleshTag_ = world().tagId("Flesh");
  hitBoxTag_ = world().tagId("HitBox");
  if (!cameraAnimator)
    if (GameObject* cam = world().mainCamera()) cameraAnimator = cam->getComponent<Animator>();
}

// Finds the player through the camera that follows it: the main camera first, then a search of the
// world. On failure it reports the problem and leaves the handles as they were; update() then does
// nothing while player_ is empty.
void HandWeapon::resolvePlayer() {
  FirstPersonCamera* fc = nullptr;
  if (GameObject* cam = world().mainCamera()) fc = cam->getComponent<FirstPersonCamera>();
  if (!fc) fc = world().findObjectOfType<FirstPersonCamera>(true);
  GameObject* p = fc ? fc->playerObj.get() : nullptr;
  if (!p) {
    reportSetupProblem("",
                       "no player found; the main camera needs a FirstPersonCamera whose "
                       "playerObj carries a PlayerCharacter");
    return;
  }
  camera_ = fc;
  playerObj_ = p;
  player_ = p->getComponent<PlayerCharacter>();
  aim_ = p->getComponent<WeaponAim>();
}

// Clears what a stopped sequence can no longer clear itself; a throwing_ left true would block
// every later throw until the weapon is initialized again.
void HandWeapon::onDisable() {
  shooting = false;
  throwing_ = false;
  if (GameObject* f = muzzleFlash.get()) f->setActive(false);
  // -1 means that no flash is waiting to be switched off; update() tests for >= 0.
  flashOffTime_ = -1;
  // Putting the weapon away ends its reload (the engine stops its sequences with it).
  if (WeaponAim* a = aim_.get(); a && a->weapon == this) a->reloading = false;
}

bool HandWeapon::inHand() const {
  const PlayerCharacter* p = player_.get();
  return p && p->weapon == this;
}

// Brings the weapon to a fresh state for use. Ammunition and clip are left alone; timers, flags,
// muzzle flash and lights are reset.
void HandWeapon::initializeWeapon() {
  if (!player_) resolvePlayer();
  const double now = time().time;
  // At time 10 with drawTime 0.5 the weapon is ready at 10.5; for an offhand throw it is ready at
  // 10. The request holds for one initialization only, hence the reset on the next line.
  readyTime_ = offhandThrow ? now : now + drawTime;
  offhandThrow = false;
  nextFireTime_ = readyTime_;
  shotUntil_ = 0;
  shooting = false;
  throwing_ = false;
  released_ = false;
  offhandDone_ = false;
  doReload = false;
  bulletsReloaded = 0;
  if (GameObject* f = muzzleFlash.get()) f->setActive(false);
  flashOffTime_ = -1;
  setLights(useLight);
}

void HandWeapon::setLights(bool on) {
  if (MeshRenderer* r = lightCone.get()) r->setEnabled(on);
  if (Light* l = spotLight.get()) l->setEnabled(on);
  if (Light* l = pointLight.get()) l->setEnabled(on);
}

// The order matters: the flash is ended first, then the weapon in hand is checked, then input is
// read, and last the shooting flag and aim hook are brought up to date.
void HandWeapon::update() {
  PlayerCharacter* p = player_.get();
  if (!p) return;
  const double now = time().time;
  // Comes before the inHand() test so that a flash also ends on a weapon that is no longer the
  // current one.
  if (flashOffTime_ >= 0 && now >= flashOffTime_) {
    if (GameObject* f = muzzleFlash.get()) f->setActive(false);
    flashOffTime_ = -1;
  }
  if (!inHand()) {
    shooting = false;
    return;
  }
  updateSprint();
  PlayerControls* in = p->controls();
  // A timeScale of 0 blocks input too, because the clock the timers compare with stands still.
  const bool canAct = in && !p->paused && !p->dead() && time().timeScale > 0;
  if (canAct) {
    CharacterMotor* m = p->motor();
    const bool running = m && m->canRun;
    switch (kind) {
      case Kind::Gun:
      case Kind::Melee:
        if (!running && (automatic ? in->fireHold : in->firePress)) fire();
        // A reload asked for during the draw leaves doReload set, and this line tries again each
        // frame until Reload() starts it or drops it.
        if (in->reloadPress || doReload) Reload();
        break;
      case Kind::Grenade: {
        PlayerHooks* hooks = world().service<PlayerHooks>();
        WeaponRosterLink* roster = hooks ? hooks->roster() : nullptr;
        const bool offhand = roster && roster->offhandThrowActive();
        // offhandDone_ allows one throw per offhand request. It is cleared only once the roster no
        // longer reports the request, otherwise the grenade would be thrown again while the roster
        // is still switching back.
        if (!offhand) offhandDone_ = false;
        // This path bypasses fire(), so it repeats the checks for ammunition, readiness and a
        // running throw.
        if (offhand && !offhandDone_ && !throwing_ && ammo > 0 && now >= readyTime_) {
          startSequence(throwSequence(true), "Throw");
        } else if (!offhand && !running && in->firePress) {
          fire();
        }
        break;
      }
      case Kind::Hands:
        break;
    }
  }
  // A shot keeps the flag up for one fireRate interval, so automatic fire shows as continuous.
  shooting = now < shotUntil_;
  aimHook();
}

void HandWeapon::updateSprint() {
  const CharacterMotor* m = player_ ? player_->motor() : nullptr;
  const bool run = m && m->canRun;
  // Triggers and the roster call belong to the change of state; without this return they would
  // repeat every frame.
  if (run == sprintState) return;
  sprintState = run;
  sprintAnimState = run;
  if (Animator* a = weaponAnimator.get()) a->setTrigger(run ? "Sprint" : "IdleForward");
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    if (WeaponRosterLink* r = hooks->roster()) r->sprintSwitched();
}

Vec3 HandWeapon::shotDirection(const Quat& view) {
  if (spread <= 0) return view * Vec3::forward();
  Random& rnd = world().random();
  // Yaw is drawn before pitch, one statement each: the order of a call's arguments is up to the
  // compiler, and a seeded fight must play the same with every build.
  const float yaw = rnd.range(-spread, spread);
  // Both angles are drawn evenly from the same range, so the shots fill a square of twice the
  // spread per side, not a circle.
  const float pitch = rnd.range(-spread, spread);
  const Quat off = Quat::euler(pitch, yaw, 0);
  // The offset is applied inside the view's own frame, so the scatter stays centred on the
  // crosshair wherever the player looks.
  return (view * off) * Vec3::forward();
}

// Returns true only when a shot was fired or a throw has begun. A dry trigger returns false but
// still uses up a fire interval.
bool HandWeapon::fire() {
  PlayerCharacter* p = player_.get();
  if (!p || p->dead() || p->paused || kind == Kind::Hands) return false;
  const double now = time().time;
  // Two gates: readyTime_ covers raising the weapon, nextFireTime_ the gap between shots.
  if (now < readyTime_ || now < nextFireTime_) return false;
  if (WeaponAim* a = aim_.get(); a && a->reloading) return false;

  if (kind == Kind::Grenade) {
    // Ammunition is only checked here and taken in releaseGrenade(), so a cancelled pull costs
    // nothing.
    if (throwing_ || ammo <= 0) return false;
    // fireRate is a gap in seconds, not a frequency: 0.1 allows at most ten shots a second.
    nextFireTime_ = now + fireRate;
    shotUntil_ = nextFireTime_;
    shooting = true;
    startSequence(throwSequence(false), "Throw");
    return true;
  }
  AudioSource* audio = gameObject().getComponent<AudioSource>();
  // Such a gun feeds straight from ammo, and such a melee weapon uses nothing up. Without this
  // flag both kinds feed from bulletsLeft.
  if (nonReloadWeapon) {
    if (kind == Kind::Gun) {
      if (ammo <= 0) {
        if (audio && !emptySound.empty()) audio->playOneShot(emptySound);
        nextFireTime_ = now + fireRate;
        return false;
      }
      --ammo;
    }
  } else {
    if (bulletsLeft <= 0) {
      if (audio && !emptySound.empty()) audio->playOneShot(emptySound);
      // The empty click waits for the interval as well; otherwise a held automatic trigger would
      // play it every frame.
      nextFireTime_ = now + fireRate;
      // The trigger pull that finds the clip empty starts the reload but fires nothing itself.
      if (autoReload && ammo > 0) Reload();
      return false;
    }
    --bulletsLeft;
  }
  nextFireTime_ = now + fireRate;
  shotUntil_ = nextFireTime_;
  shooting = true;

  if (Animator* a = weaponAnimator.get()) a->setTrigger("Fire");
  if (audio && !fireSound.empty()) audio->playOneShot(fireSound);
  if (GameObject* f = muzzleFlash.get(); f && kind == Kind::Gun) {
    f->setActive(true);
    flashOffTime_ = now + kFlashSeconds;
  }
  if (ejectShells && kind == Kind::Gun)
    if (GameObject* shell = shellTemplate.get())
      world().instantiate(*shell, gameObject().position(), gameObject().rotation());

  // Shots leave the eye along the view, so that they land where the crosshair is.
  GameObject* eye = camera_ ? &camera_->gameObject() : gunObj.get();
  if (!eye) eye = &gameObject();
  const Vec3 origin = eye->position();
  const Quat view = eye->rotation();
  if (PhysicsWorld* physics = PhysicsWorld::of(world())) {
    RaycastQuery q;
    // Shots pass the soldiers' body capsules to reach the hit boxes inside.
    q.layerMask = static_cast<uint32_t>(kNotSoldierBodies);
    // kRayReach caps the weapon's own range, however large it is set.
    q.maxDistance = std::min(range, kRayReach);
    q.ignore = playerObj_.get();
    q.ignoreDescendants = true;
    // A count of 0 or less still sends one ray. Every ray carries the full damage: 8 pellets at
    // damage 10 deal up to 80 before any multiplier.
    const int rays = std::max(1, projectileCount);
    for (int i = 0; i < rays; ++i) {
      const Vec3 dir = shotDirection(view);
      RaycastHit hit;
      // One impact sound per shot, however many pellets it has.
      if (physics->raycast(origin, dir, hit, q)) handleHit(hit, origin, dir, i == 0);
    }
  }
  // Applied after the rays, so a shot is not moved by its own recoil; the camera lets the kick
  // fade afterwards.
  if (FirstPersonCamera* c = camera_.get()) c->animationAngles.x -= recoil;
  return true;
}

// Settles one ray's hit. Framework damage, decal, sound and push come first; the impact hook then
// decides whether an enemy hit box is hurt.
void HandWeapon::handleHit(const RaycastHit& hit, const Vec3& origin, const Vec3& dir,
                           bool withSound) {
  if (GameObject* marker = HitPoint.get()) marker->setPosition(hit.point);
  GameObject* target = hit.object;
  if (!target) return;
  DamageInfo d;
  d.amount = damage;
  d.attackerPosition = origin;
  d.point = hit.point;
  d.direction = dir;
  d.attacker = playerObj_;

  // The framework's own damage: props, simple soldiers; enemy hit boxes come after the hook.
  const DamageRouter::Receiver took = DamageRouter::deal(*target, d, false);
  EnemyHitBox* box = enemy::hitBoxOn(*target);
  const double now = time().time;
  if (took == DamageRouter::Receiver::BodyPart || took == DamageRouter::Receiver::Soldier)
    if (PlayerCharacter* p = player_.get()) p->hitTime = static_cast<float>(now);
  // Decals are left only on things that took no damage and carry no enemy hit box.
  if (took == DamageRouter::Receiver::None && !box)
    if (PoolRoot* pool = PoolRoot::of(world())) pool->placeDecal(hit.point, hit.normal, target);
  if (withSound) {
    const bool flesh =
        box || took == DamageRouter::Receiver::BodyPart || took == DamageRouter::Receiver::Soldier;
    PointSound::play(world(), flesh ? fleshHitSound : surfaceHitSound, hit.point, kImpactSound);
  }
  // The push is an impulse along the shot, given to each pellet's target; a kinematic body is left
  // out because forces do not move it.
  if (hit.collider)
    if (Rigidbody* rb = hit.collider->attachedRigidbody(); rb && !rb->isKinematic)
      rb->addForce(dir * force, ForceMode::Impulse);

  PlayerHooks* hooks = world().service<PlayerHooks>();
  // A hook that returns true holds back the enemy damage below and the hitTime update with it, but
  // cannot undo what was done above. Listeners get a null box when the target has none.
  const bool skip = hooks && PlayerHookPoints::fire(hooks->weaponImpact, *this, hit, box);
  if (box && !skip) {
    enemy::damage(*box, d);
    if (PlayerCharacter* p = player_.get()) p->hitTime = static_cast<float>(now);
  }
}

// Tells listeners when the gun points at flesh or at the hit box of a living enemy. The ray
// follows the gun object, unlike shots, which follow the camera.
void HandWeapon::aimHook() {
  PlayerHooks* hooks = world().service<PlayerHooks>();
  // The ray costs a cast per frame: skip it when nobody listens.
  if (!hooks || hooks->weaponAim.empty()) return;
  GameObject* g = gunObj.get();
  if (!g) return;
  PhysicsWorld* physics = PhysicsWorld::of(world());
  if (!physics) return;
  RaycastQuery q;
  q.layerMask = static_cast<uint32_t>(kNotSoldierBodies);
  q.ignore = playerObj_.get();
  q.ignoreDescendants = true;
  RaycastHit hit;
  if (!physics->raycast(g->position(), g->forward(), hit, q) || !hit.object) return;
  const int tag = hit.object->tagId();
  // A Flesh tag is enough by itself; a HitBox tag also needs a living soldier behind it, so dead
  // enemies do not count as aimed at.
  if (tag == fleshTag_ || (tag == hitBoxTag_ && enemy::aliveBehind(*hit.object)))
    PlayerHookPoints::fire(hooks->weaponAim, *this, hit);
}

// Starts a reload, or remembers the request in doReload while the weapon is still being raised.
// Only guns that use a clip get past the first line.
void HandWeapon::Reload() {
  if (kind != Kind::Gun || nonReloadWeapon) return;
  WeaponAim* a = aim_.get();
  if ((a && a->reloading) || bulletsLeft >= bulletsPerClip || ammo <= 0) {
    // Dropping the request matters, because update() calls this method every frame while doReload
    // is set.
    doReload = false;
    return;
  }
  // Asked for while the weapon is still being raised: it starts once the weapon is ready.
  if (time().time < readyTime_) {
    doReload = true;
    return;
  }
  doReload = false;
  startSequence(reloadSequence(), "Reload");
}

Sequence HandWeapon::reloadSequence() {
  // This flag makes fire() and further Reload() calls refuse until the sequence clears it at its
  // end.
  if (WeaponAim* a = aim_.get()) a->reloading = true;
  if (Animator* an = weaponAnimator.get()) an->setTrigger("Reload");
  if (!reloadSound.empty())
    if (auto* audio = gameObject().getComponent<AudioSource>()) audio->playOneShot(reloadSound);
  if (bulletsPerReload <= 0 || bulletsPerReload >= bulletsPerClip) {
    co_await waitSeconds(reloadTime);
    // Worked out after the wait, so it uses the counts of that moment. With a clip of 30, 12
    // loaded and 10 in reserve it moves min(18, 10) = 10, leaving 22 and 0.
    const int n = std::min(bulletsPerClip - bulletsLeft, ammo);
    bulletsLeft += n;
    ammo -= n;
  } else {
    // Step by step (a shell at a time): each step loads its share until full or out.
    bulletsReloaded = 0;
    while (bulletsLeft < bulletsPerClip && ammo > 0) {
      co_await waitSeconds(reloadTime);
      // With 2 per step, a clip of 7, 4 loaded and 9 in reserve, the steps load 2 and then 1,
      // ending at 7 and 6.
      const int n = std::min({bulletsPerReload, bulletsPerClip - bulletsLeft, ammo});
      bulletsLeft += n;
      ammo -= n;
      bulletsReloaded += n;
    }
    if (Animator* an = weaponAnimator.get()) an->setTrigger("Neutral");
    bulletsReloaded = 0;
  }
  if (WeaponAim* a = aim_.get()) a->reloading = false;
}

// Plays a whole throw: pull, hold, release and follow-through. The offhand variant watches the
// grenade control instead of the fire control and reports back to the roster at the end.
Sequence HandWeapon::throwSequence(bool offhand) {
  throwing_ = true;
  released_ = false;
  if (Animator* a = weaponAnimator.get()) a->setTrigger("Pull");
  // The pull always lasts throwDelay, even if the control is let go earlier.
  co_await waitSeconds(throwDelay);
  // A held control keeps the grenade pulled; letting go throws it.
  for (;;) {
    PlayerCharacter* p = player_.get();
    PlayerControls* in = p ? p->controls() : nullptr;
    const bool held = in && (offhand ? in->grenadeHold : in->fireHold);
    // Death ends the hold just like letting go, so a pulled grenade is still released.
    if (!held || (p && p->dead())) break;
    co_await nextFrame();
  }
  if (Animator* a = weaponAnimator.get()) a->setTrigger("Throw");
  if (!fireSound.empty())
    if (auto* audio = gameObject().getComponent<AudioSource>()) audio->playOneShot(fireSound);
  releaseGrenade();
  // From here on cancelPull() has no effect, and the follow-through runs to its end.
  released_ = true;
  co_await waitSeconds(kThrowFollowThrough);
  throwing_ = false;
  if (offhand) {
    // Set together with throwing_ before the roster is told, so that whatever the roster does in
    // response finds the throw finished.
    offhandDone_ = true;
    if (PlayerHooks* hooks = world().service<PlayerHooks>())
      if (WeaponRosterLink* r = hooks->roster()) r->grenadeThrown();
  }
}

// Takes one grenade from ammo and launches a copy of the template from the eye along the view.
void HandWeapon::releaseGrenade() {
  if (ammo <= 0) return;
  --ammo;
  GameObject* tmpl = projectile.get();
  if (!tmpl) {
    reportSetupProblem("projectile",
                       "no projectile template; set \"projectile\" to the grenade prefab");
    return;
  }
  GameObject* eye = camera_ ? &camera_->gameObject() : &gameObject();
  const Vec3 fwd = eye->forward();
  // The start point lies 0.6 units ahead of the eye, so the grenade does not appear inside the
  // camera.
  GameObject* g = world().instantiate(*tmpl, eye->position() + fwd * 0.6f, eye->rotation());
  if (!g) return;
  if (auto* gr = g->getComponent<ThrownGrenade>()) gr->thrower = playerObj_;
  // The grenade must not bounce off the thrower's own capsule.
  if (PhysicsWorld* physics = PhysicsWorld::of(world()))
    if (GameObject* po = playerObj_.get())
      if (auto* mine = po->getComponent<Collider>())
        for (auto& c : g->components())
          if (auto* col = dynamic_cast<Collider*>(c.get())) physics->ignoreCollision(*col, *mine);
  if (auto* rb = g->getComponent<Rigidbody>()) rb->addForce(fwd * throwForce, ForceMode::Impulse);
}

// Calls off a throw during the pull or hold, with no ammunition spent. Does nothing once the
// grenade has left the hand.
void HandWeapon::cancelPull() {
  if (!throwing_ || released_) return;
  stopSequences("Throw");
  // The stopped sequence never reaches its own reset, so the flag is cleared here; otherwise
  // fire() would refuse further throws.
  throwing_ = false;
  if (Animator* a = weaponAnimator.get()) a->setTrigger("Neutral");
}

// The starting ownership and ammunition (haveWeapon, ammo, bulletsLeft) are configuration: the
// weapon prefabs set them.
void HandWeapon::describe(TypeBuilder<HandWeapon>& t) {
  // The Fire operation is wrapped in a lambda that drops the result of fire(), so its callers
  // cannot tell whether a shot went off.
  t.order(player_order::kWeapon)
      .field("haveWeapon", &HandWeapon::haveWeapon)
      .field("cycleSelect", &HandWeapon::cycleSelect)
      .field("droppable", &HandWeapon::droppable)
      .field("addsToTotal", &HandWeapon::addsToTotal)
      .field("weaponNumber", &HandWeapon::weaponNumber)
      .field("dropWillDupe", &HandWeapon::dropWillDupe)
      .field("dropObj", &HandWeapon::dropObj)
      .field("kind", &HandWeapon::kind)
      .field("damage", &HandWeapon::damage)
      .field("range", &HandWeapon::range)
      .field("force", &HandWeapon::force)
      .field("fireRate", &HandWeapon::fireRate)
      .field("automatic", &HandWeapon::automatic)
      .field("projectileCount", &HandWeapon::projectileCount)
      .field("spread", &HandWeapon::spread)
      .field("recoil", &HandWeapon::recoil)
      .field("ejectShells", &HandWeapon::ejectShells)
      .field("shellTemplate", &HandWeapon::shellTemplate)
      .field("ammo", &HandWeapon::ammo)
      .field("maxAmmo", &HandWeapon::maxAmmo)
      .field("bulletsPerClip", &HandWeapon::bulletsPerClip)
      .field("bulletsLeft", &HandWeapon::bulletsLeft)
      .field("bulletsPerReload", &HandWeapon::bulletsPerReload)
      .state("bulletsReloaded", &HandWeapon::bulletsReloaded)
      .field("reloadTime", &HandWeapon::reloadTime)
      .field("autoReload", &HandWeapon::autoReload)
      .field("nonReloadWeapon", &HandWeapon::nonReloadWeapon)
      .state("doReload", &HandWeapon::doReload)
      .state("shooting", &HandWeapon::shooting)
      .field("weaponAnimator", &HandWeapon::weaponAnimator)
      .field("cameraAnimator", &HandWeapon::cameraAnimator)
      .field("useLight", &HandWeapon::useLight)
      .field("lightCone", &HandWeapon::lightCone)
      .field("spotLight", &HandWeapon::spotLight)
      .field("pointLight", &HandWeapon::pointLight)
      .state("sprintAnimState", &HandWeapon::sprintAnimState)
      .state("sprintState", &HandWeapon::sprintState)
      .state("offhandThrow", &HandWeapon::offhandThrow)
      .field("verticalWeapon", &HandWeapon::verticalWeapon)
      .field("muzzleFlash", &HandWeapon::muzzleFlash)
      .field("gunAngleTarget", &HandWeapon::gunAngleTarget)
      .field("gunObj", &HandWeapon::gunObj)
      .field("restPosition", &HandWeapon::restPosition)
      .field("sightsPosition", &HandWeapon::sightsPosition)
      .field("canZoom", &HandWeapon::canZoom)
      .field("zoomFov", &HandWeapon::zoomFov)
      .field("drawTime", &HandWeapon::drawTime)
      .field("projectile", &HandWeapon::projectile)
      .field("throwForce", &HandWeapon::throwForce)
      .field("throwDelay", &HandWeapon::throwDelay)
      .clip("fireSound", &HandWeapon::fireSound)
      .clip("emptySound", &HandWeapon::emptySound)
      .clip("reloadSound", &HandWeapon::reloadSound)
      .clip("fleshHitSound", &HandWeapon::fleshHitSound)
      .clip("surfaceHitSound", &HandWeapon::surfaceHitSound)
      .field("HitPoint", &HandWeapon::HitPoint)
      .op("Fire", [](HandWeapon& w) { w.fire(); })
      .op("Reload", &HandWeapon::Reload)
      .op("InitializeWeapon", [](HandWeapon& w) { w.initializeWeapon(); })
      .op("CancelPull", [](HandWeapon& w) { w.cancelPull(); });
}

}  // namespace sl
