#include "menu/slider_scaler.h"

#include "engine/world.h"
#include "soldiers/soldier_health.h"

namespace sl {

namespace {
/// Beyond this distance the bar grows with it.
constexpr float kScaleFromDistance = 11.5f;
/// Scale per unit of distance beyond the threshold.
constexpr float kScalePerUnit = 0.06f;
}  // namespace

void SliderScaler::awake() {
  if (GameObject* s = mySlider.get()) temp = s->localScale();
  if (!HealthSlider || !obj)
    reportSetupProblem(!HealthSlider ? "HealthSlider" : "obj",
                       "HealthSlider or obj is not set; the bar does not follow the health");
}

void SliderScaler::start() {
  // Looked up once: the bar then faces that camera without a search on every step.
  if (!Cam) Cam = world().mainCamera();
}

void SliderScaler::fixedUpdate() {
  Image* fill = HealthSlider.get();
  SoldierHealth* health = obj.get();
  if (fill && health) {
    fill->fillAmount = health->health * 0.01f;
    if (fill->fillAmount <= 0)
      if (GameObject* bg = bgSlider.get()) bg->setActive(false);
  }
  GameObject* cam = Cam.get();
  if (!cam) return;
  const Vec3 camPos = cam->position();
  if (GameObject* point = _slider.get()) {
    distance = Vec3::distance(camPos, point->position());
    if (GameObject* bar = mySlider.get())
      bar->setLocalScale(distance > kScaleFromDistance ? Vec3::one() * (kScalePerUnit * distance)
                                                       : temp);
  }
  // Forward points straight away from the camera, so the bar's face is toward it.
  GameObject& self = gameObject();
  self.lookAt(self.position() * 2 - camPos);
}

void SliderScaler::describe(TypeBuilder<SliderScaler>& t) {
  t.field("mySlider", &SliderScaler::mySlider)
      .field("Cam", &SliderScaler::Cam)
      .field("_slider", &SliderScaler::_slider)
      .field("HealthSlider", &SliderScaler::HealthSlider)
      .field("bgSlider", &SliderScaler::bgSlider)
      .field("obj", &SliderScaler::obj)
      .state("distance", &SliderScaler::distance)
      .state("temp", &SliderScaler::temp);
}

}  // namespace sl
