#pragma once
/// The arena's pause and death screens: pausing stops the game clock and shows the pause panel,
/// resuming returns to the speed the pause found; the player's death (the framework's
/// `dieimage`, 3 seconds after dying) shows the death panel. Restart reloads the arena, home
/// loads the main menu.

#include "engine/component.h"
#include "engine/handle.h"

namespace sl {

class PlayerCharacter;

class ArenaPanels : public Component {
 public:
  Ref<PlayerCharacter> player;
  /// Hidden while a panel shows.
  Ref<GameObject> hud;
  Ref<GameObject> pausePanel;
  Ref<GameObject> deathPanel;
  /// Run-time state: the time scale the pause found, and which panel is up.
  float scaleBeforePause = 1;
  bool paused = false;
  bool deathShown = false;

  void start() override;

  void paused_game();
  void resume_game();
  void Restart();
  void home();
  void showDeath();

  static void describe(TypeBuilder<ArenaPanels>& t);

 private:
  void leaveFor(const char* scene);
};

}  // namespace sl
