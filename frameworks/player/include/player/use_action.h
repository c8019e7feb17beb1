#pragma once
/// The use action on the main camera: on the use press, a ray from the camera finds an object
/// tagged "Usable" within reach and sends it "PickUpItem" with the player object.

#include "engine/component.h"
#include "engine/handle.h"

namespace sl {

class FirstPersonCamera;
class PlayerCharacter;

class UseAction : public Component {
 public:
  float reach = 2.5f;

  void start() override;
  void update() override;
  /// Uses what the camera looks at now; true when a usable object was there.
  bool use();

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<UseAction>& t);

 private:
  Ref<FirstPersonCamera> camera_;
  Ref<PlayerCharacter> player_;
  int usableTag_ = -1;
};

}  // namespace sl
