#pragma once
/// The state the game hands from scene to scene and between the classes of one scene: one copy
/// for the whole run, starting at 0, false or empty, never saved. The mission controller
/// registers the mission statics as its own (`game_manager.level_number`) and the menu the
/// return flags (`menu_manger.isHome`); game code reads and writes them here directly.

#include "engine/handle.h"

namespace sl {

class Image;
class game_manager;

/// The running mission and the menu's reopen flags.
struct MissionStatics {
  /// The mission controller of the current gameplay scene.
  static inline Ref<game_manager> instance;
  /// Enemies of the current mission.
  static inline int count = 0;
  /// Current mission of episodes 1, 2 and 3.
  static inline int level_number = 0;
  static inline int level_number_2 = 0;
  static inline int level_number_3 = 0;
  /// The player's health bar: its fill, 0 to 1, is the player's health as the game sees it.
  static inline Ref<Image> player_health_bar;
  /// Head hits on enemies' head boxes in this mission.
  static inline int headShots = 0;
  /// Which episode's mission list the menu reopens after a mission.
  static inline bool lvlselection1 = false;
  static inline bool lvlselectin2 = false;
  static inline bool lvlselectin3 = false;
  /// Enemies of the mission still alive.
  static inline int remenemy = 0;
  /// The scene was entered through a restart.
  static inline bool isAds = false;
};

/// How the menu was entered from a mission.
struct MenuReturnFlags {
  /// Through the mission's home control.
  static inline bool isHome = false;
  /// After an episode's last mission was cleared and its next control used.
  static inline bool isNext = false;
};

}  // namespace sl
