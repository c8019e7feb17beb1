#pragma once
/// The game's reactions at the frameworks' hook points: the player's damage lowering the
/// health bar and ending in the mission's fail, deaths and head shots reaching the mission
/// controller and the enemy counters, the freeze of the last-enemy kill shot, the aim hook's
/// tutorial signals and automatic fire, and the sniper's kill shot on the last enemy.

namespace sl {

class PlayerHooks;
struct SoldierHooks;

/// Subscribes the reactions; they live as long as the hook services.
void connectMissionReactions(PlayerHooks* player, SoldierHooks* soldiers);

}  // namespace sl
