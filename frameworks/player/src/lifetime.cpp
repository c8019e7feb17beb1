/*
 * Destroys its own game object `seconds` after start, or sooner when the Expire operation is
 * called.
 */
#include "player/lifetime.h"

#include "engine/world.h"

namespace sl {

void Lifetime::start() {
  invoke(&Lifetime::Expire, seconds);
}

void Lifetime::Expire() {
  world().destroy(gameObject());
}

void Lifetime::describe(TypeBuilder<Lifetime>& t) {
  t.field("seconds", &Lifetime::seconds).op("Expire", &Lifetime::Expire);
}

}  // namespace sl
