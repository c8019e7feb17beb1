// requires: sl_desktop
// The HUD, the damage flash, the death screen and the pause panel in real frames of the
// desktop client, and pausing from the client's own events: Escape, a lost focus and the
// settings window stop the soldiers' clock, and resuming returns to the speed from before. What
// the HUD draws over the view never keeps a click from it.

#include <cstdint>
#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/mission_start.h"
#include "engine/ui.h"
#include "headless/console.h"
#include "hud/arena_panels.h"
#include "hud/player_hud.h"
#include "player/player_character.h"
#include "soldiers/soldier_ai.h"
#include "support/desktop_frames.h"
#include "support/mission_app.h"

// Mesa and the D-Bus library keep allocations to process exit on purpose.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl::test {
namespace {

bool green(const uint8_t* p) {
  return p[1] > 150 && p[0] < 140 && p[2] < 140;
}
bool white(const uint8_t* p) {
  return p[0] > 200 && p[1] > 200 && p[2] > 200;
}
bool light(const uint8_t* p) {
  return p[0] > 170 && p[1] > 170 && p[2] > 170;
}
/// The green of the panels' first button, darker than the health bar's.
bool buttonGreen(const uint8_t* p) {
  return p[1] > 100 && p[1] > p[0] + 50 && p[1] > p[2] + 30;
}
bool red(const uint8_t* p) {
  return p[0] > 170 && p[1] < 110 && p[2] < 110;
}

class DesktopHud : public DesktopFrames {
 protected:
  /// Pixels of the 640×360 frame within [x0, x1) × [y0, y1) that pass `test`.
  int count(int x0, int y0, int x1, int y1, bool (*test)(const uint8_t*)) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(px(x, y));
    return n;
  }
  void tap(SDL_Keycode k) {
    key(k, true);
    key(k, false);
  }
  nlohmann::json run(const std::string& line) {
    if (!console) console = std::make_unique<Console>(*app, 1.0 / 60.0);
    nlohmann::json a = nlohmann::json::parse(*console->execute(line));
    EXPECT_TRUE(a["ok"].get<bool>()) << line << ": " << a.dump();
    return a;
  }
  World& world() { return app->world(); }
  ArenaPanels& panels() { return *world().findObjectOfType<ArenaPanels>(); }
  PlayerCharacter& player() { return *world().find("Player")->getComponent<PlayerCharacter>(); }
  SoldierAI& soldier() { return *world().find("Enemy1")->getComponent<SoldierAI>(); }

  void TearDown() override {
    // The console refers to the application: it goes first.
    console.reset();
    DesktopFrames::TearDown();
  }

  std::unique_ptr<Console> console;
};

// On the arena's pause panel (reference 1280×720, drawn at half size) Resume sits just above
// the centre.
constexpr int kResumeX = 320, kResumeY = 170;

TEST_F(DesktopHud, EscapeFocusLossAndTheSettingsWindowStopTheSoldiersClock) {
  ASSERT_TRUE(startShipped("arena")) << "no scene arena in " SL_CONTENT_DIR "/build.json";
  enum class Way { Escape, FocusLost, Settings };
  for (Way way : {Way::Escape, Way::FocusLost, Way::Settings}) {
    SCOPED_TRACE(static_cast<int>(way));
    // The soldiers see the player and fight; a slowed moment stands in for a slowed lesson.
    world().setTimeScale(0.5f);
    frames(40);
    ASSERT_FALSE(panels().paused);
    if (way == Way::Escape) {
      tap(SDLK_ESCAPE);
    } else if (way == Way::FocusLost) {
      SDL_Event f{};
      f.type = SDL_WINDOWEVENT;
      f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      push(f);
    } else {
      tap(SDLK_F1);
    }
    frames(1);
    EXPECT_TRUE(panels().paused);
    EXPECT_EQ(world().time().timeScale, 0);
    EXPECT_FALSE(client->mouseLook());
    const double game = world().time().time;
    const int shots = soldier().shotsFired;
    const SoldierAI::State state = soldier().state;
    const Vec3 at = soldier().gameObject().position();
    const float yaw = soldier().gameObject().rotation().y;
    const float hp = player().hitPoints;
    frames(90);
    EXPECT_EQ(world().time().time, game);
    EXPECT_EQ(soldier().shotsFired, shots);
    EXPECT_EQ(soldier().state, state);
    EXPECT_EQ(soldier().gameObject().position(), at);
    EXPECT_EQ(soldier().gameObject().rotation().y, yaw);
    EXPECT_EQ(player().hitPoints, hp);
    if (way == Way::Settings) {
      // Closing the window leaves the game paused, to be resumed from the panel.
      tap(SDLK_F1);
      frames(2);
      EXPECT_TRUE(panels().paused);
    }
    click(kResumeX, kResumeY);
    frames(2);
    EXPECT_FALSE(panels().paused);
    EXPECT_FLOAT_EQ(world().time().timeScale, 0.5f);
    EXPECT_GT(world().time().time, game);
  }
  // Pausing twice keeps the speed the first pause found.
  tap(SDLK_ESCAPE);
  frames(1);
  tap(SDLK_ESCAPE);
  frames(1);
  click(kResumeX, kResumeY);
  frames(1);
  EXPECT_FLOAT_EQ(world().time().timeScale, 0.5f);
}

