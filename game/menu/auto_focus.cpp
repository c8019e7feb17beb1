#include "menu/auto_focus.h"

#include "engine/math.h"
#include "engine/time.h"

namespace sl {

void auto_focus::update() {
  GameObject* target = enemy.get();
  if (!target) return;
  GameObject& self = gameObject();
  const Vec3 toward = target->position() - self.position();
  // On the target itself there is no direction to turn to; keep the rotation.
  if (toward.lengthSquared() < 1e-12f) return;
  self.setRotation(Quat::rotateTowards(self.rotation(), Quat::lookRotation(toward, Vec3::up()),
                                       speed * time().deltaTime));
}

void auto_focus::describe(TypeBuilder<auto_focus>& t) {
  t.field("enemy", &auto_focus::enemy).field("speed", &auto_focus::speed);
}

}  // namespace sl
