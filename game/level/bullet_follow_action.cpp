/*
 * Flies the bullet rig from the weapon to the "HitPoint" marker and stages the kill around it.
 * start() detaches the rig, finds the marker and the player's camera, and dims the normal view;
 * update() then closes the distance and handles close range and arrival. The trigger callback
 * deals the damage on its own, whether or not the rig has arrived. Three flags, raised in start(),
 * let arrival, speed-up and impact each happen once.
 */
#include "level/bullet_follow_action.h"

#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_manager.h"
#include "physics/physics.h"
#include "player/weapon_aim.h"
#include "progress/scene_refs.h"
#include "progress/shared_statics.h"
#include "soldiers/enemy_hit_box.h"

namespace sl {

namespace {

constexpr float kArrival = 0.5f;
constexpr float kCloseRange = 5;
constexpr float kCloseSpeed = 2;
constexpr float kLateSpeed = 1;
constexpr float kFollowFieldOfView = 60;
constexpr float kKillDamage = 1000;
// Only a hit box on this layer takes the kill damage.
constexpr int kDefaultLayer = 0;

}  // namespace

void bullet_follow_action::awake() {
  // Resolved here because start() already schedules through ownOps_.
  ownOps_.resolve(*this, kBulletFollowOwnOps);
}

void bullet_follow_action::start() {
  gameObject().detach();
  muzzle = nullptr;
  std::vector<GameObject*> marked;
  world().findAllWithTag("HitPoint", marked);
  // The first tagged object wins. With none, update() returns at once and the rig neither moves
  // nor arrives.
  if (!marked.empty()) muzzle = marked.front();
  flag = flag2 = DeadFlag = true;
  later(&bullet_follow_action::SetSpeedTo2, 3.5);
  if (WeaponAim* a = GunSwayScr.get()) a->setEnabled(false);
  if (WeaponAim* a = IronsightsScr.get()) a->setEnabled(false);
  PlayerCamera = nullptr;
  std::vector<GameObject*> cams;
  world().findAllWithTag("MainCamera", cams);
  for (GameObject* c : cams)
    if (Camera* cam = c->getComponent<Camera>()) {
      PlayerCamera = cam;
      break;
    }
  // The player's own view shows almost nothing while the follow camera runs.
  if (Camera* cam = PlayerCamera.get()) cam->farClipPlane = 1;
  // The flash stays attached to the flying rig until SetSpeedTo2() detaches it.
  if (GameObject* m = MuzzleTobeShownOnFire.get()) m->setActive(true);
  if (GameObject* s = Soldier.get()) s->detach();
  setMainCanvas(false);
  world().setTimeScale(1);
}

void bullet_follow_action::update() {
  GameObject* target = muzzle.get();
  if (!target) return;
  GameObject& self = gameObject();
  const Vec3 from = self.position();
  const Vec3 to = target->position();
  // Measured before this frame's step, so the checks below see the distance the previous step
  // left.
  dis = Vec3::distance(from, to);
  // A fixed share of what is left each frame, in real time: the flight ignores slow motion and
  // a paused clock alike.
  const float share = std::clamp(time().unscaledDeltaTime * smoothSpeed, 0.0f, 1.0f);
  // The step shrinks with the distance: at smoothSpeed 0.5, a 0.02 s frame and 10 units to go, the
  // share is 0.01 and the rig moves 0.1. The clamp at 1 keeps a long frame from overshooting the
  // marker.
  self.setPosition(from + (to - from) * share);
  if (dis < kArrival && flag) {
    if (GameObject* bc = BulletCamera.get()) {
      if (Camera* c = bc->getComponent<Camera>()) c->fieldOfView = kFollowFieldOfView;
      if (Animation* a = bc->getComponent<Animation>()) a->setEnabled(false);
    }
    if (game_manager* gm = MissionStatics::instance.get()) gm->die_temp();
    setMainCanvas(true);
    if (GameObject* b = BulletModel.get()) b->setActive(false);
    if (AudioSource* a = self.getComponent<AudioSource>()) a->setEnabled(false);
    flag = false;
  }
  // SetSpeedTo2() writes the same field, so the later of the two wins: coming close after it
  // raises the speed from 1 to 2, while coming close before it leaves 1 for the rest of the
  // flight.
  if (dis < kCloseRange && flag2) {
    smoothSpeed = kCloseSpeed;
    flag2 = false;
  }
}

void bullet_follow_action::onTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  // DeadFlag falls on the first hit box, so further hit boxes the trigger meets are ignored.
  if (o.tag() != "HitBox" || !DeadFlag) return;
  if (MeshRenderer* r = gameObject().getComponent<MeshRenderer>()) r->setEnabled(false);
  if (o.layer() == kDefaultLayer)
    if (EnemyHitBox* box = o.getComponent<EnemyHitBox>()) {
      box->applyDamage(kKillDamage);
      // Written after the damage, so the count stands at zero whatever the damage did to it;
      // game_manager::die() begins a clear only at zero.
      MissionStatics::remenemy = 0;
      // Arrival also brings the canvas back; this covers a rig that has not arrived 3 seconds
      // after the impact.
      later(&bullet_follow_action::CanvasOn, 3);
    }
  later(&bullet_follow_action::BloodOn, 0.1);
  DeadFlag = false;
}

void bullet_follow_action::SetSpeedTo2() {
  if (GameObject* m = MuzzleTobeShownOnFire.get()) m->detach();
  smoothSpeed = kLateSpeed;
  setFollowFieldOfView();
}

void bullet_follow_action::CanvasOn() {
  setMainCanvas(true);
}

void bullet_follow_action::BloodOn() {
  if (GameObject* b = Blood.get()) b->setActive(true);
}

void bullet_follow_action::later(void (bullet_follow_action::*member)(), double delay) {
  ownOps_.later(*this, kBulletFollowOwnOps, member, delay);
}

void bullet_follow_action::setMainCanvas(bool on) {
  refs::setCanvas(MainCanvas, on);
}

void bullet_follow_action::setFollowFieldOfView() {
  if (GameObject* bc = BulletCamera.get())
    if (Camera* c = bc->getComponent<Camera>()) c->fieldOfView = kFollowFieldOfView;
}

void bullet_follow_action::describe(TypeBuilder<bullet_follow_action>& t) {
  t.field("smoothSpeed", &bullet_follow_action::smoothSpeed)
      .field("BulletCamera", &bullet_follow_action::BulletCamera)
      .field("BulletModel", &bullet_follow_action::BulletModel)
      .field("MuzzleTobeShownOnFire", &bullet_follow_action::MuzzleTobeShownOnFire)
      .field("Soldier", &bullet_follow_action::Soldier)
      .field("Blood", &bullet_follow_action::Blood)
      .field("GunSwayScr", &bullet_follow_action::GunSwayScr)
      .field("IronsightsScr", &bullet_follow_action::IronsightsScr)
      .field("MainCanvas", &bullet_follow_action::MainCanvas)
      .state("muzzle", &bullet_follow_action::muzzle)
      .state("dis", &bullet_follow_action::dis)
      .state("flag", &bullet_follow_action::flag)
      .state("flag2", &bullet_follow_action::flag2)
      .state("DeadFlag", &bullet_follow_action::DeadFlag)
      .state("PlayerCamera", &bullet_follow_action::PlayerCamera);
  // The 3 has to match the size of the table in the header when an operation is added.
  OwnOps<bullet_follow_action, 3>::describe(t, kBulletFollowOwnOps);
}

}  // namespace sl
