/*
 * Moves between play, pause and death by changing the time scale, the player's paused flag and the
 * visible panels together. The flags paused and deathShown guard these changes, so a repeated call
 * does nothing. Death arrives through the dieImage hook or the showDeath operation and takes
 * precedence over a pause.
 */
#include "hud/arena_panels.h"

#include <string>

#include "engine/object.h"
#include "engine/world.h"
#include "player/player_character.h"
#include "player/player_hooks.h"
#include "progress/scene_refs.h"

namespace sl {

void ArenaPanels::start() {
  refs::show(pausePanel, false);
  refs::show(deathPanel, false);
  if (PlayerHooks* hooks = world().service<PlayerHooks>())
    hooks->dieImage.connect(*this, [this](PlayerCharacter& p) {
      // The hook passes whichever character died, so only the player of this component brings up
      // the panel.
      if (&p == player.get()) showDeath();
    });
}

void ArenaPanels::paused_game() {
  // The dead have their own screen; a second pause would lose the speed the first one found.
  if (deathShown || paused) return;
  paused = true;
  const float scale = time().timeScale;
  // Storing a scale of 0 would leave the game frozen after resuming, so 1 is kept instead; a slow
  // motion of 0.5 is kept as 0.5.
  scaleBeforePause = scale > 0 ? scale : 1;
  world().setTimeScale(0);
  if (PlayerCharacter* p = player.get()) p->paused = true;
  refs::show(hud, false);
  refs::show(pausePanel, true);
}

void ArenaPanels::resume_game() {
  if (!paused) return;
  paused = false;
  world().setTimeScale(scaleBeforePause);
  if (PlayerCharacter* p = player.get()) p->paused = false;
  refs::show(pausePanel, false);
  refs::show(hud, true);
}

void ArenaPanels::showDeath() {
  if (deathShown) return;
  deathShown = true;
  // Resuming restores the clock and hides the pause panel, but also frees the player and shows the
  // HUD, so it must run before the lines below.
  if (paused) resume_game();
  if (PlayerCharacter* p = player.get()) p->paused = true;
  refs::show(hud, false);
  refs::show(deathPanel, true);
}

void ArenaPanels::leaveFor(const char* scene) {
  // Pressed on the pause panel the clock stands at 0; the next scene must not start frozen.
  world().setTimeScale(1);
  world().loadScene(scene);
}

void ArenaPanels::Restart() {
  const std::string scene = world().activeSceneName();
  leaveFor(scene.c_str());
}

void ArenaPanels::home() {
  leaveFor("main_menu");
}

void ArenaPanels::describe(TypeBuilder<ArenaPanels>& t) {
  t.field("player", &ArenaPanels::player)
      .field("hud", &ArenaPanels::hud)
      .field("pausePanel", &ArenaPanels::pausePanel)
      .field("deathPanel", &ArenaPanels::deathPanel)
      .state("scaleBeforePause", &ArenaPanels::scaleBeforePause)
      .state("paused", &ArenaPanels::paused)
      .state("deathShown", &ArenaPanels::deathShown)
      .op("paused_game", &ArenaPanels::paused_game)
      .op("resume_game", &ArenaPanels::resume_game)
      .op("Restart", &ArenaPanels::Restart)
      .op("home", &ArenaPanels::home)
      .op("showDeath", &ArenaPanels::showDeath);
}

}  // namespace sl
