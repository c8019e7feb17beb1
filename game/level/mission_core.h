#pragma once
/// What the two mission controllers share: their scene references, the mission tables, the
/// countdown and its label, the enemies list, the player's arming, the pause, resume and fail
/// screens, the way out of the scene and the head-shot banner. Each controller derives from it,
/// registers the shared fields under its own type's name and keeps what only it does (its
/// statics, its clears, its score) to itself.

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/sequence.h"
#include "level/mission_table.h"
#include "level/timer_text.h"

namespace sl {

class GameObject;
class Image;
class PlayerCharacter;
class PrefStore;
class Text;

class MissionCore : public Component {
 public:
  /// How a controller turns the map overlay on and off.
  enum class MapSwitch { Canvas, Object };

  // Scene references.
  /// The player rig the set-up moves and turns.
  Ref<GameObject> player;
  Ref<GameObject> pause_screen;
  Ref<GameObject> level_fail;
  /// Clear screens of episodes 1 and 2, and the loading panel before the next mission.
  Ref<GameObject> clear_screen;
  Ref<GameObject> clear_screen_2;
  Ref<GameObject> loading_pannel;
  /// The interface layer hidden by pause and fail.
  Ref<GameObject> ui_canvas;
  /// Play controls, hidden by pause and fail, shown again by resume.
  Ref<GameObject> game_play;
  /// The map overlay.
  Ref<GameObject> map_canvas;
  /// The head-shot banner.
  Ref<GameObject> headshot;
  /// Shows the enemies left.
  Ref<Text> enemy_no;
  /// Shows the time left as minutes and seconds.
  Ref<Text> TimerBar;
  /// The player's health bar.
  Ref<Image> health;
  /// Mission groups: element k holds mission k's enemies and props.
  std::vector<Ref<GameObject>> levels;
  std::vector<Ref<GameObject>> levels_2;
  /// Mission countdown in seconds; its starting value is the scene's.
  float Timer = 0;

  // Run-time state.
  /// The player component, found at scene start through the main camera.
  Ref<PlayerCharacter> FPSPlayerComponent;
  /// The countdown split for display.
  int minutes = 0;
  int seconds = 0;
  /// The countdown runs; set at scene start.
  bool time_stop = false;
  /// Every active object tagged "Flesh", refreshed every frame.
  std::vector<Ref<GameObject>> enemy;
  /// The clear has begun: the countdown stops and no fail follows.
  bool clearBegun = false;
  /// The fail screen is up.
  bool failShown = false;

 protected:
  explicit MissionCore(MapSwitch map) : map_(map) {}

  PrefStore* store() const;
  /// The mission tables, read when the controller woke.
  const missions::MissionTable& missionTable() const { return table_; }

  /// Reads the mission tables and looks the "Flesh" tag up once.
  void wakeCore();

  /// Finds the player component and hands the player every weapon with full ammunition.
  void armPlayer();
  /// Hides the banners the way in left up (all three after a reload flagged in
  /// `reloadFlag`, which is cleared) and shows the top banner. Without an ad manager a
  /// controller that `keepsFlagWithoutAds` leaves the flag for a later start.
  void startBanners(bool& reloadFlag, bool keepsFlagWithoutAds);
  /// The first steps of a frame: the enemies list, the label (last frame's time), then the
  /// countdown. True when the time is out and the mission is not being cleared: the caller
  /// fails it.
  bool runClock();
  void showMap(bool on);
  /// Fail screen up; the map, the interface, the play controls and the player's input away.
  void showFailScreen();
  /// The enemies still standing vanish.
  void hideEnemies();
  /// Pause screen up, the same things away, the clock stopped.
  void showPauseScreen();
  /// Everything the pause took given back, at `timeScale`.
  void hidePauseScreen(float timeScale);
  /// Leaves for the scene at `index` (or named `name`) at normal speed: pressed on the pause
  /// screen the clock stands at 0, and the next scene must not start frozen.
  void leaveFor(int index);
  void leaveFor(std::string_view name);
  /// Asks the player to fade out and reload the level.
  void restartMap();
  /// Shows the head-shot banner for `duration` seconds of game time, then counts one in
  /// `counter` when there is one.
  Sequence headShotBanner(float duration, int* counter);
  /// Shows exactly the group at `current`; groups already right are left alone.
  static void showOnly(const std::vector<Ref<GameObject>>& groups, int current);

 private:
  MapSwitch map_;
  missions::MissionTable table_;
  int fleshTag_ = -1;
  std::vector<GameObject*> fleshScratch_;
  TimerText timerText_{};
};

}  // namespace sl
