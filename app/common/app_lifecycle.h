#pragma once
/// The app's life as a phone's operating system runs it, the same in both fronts: the desktop
/// client turns SDL's application events and the window's focus into these calls, and the
/// console's `lifecycle` command makes the same calls for scripts and tests.

#include <span>
#include <string>

namespace sl {

class PrefStore;
class World;

class AppLifecycle {
 public:
  AppLifecycle(World& world, PrefStore& store);

  struct Background {
    /// Path of the pause control pressed; empty when the scene has none, or when the app was
    /// in the background already.
    std::string pressed;
    /// True once every pending store write is on disk.
    bool committed = false;
  };
  /// The app leaves the screen: presses the running scene's pause control (one bound to one of
  /// `pauseOps`), then commits every pending store write before it returns, since the
  /// operating system may end a background app without another word. Only the way into the
  /// background presses: the events that follow (focus loss, will and did enter background)
  /// commit again but press nothing, so a pause is never pressed twice.
  Background enterBackground(std::span<const std::string> pauseOps);
  /// The app is back on screen. Nothing resumes by itself: the player resumes from the pause
  /// panel.
  void enterForeground();
  /// The operating system is ending the app or is short of memory: every pending write goes
  /// to disk. True once nothing is pending.
  bool commit();
  bool inBackground() const { return background_; }

 private:
  World& world_;
  PrefStore& store_;
  bool background_ = false;
};

}  // namespace sl
