#pragma once
/// The health bar above an enemy: its fill follows the enemy's health, it grows with the
/// camera's distance so that it stays readable far away, and it faces the camera.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace sl {

class SoldierHealth;

class SliderScaler : public Component {
 public:
  /// The bar's root, whose scale changes with distance.
  Ref<GameObject> mySlider;
  /// The camera the bar faces; left empty (as in a prefab, which cannot name the scene's
  /// camera), the scene's main camera at start.
  Ref<GameObject> Cam;
  /// The point whose distance to the camera sets the scale.
  Ref<GameObject> _slider;
  /// The bar's fill.
  Ref<Image> HealthSlider;
  /// The bar's background, hidden once the fill reaches 0.
  Ref<GameObject> bgSlider;
  /// This enemy's health (0 to 100).
  Ref<SoldierHealth> obj;
  /// Last measured camera distance.
  float distance = 0;
  /// mySlider's scale as the scene set it.
  Vec3 temp = Vec3::one();

  /// Remembers mySlider's scene scale.
  void awake() override;
  /// Takes the scene's main camera when Cam is empty.
  void start() override;
  /// Fill, background, distance scale and facing, in that order.
  void fixedUpdate() override;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<SliderScaler>& t);
};

}  // namespace sl
