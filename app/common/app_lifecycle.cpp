/*
 * Turns the system's background and foreground notices into at most one pause press per stay in
 * the background. `background_` is the latch: enterBackground closes it, enterForeground opens it
 * again.
 */
#include "common/app_lifecycle.h"

#include "common/pause_control.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "store/pref_store.h"

namespace sl {

AppLifecycle::AppLifecycle(World& world, PrefStore& store) : world_(world), store_(store) {}

AppLifecycle::Background AppLifecycle::enterBackground(std::span<const std::string> pauseOps) {
  Background out;
  // Repeated notices skip the press and the log line but still reach the commit, which picks up
  // writes made since the first.
  if (!background_) {
    background_ = true;
    if (Button* b = pressPauseControl(world_, pauseOps)) out.pressed = b->gameObject().path();
    world_.log().write(out.pressed.empty() ? "lifecycle: background, nothing to pause"
                                           : "lifecycle: background, pressed " + out.pressed);
  }
  // The store says why when the disk refuses; the values stay in memory for the next commit.
  out.committed = store_.commit();
  return out;
}

void AppLifecycle::enterForeground() {
  if (!background_) return;
  background_ = false;
  world_.log().write("lifecycle: foreground");
}

bool AppLifecycle::commit() {
  return store_.commit();
}

}  // namespace sl
