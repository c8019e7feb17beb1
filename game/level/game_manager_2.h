#pragma once
/// The smaller mission controller of episodes 1 and 2: the player's start and the enemy count
/// from its own table of 15 missions, the countdown, the enemies left, the mission groups, pause,
/// resume, fail, the clears and the next mission. Its mission numbers and count belong to the
/// instance; only the instance, its health bar and its ad flag are static.

#include <array>

#include "engine/registry.h"
#include "level/mission_core.h"
#include "level/own_ops.h"

namespace sl {

class Game_manager_2 : public MissionCore {
 public:
  Game_manager_2() : MissionCore(MapSwitch::Object) {}

  /// Enemies still to kill: the table's count, or the scene's value outside the table.
  int count = 0;
  /// Episode-1 mission number, also used for episode 2's placement, clear and last mission.
  int level_number = 0;
  /// Episode-2 mission number: picks the episode-2 group only.
  int level_number_2 = 0;

  /// The live controller.
  static inline Ref<Game_manager_2> instance;
  /// This controller's own copy of the health bar, set at scene start.
  static inline Ref<Image> player_health_bar;
  /// The scene was left or reloaded: the next start hides all three banners.
  static inline bool isAds = false;

  /// Reads the mission numbers and places the player, before the player's parts take a pose.
  void awake() override;
  /// Starts the timer, publishes the instance, arms the player and sets the banners.
  void start() override;
  /// Timer, labels, mission groups and the clear check.
  void update() override;

  /// Shows the fail screen and takes the player, the controls and the enemies away.
  void fail();
  /// Asks the player to fade out and reload the level.
  void restart_game();
  /// Gives the mission back after a pause.
  void resume_game();
  /// Stops the game behind the pause screen.
  void paused_game();
  /// One enemy fewer (no lower bound).
  void die();
  /// Shows the head-shot banner for 2 seconds of game time.
  void head();
  /// Episode 1's clear: its screen and the cleared count.
  void level_clear();
  /// Episode 2's clear, against the episode-1 mission number.
  void level_clear_episode2();
  /// Back to the main menu.
  void home();
  /// Episode 1's next mission, or the menu after the last.
  void Next_level();
  /// Episode 2's next mission, or the menu after the episode-1 number's last.
  void Next_level_2();
  /// The delayed step of the next controls: the scene again, with the next mission.
  void loading();
  /// Reloads the active scene.
  void Restart();

  /// Its fields, statics and operations under the names scene files use.
  static void describe(TypeBuilder<Game_manager_2>& t);

 private:
  void place();
  void clearEpisode(bool episode2);
  void nextMission(bool episode2);
  /// Schedules one of this controller's own operations (`kGameManager2OwnOps`).
  void later(void (Game_manager_2::*member)(), double delay);

  OwnOps<Game_manager_2, 3> ownOps_;
};

/// What Game_manager_2 schedules on itself.
inline constexpr OwnOpTable<Game_manager_2, 3> kGameManager2OwnOps{{
    {"level_clear", &Game_manager_2::level_clear},
    {"level_clear_episode2", &Game_manager_2::level_clear_episode2},
    {"loading", &Game_manager_2::loading},
}};

}  // namespace sl
