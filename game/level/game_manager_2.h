#pragma once
/// The smaller mission controller of episodes 1 and 2: the player's start and the enemy count
/// from its own table of 15 missions, the countdown, the enemies left, the mission groups, pause,
/// resume, fail, the clears and the next mission. Its mission numbers and count belong to the
/// instance; only the instance, its health bar and its ad flag are static.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "level/timer_text.h"

namespace sl {

class GameObject;
class Image;
class PlayerCharacter;
class PrefStore;
class Text;

class Game_manager_2 : public Component {
 public:
  /// Pause screen.
  Ref<GameObject> pause_screen;
  /// In-mission interface canvas.
  Ref<GameObject> ui_canvas;
  /// Play controls, hidden while paused or failed.
  Ref<GameObject> game_play;
  /// Fail screen.
  Ref<GameObject> level_fail;
  /// Clear screen of episode 1.
  Ref<GameObject> clear_screen;
  /// Clear screen of episode 2.
  Ref<GameObject> clear_screen_2;
  /// Mini-map overlay.
  Ref<GameObject> map_canvas;
  /// Loading panel shown before the next mission loads.
  Ref<GameObject> loading_pannel;
  /// The player object placed at mission start.
  Ref<GameObject> player;
  /// Head-shot banner.
  Ref<GameObject> headshot;
  /// Enemies still to kill: the table's count, or the scene's value outside the table.
  int count = 0;
  /// Episode-1 mission number, also used for episode 2's placement, clear and last mission.
  int level_number = 0;
  /// Episode-2 mission number: picks the episode-2 group only.
  int level_number_2 = 0;
  /// Shows `count`.
  Ref<Text> enemy_no;
  /// Mission time left in seconds; its starting value is the scene's.
  float Timer = 0;
  /// The time left split for display.
  int minutes = 0;
  /// The seconds part of the time left.
  int seconds = 0;
  /// Shows the time left.
  Ref<Text> TimerBar;
  /// While true the timer runs.
  bool time_stop = false;
  /// The active objects tagged "Flesh", refreshed every frame.
  std::vector<Ref<GameObject>> enemy;
  /// Episode-1 mission groups: only the one at `level_number` is active.
  std::vector<Ref<GameObject>> levels;
  /// Episode-2 mission groups: only the one at `level_number_2` is active.
  std::vector<Ref<GameObject>> levels_2;
  /// The player's health bar.
  Ref<Image> health;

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
  PrefStore* store() const;
  void place();
  void showGroups();
  void clearEpisode(bool episode2);
  void nextMission(bool episode2);
  void leaveFor(int index);
  void leaveFor(const std::string& name);
  Sequence head_shot();

  Ref<PlayerCharacter> playerComponent_;
  int fleshTag_ = -1;
  std::vector<GameObject*> fleshScratch_;
  TimerText timerText_{};
  /// The clear is under way: the clock no longer runs out on a won mission.
  bool clearBegun_ = false;
  /// The fail screen is up: later entries only put away the enemies that came back.
  bool failShown_ = false;
};

}  // namespace sl
