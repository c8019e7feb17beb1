#pragma once
/// Which of a world's soldiers are firing at the player now. A soldier whose `maxEngaged` is
/// above 0 takes a place here before it fires and gives it up when it loses sight of the
/// player, is switched off or dies; it fires only while it holds one, and it gets one only
/// while fewer than its `maxEngaged` soldiers hold theirs. The others stand ready, turned
/// toward the player. The soldiers' module installs one per world; without one nobody waits.

#include <vector>

#include "engine/handle.h"
#include "engine/world.h"

namespace sl {

class SoldierAI;

class SoldierSquad {
 public:
  SoldierSquad() { holders_.reserve(64); }

  /// True when `ai` holds a place afterwards: it had one, or one was free under `limit`.
  bool engage(SoldierAI& ai, int limit);
  void release(const SoldierAI& ai);
  /// How many soldiers hold a place (soldiers gone or switched off no longer count).
  int engaged();

  static SoldierSquad* of(World& w) { return w.service<SoldierSquad>(); }

 private:
  void dropStale();
  std::vector<Ref<SoldierAI>> holders_;
};

}  // namespace sl