TEST_F(DesktopHud, PauseInAMissionReturnsToTheSlowedLesson) {
  resetMissionStatics();
  ASSERT_TRUE(startShipped("arena")) << "no scene arena in " SL_CONTENT_DIR "/build.json";
  // As the lesson's screenshot script starts it: episode 1, mission 0, a fresh store.
  run("set prefs.episode 1");
  run("set prefs.nextlevel_load 0");
  run("load episode1");
  run("run 2");
  // Lesson 1 slows the game at the first aim at an enemy.
  run("aim @Missions/Mission00/Enemy01/Body/Torso");
  frames(3);
  const float slowed = world().time().timeScale;
  ASSERT_GT(slowed, 0);
  ASSERT_LT(slowed, 1);
  tap(SDLK_ESCAPE);
  frames(1);
  EXPECT_EQ(world().time().timeScale, 0);
  GameObject* panel = world().find("PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  const double game = world().time().time;
  frames(30);
  EXPECT_EQ(world().time().time, game);
  click(kResumeX, kResumeY);
  frames(1);
  EXPECT_FLOAT_EQ(world().time().timeScale, slowed);
  EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(DesktopHud, HudFlashDeathAndPauseShowInTheFrame) {
  ASSERT_TRUE(startShipped("arena")) << "no scene arena in " SL_CONTENT_DIR "/build.json";
  frames(30);
  // The HUD: a full green health bar bottom left, the rounds bottom right, no red anywhere
  // near the centre.
  EXPECT_GT(count(20, 332, 190, 343, green), 1500);
  EXPECT_GT(count(520, 275, 620, 290, white), 30) << "the ammunition count";
  EXPECT_GT(count(545, 255, 600, 266, light), 5) << "the weapon's name";
  EXPECT_EQ(count(160, 40, 480, 160, red), 0);
  const uint8_t* sky = px(320, 30);
  const int skyRed = sky[0], skyBlue = sky[2];

  // Damage from the soldier ahead on the right: the view turns red and the arrow stands
  // above the centre, toward the right.
  run("damage @Player 30 from=@Enemy3");
  frames(2);
  EXPECT_GT(px(320, 30)[0], skyRed + 40);
  EXPECT_LT(px(320, 30)[2], skyBlue);
  const int right = count(330, 40, 480, 160, red), left = count(160, 40, 310, 160, red);
  EXPECT_GT(right, 100);
  EXPECT_LT(left, right / 4);
  // The bar shows 70 of 100 points.
  EXPECT_GT(count(20, 332, 125, 343, green), 900);
  EXPECT_EQ(count(140, 332, 190, 343, green), 0);
  frames(80);
  EXPECT_NEAR(px(320, 30)[0], skyRed, 12) << "the flash fades";

  // The pause panel: its title and its green Resume button over a dimmed view.
  tap(SDLK_ESCAPE);
  frames(1);
  EXPECT_GT(count(250, 80, 390, 110, white), 150) << "PAUSED";
  EXPECT_TRUE(buttonGreen(px(240, 160))) << "Resume";
  EXPECT_EQ(count(20, 332, 190, 343, green), 0) << "the HUD is hidden";
  click(kResumeX, kResumeY);
  frames(1);
  click(320, 300);  // back to mouse look
  frames(1);
  ASSERT_TRUE(client->mouseLook());

  // The death screen, 3 seconds after the fatal damage: red "YOU DIED", Restart and Home, and
  // the pointer is free to press them.
  run("damage @Player 500 from=@Enemy1");
  frames(200);
  EXPECT_FALSE(client->mouseLook()) << "a panel over the view frees the pointer";
  EXPECT_GT(count(240, 110, 400, 145, red), 300) << "YOU DIED";
  EXPECT_TRUE(buttonGreen(px(245, 225))) << "Restart";
  const uint8_t* home = px(395, 225);
  EXPECT_TRUE(home[0] > 60 && home[0] < 100 && home[2] > home[0]) << "Home";
  click(245, 225);
  frames(2);
  EXPECT_EQ(player().hitPoints, 100) << "the arena starts again";
  EXPECT_GT(count(20, 332, 190, 343, green), 1500);
}

/// The element of the last drawn frame that shows `object`, or null.
const UiElement* elementOf(const UiLayout& layout, const GameObject* object) {
  for (const UiElement& e : layout.elements())
    if (e.object == object) return &e;
  return nullptr;
}

TEST_F(DesktopHud, AClickOnTheViewTakesTheMouseWhateverTheHudDrawsOverIt) {
  // Episode 1's first mission on a fresh store, started as --mission 1:0 starts it: the first
  // lesson's hint lies below the centre.
  makeApp(SL_CONTENT_DIR);
  std::string error;
  const int scene = startMission(*app, {1, 0}, error);
  ASSERT_GE(scene, 0) << error;
  ClientOptions co;
  co.width = 640;
  co.height = 360;
  co.scene = std::to_string(scene);
  ASSERT_EQ(openClient(co), "");
  frames(70);  // the loadout comes up at one second
  ASSERT_FALSE(client->mouseLook());
  const float flashAlpha = world().findObjectOfType<PlayerHud>()->flashAlpha;
  auto hit = [&] {
    run("damage @Player 5 from=@Missions/Mission00/Enemy01");
    frames(1);
    GameObject* flash = world().findByPath("HUD/DamageFlash");
    ASSERT_TRUE(flash->activeInHierarchy());
    EXPECT_FLOAT_EQ(flash->getComponent<Image>()->color.a, flashAlpha) << "at full strength";
    EXPECT_TRUE(world().findByPath("HUD/DamageDirection")->activeInHierarchy());
  };

  // A real button under the flash still takes its click: the pause control.
  hit();
  const UiElement* pause = elementOf(client->layout(), world().findByPath("PlayControls/Pause"));
  ASSERT_NE(pause, nullptr);
  click(static_cast<int>(pause->rect.x + pause->rect.w / 2),
        static_cast<int>(pause->rect.y + pause->rect.h / 2));
  frames(1);
  EXPECT_TRUE(MissionStatics::instance->pause_screen->activeInHierarchy());
  EXPECT_FALSE(client->mouseLook());
  run("call game_manager.resume_game");
  frames(1);

  // The view, on the damage arrow under the full flash, beside the crosshair: the click holds
  // the pointer for mouse look.
  hit();
  const UiElement* arrow =
      elementOf(client->layout(), world().findByPath("HUD/DamageDirection/Arrow"));
  const UiElement* flash = elementOf(client->layout(), world().findByPath("HUD/DamageFlash"));
  ASSERT_TRUE(arrow && flash);
  float x = 0, y = 0;
  for (const Vec2& c : arrow->quad) x += c.x / 4, y += c.y / 4;
  ASSERT_TRUE(flash->rect.contains(x, y));
  EXPECT_GT(arrow->image->color.a, 0);
  EXPECT_FLOAT_EQ(flash->image->color.a, flashAlpha);
  click(static_cast<int>(x), static_cast<int>(y));
  frames(1);
  EXPECT_TRUE(client->mouseLook()) << "the view takes the mouse under the damage flash";
  EXPECT_FALSE(MissionStatics::instance->pause_screen->activeInHierarchy());
  // Mouse look stays while the flash comes and goes.
  hit();
  frames(1);
  EXPECT_TRUE(client->mouseLook());
}

}  // namespace
}  // namespace sl::test
