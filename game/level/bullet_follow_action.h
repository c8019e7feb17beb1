#pragma once
/// The sniper's kill shot on the last enemy: a bullet rig that flies from the weapon to the
/// impact marker in real time with its own camera behind it, kills the enemy whose hit box its
/// trigger meets, and asks for the mission clear when it arrives.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "level/own_ops.h"

namespace sl {

class Camera;
class GameObject;
class WeaponAim;

class bullet_follow_action : public Component {
 public:
  /// The impact marker (the object tagged "HitPoint"), found at start.
  Ref<GameObject> muzzle;
  /// Share of the remaining way closed per real second.
  float smoothSpeed = 0.5f;
  /// Distance to the marker, measured every frame.
  float dis = 0;
  /// Arrival not handled yet.
  bool flag = false;
  /// Close-range speed-up not applied yet.
  bool flag2 = false;
  /// Impact on a hit box not handled yet.
  bool DeadFlag = false;
  /// The follow camera (with an Animation).
  Ref<GameObject> BulletCamera;
  Ref<GameObject> BulletModel;
  /// Shown at start and left behind after 3.5 seconds.
  Ref<GameObject> MuzzleTobeShownOnFire;
  /// Detached at start so that it stays where it is.
  Ref<GameObject> Soldier;
  /// Shown 0.1 seconds after the impact.
  Ref<GameObject> Blood;
  /// The weapon's sway and sights, switched off for the flight.
  Ref<WeaponAim> GunSwayScr;
  Ref<WeaponAim> IronsightsScr;
  /// The camera of the object tagged "MainCamera", found at start.
  Ref<Camera> PlayerCamera;
  /// The mission interface; its canvas goes off for the flight.
  Ref<GameObject> MainCanvas;

  /// Finds the operations it schedules on itself.
  void awake() override;
  void start() override;
  /// The flight step, in real time.
  void update() override;
  void onTriggerEnter(Collider& other) override;

  void SetSpeedTo2();
  void CanvasOn();
  void BloodOn();

  static void describe(TypeBuilder<bullet_follow_action>& t);

 private:
  void setMainCanvas(bool on);
  void setFollowFieldOfView();
  /// Schedules one of this rig's own operations (`kBulletFollowOwnOps`).
  void later(void (bullet_follow_action::*member)(), double delay);

  OwnOps<bullet_follow_action, 3> ownOps_;
};

/// What the rig schedules on itself: the late slow-down, the interface's return, the blood.
inline constexpr OwnOpTable<bullet_follow_action, 3> kBulletFollowOwnOps{{
    {"SetSpeedTo2", &bullet_follow_action::SetSpeedTo2},
    {"CanvasOn", &bullet_follow_action::CanvasOn},
    {"BloodOn", &bullet_follow_action::BloodOn},
}};

}  // namespace sl
