#pragma once
/// A health pickup in the world: walking into it or using it heals the player; walked into, it
/// also raises the mission's health bar. Untaken, it removes itself 15 seconds after it became
/// active.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/sequence.h"

namespace sl {

class GameObject;
class PlayerCharacter;

class HealthPickup : public Component {
 public:
  float healthToAdd = 25;
  /// Destroyed once it has healed.
  bool removeOnUse = true;
  std::string pickupSound;
  /// Played when the player is already at full health.
  std::string fullSound;
  /// An icon for the scene's reticle; the pickup does not use it.
  std::string healthPickupReticle;

  Ref<PlayerCharacter> FPSPlayerComponent;

  void start() override;
  void onEnable() override;
  void onTriggerEnter(Collider& other) override;

  /// Taken by walking into it: heals and raises the health bar.
  void healpick();
  /// Taken by the use action of `user` (the player object): heals, the bar stays.
  void PickUpItem(GameObject* user);
  /// Gives back to the pool what is stuck to the pickup before it goes.
  void FreePooledObjects();
  /// Waits 15 seconds of game time, then destroys the pickup.
  Sequence destroy_usable();

  static void describe(TypeBuilder<HealthPickup>& t);

 private:
  void take(bool raiseBar);
  void play(const std::string& clip);
};

}  // namespace sl
