#pragma once
/// The controller of a running mission: the set-up from the mission tables, the countdown, the
/// enemies left, the current mission group, pause, resume, fail, restarts, home, fire modes, the
/// clear check and the clears with their rewards. One per gameplay scene; its statics (the
/// mission statics, progress/shared_statics.h) outlive the scene.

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

class game_manager : public Component {
 public:
  // Scene references.
  Ref<GameObject> player;
  /// Fire-mode controls: exactly one is shown, naming the current mode.
  Ref<GameObject> Auto;
  Ref<GameObject> Manual;
  Ref<GameObject> pause_screen;
  Ref<GameObject> level_fail;
  Ref<GameObject> clear_screen;
  Ref<GameObject> clear_screen_2;
  Ref<GameObject> giftspanel;
  Ref<GameObject> loading_pannel;
  Ref<GameObject> ui_canvas;
  Ref<GameObject> game_play;
  /// The map overlay; the controller switches its canvas on and off.
  Ref<GameObject> map_canvas;
  /// Head-shot banner of the player framework's head-shot path.
  Ref<GameObject> headshot;
  Ref<Text> enemy_no;
  Ref<Text> TimerBar;
  /// Pause and fail panels: head-shot points, kill points, their sum.
  std::vector<Ref<Text>> pause_text;
  Ref<Text> HeadShottext;
  Ref<Text> totalreward;
  Ref<Text> enemycounttext;
  Ref<Text> giftstext;
  Ref<Image> health;
  /// Mission groups: element k holds mission k's enemies and props. `levels` serves episode 1,
  /// `levels_2` episode 2 (or 3 in the episode-3 scene).
  std::vector<Ref<GameObject>> levels;
  std::vector<Ref<GameObject>> levels_2;
  /// The two environment variants of the episode-3 scene.
  std::vector<Ref<GameObject>> environemnt;
  /// Player starts of missions 15 to 19 of episodes 1 and 2.
  std::vector<Ref<GameObject>> spawnsPoints;
  Ref<GameObject> RewardedBtn;
  /// Store page of the promoted game that MainStaticAd opens.
  std::string promotedGameLink;
  /// Mission countdown in seconds; its starting value is the scene's.
  float Timer = 0;

  // Run-time state.
  Ref<PlayerCharacter> FPSPlayerComponent;
  int minutes = 0;
  int seconds = 0;
  bool time_stop = false;
  /// Head shots that came through `head`.
  int counter = 0;
  /// Every active object tagged "Flesh", refreshed every frame.
  std::vector<Ref<GameObject>> enemy;
  int enemycount = 100;
  int earncoins = 0;
  int mode3Coins = 0;
  int counterrem = 0;
  int remaining = 0;
  /// Set from scene start until the first clear trigger: the clear starts once.
  bool isComplete = false;
  /// The clear has begun (a last death or a clear ran): the countdown stops and no fail follows.
  bool clearBegun = false;
  /// The fail panel is up: later entries of `fail` repeat nothing.
  bool failShown = false;
  /// The time scale when the pause came (a slowed lesson's 0.1): resume returns to it.
  float scaleBeforePause = 1;

  /// The mission set-up, before anything else of the scene reads the mission statics.
  void awake() override;
  /// The scene start after the set-up.
  void start() override;
  /// Countdown, labels, enemies left and the current mission group.
  void update() override;

  /// Fills the mission statics from the stored episode and mission, places the player and
  /// sends the start event.
  void setUp();

  void fail();
  void paused_game();
  void resume_game();
  void restart_game();
  void Restart();
  void home();
  void loading();
  void AutoFire();
  void ManualFire();
  void MainStaticAd();
  /// Controls a scene may bind; they do nothing.
  void Gun_Change() {}
  void rewarded_video() {}

  /// The clear check, on every enemy death.
  void die();
  /// Head-shot banner for 2 seconds, then one more head shot.
  void head();
  void showgifts_panel();

  // Clears and rewards (game_manager_clear.cpp).
  void die_temp();
  void level_clear();
  void level_clear_episode2();
  void level_clear_episode3();
  void Next_level();
  void Next_level_2();
  void Next_level_3();
  void DoublingCoins();

  static void describe(TypeBuilder<game_manager>& t);

 private:
  PrefStore* store() const;
  void setMapCanvas(bool on);
  void showPanelPoints();
  void endOfMissionAds();
  /// Leaves the mission for the scene at `index` (or named `name`) at normal speed.
  void leaveFor(int index);
  void leaveFor(const char* name);
  void beginClear();
  /// Panels run at normal speed, whatever slow motion was on when they came up.
  void normalSpeed();
  void updateTimerLabel();
  void showMissionGroup();
  Sequence headShotBanner();
  void clearEpisode(int episode);
  /// 100 coins a head shot, and the episode-3 clear's gift, mission coins and head shots, summed
  /// in 64 bits and held at the 32-bit limit.
  static int headShotReward();
  int episode3Reward() const;

  int fleshTag_ = -1;
  std::vector<GameObject*> fleshScratch_;
  TimerText timerText_{};
};

}  // namespace sl
