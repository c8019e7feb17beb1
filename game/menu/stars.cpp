#include "menu/stars.h"

namespace sl {

namespace {
void show(const Ref<GameObject>& o) {
  if (GameObject* g = o.get()) g->setActive(true);
}
}  // namespace

void stars::onEnable() {
  startSequence(stars_animate(), "stars_animate");
}

Sequence stars::stars_animate() {
  // The two short waits end on the next frames: the stars follow each other frame by frame.
  co_await waitSeconds(0.1);
  show(star1);
  co_await waitSeconds(0.01);
  show(star2);
  co_await waitSeconds(0.001);
  show(star3);
}

void stars::describe(TypeBuilder<stars>& t) {
  t.field("star1", &stars::star1)
      .field("star2", &stars::star2)
      .field("star3", &stars::star3)
      .op("stars_animate", &stars::stars_animate);
}

}  // namespace sl
