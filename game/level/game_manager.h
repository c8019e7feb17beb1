#pragma once
/// The controller of a running mission: the set-up from the mission tables, the countdown, the
/// enemies left, the current mission group, pause, resume, fail, restarts, home, fire modes, the
/// clear check and the clears with their rewards. One per gameplay scene; its statics (the
/// mission statics, progress/shared_statics.h) outlive the scene.

#include <array>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "level/mission_core.h"
#include "level/own_ops.h"

namespace sl {

class game_manager : public MissionCore {
 public:
  game_manager() : MissionCore(MapSwitch::Canvas) {}

  // Scene references beside the shared ones.
  /// Fire-mode controls: exactly one is shown, naming the current mode.
  Ref<GameObject> Auto;
  Ref<GameObject> Manual;
  Ref<GameObject> giftspanel;
  /// Pause and fail panels: head-shot points, kill points, their sum.
  std::vector<Ref<Text>> pause_text;
  Ref<Text> HeadShottext;
  Ref<Text> totalreward;
  Ref<Text> enemycounttext;
  Ref<Text> giftstext;
  /// The two environment variants of the episode-3 scene.
  std::vector<Ref<GameObject>> environemnt;
  /// Player starts of missions 15 to 19 of episodes 1 and 2.
  std::vector<Ref<GameObject>> spawnsPoints;
  Ref<GameObject> RewardedBtn;
  /// Store page of the promoted game that MainStaticAd opens.
  std::string promotedGameLink;

  // Run-time state.
  /// Head shots that came through `head`.
  int counter = 0;
  int enemycount = 100;
  int earncoins = 0;
  int mode3Coins = 0;
  int counterrem = 0;
  int remaining = 0;
  /// Set from scene start until the first clear trigger: the clear starts once.
  bool isComplete = false;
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
  void showPanelPoints();
  void endOfMissionAds();
  void beginClear();
  /// Panels run at normal speed, whatever slow motion was on when they came up.
  void normalSpeed();
  void showMissionGroup();
  void clearEpisode(int episode);
  /// 100 coins a head shot, and the episode-3 clear's gift, mission coins and head shots, summed
  /// in 64 bits and held at the 32-bit limit.
  static int headShotReward();
  int episode3Reward() const;
  /// Schedules one of this controller's own operations (`kGameManagerOwnOps`).
  void later(void (game_manager::*member)(), double delay);

  OwnOps<game_manager, 4> ownOps_;
};

/// What game_manager schedules on itself.
inline constexpr OwnOpTable<game_manager, 4> kGameManagerOwnOps{{
    {"showgifts_panel", &game_manager::showgifts_panel},
    {"level_clear", &game_manager::level_clear},
    {"level_clear_episode2", &game_manager::level_clear_episode2},
    {"loading", &game_manager::loading},
}};

}  // namespace sl
