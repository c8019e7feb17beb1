#include "player/lifetime.h"

#include "engine/world.h"

namespace sl {

void Lifetime::start() {
  invoke("Expire", seconds);
}

void Lifetime::Expire() {
  world().destroy(gameObject());
}

}  // namespace sl
