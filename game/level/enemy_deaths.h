#pragma once
/// The one road an enemy's death takes to the running mission controller. The enemy counters
/// and the character framework's soldier hook report here; scenes bind nothing for it.

namespace sl {

enum class DeathReport {
  /// An enemy counter took the soldier off the mission's count: once per soldier.
  Counted,
  /// The character framework's soldier died; it reports one death up to twice.
  Repeatable,
};

/// game_manager runs its clear check on every report (its guard makes a repeat harmless);
/// Game_manager_2 counts one fewer on each counted report only, having no guard of its own.
void reportEnemyDeath(DeathReport report);

}  // namespace sl
