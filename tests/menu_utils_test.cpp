// requires: sl_game
// The interface utilities: the button guard and the star reveal in game time, the spinners, the
// enemy health bar's fill and distance scale, the promotion icon's real-time cycle and its link,
// and the turn toward a target.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menu/button_auto_enable_disable.h"
#include "menu/icon_promotions.h"
#include "menu/slider_scaler.h"
#include "platform/link_opener.h"
#include "soldiers/soldier_health.h"
#include "support/game_world.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// Shared fixture for the tests below. A test passes its JSON objects to scene(), which builds the
// world and runs one frame, then changes state through references from at() and moves time on with
// run() or frames(). The frame count stands for real time, so setting the time scale to 0
// separates components that follow game time from those that do not.
class MenuUtils : public ::testing::Test, public GameWorldFixture {
 protected:
  // Record mode keeps the opened links in a list, which the promotion tests read back through
  // recorded().
  LinkOpener links{log, LinkOpener::Mode::Record};

  /// Loads `objects` (the inside of a scene's object list) and runs its first frame.
  void scene(const std::string& objects) {
    // The fragment becomes the object list of a single scene, which is why it is loaded as index 0
    // below.
    writeScenes({{"utils", R"({"objects": [)" + objects + "]}"}});
    makeWithServices();
    // Registered before the scene loads, so the opener is already in place when the scene's
    // components run their first frame.
    world->setService<LinkOpener>(&links);
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(world->loadScene(0));
    frames(1);
  }
  // Takes a slash-separated path from the root, such as Clear/S1. Tests also use it on objects
  // that start inactive, so the lookup must not skip those.
  GameObject& at(const char* path) {
    GameObject* o = world->findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  /// Runs frames of 1/60 s until `seconds` of real time passed.
  void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
};

// ---------------------------------------------------------------------------------------------
// Button guard.

TEST_F(MenuUtils, GuardedButtonStaysDisabledForTheDelayInGameTimeOnly) {
  scene(R"({"name": "Video", "components": [{"type": "Button"},
            {"type": "ButtonAutoEnableDisable", "enableDelay": 1}]})");
  Button& b = *at("Video").getComponent<Button>();
  // click() returns whether the press was accepted. The guard disables the button within the press
  // itself, since no frame runs before the next check.
  ASSERT_TRUE(b.click());
  EXPECT_FALSE(b.interactable);
  EXPECT_FALSE(b.click()) << "a second press during the wait does nothing";

  world->setTimeScale(0);  // a paused mission
  // Five real seconds are five times the delay, so a wait counted in real time would have ended
  // here.
  run(5);
  EXPECT_FALSE(b.interactable) << "the wait is in game time";
  world->setTimeScale(1);
  // 54 frames bring game time to 0.9 s, just short of the 1 s delay; the 12 frames after the next
  // check bring it to 1.1 s, just past it.
  run(0.9);
  EXPECT_FALSE(b.interactable);
  run(0.2);
  EXPECT_TRUE(b.interactable);

  // Each press has its own wait; a guard deactivated during it leaves the button disabled.
  ASSERT_TRUE(b.click());
  at("Video").setActive(false);
  at("Video").setActive(true);
  // Twice the delay, so a wait that survived the deactivation, or restarted on activation, would
  // have enabled the button by now.
  run(2);
  EXPECT_FALSE(b.interactable);
}

TEST_F(MenuUtils, GuardOfAnotherButtonAndWithoutAutoConfigure) {
  // Guard has its own button but opts out of guarding it, Buy has no guard, and Lone keeps the
  // default autoConfigure with no button to attach to.
  scene(R"({"name": "Guard", "components": [{"type": "Button"},
            {"type": "ButtonAutoEnableDisable", "autoConfigure": false, "enableDelay": 0.5}]},
           {"name": "Buy", "components": [{"type": "Button"}]},
           {"name": "Lone", "components": [{"type": "ButtonAutoEnableDisable"}]})");
  EXPECT_TRUE(
      logged("ButtonAutoEnableDisable on Lone: autoConfigure is set but the object has no "
             "Button"));
  Button& own = *at("Guard").getComponent<Button>();
  ASSERT_TRUE(own.click());
  EXPECT_TRUE(own.interactable) << "without autoConfigure its own clicks are not guarded";

  auto& guard = *at("Guard").getComponent<ButtonAutoEnableDisable>();
  Button& buy = *at("Buy").getComponent<Button>();
  // The guard can be handed a button on another object; its own enableDelay of 0.5 s applies, and
  // the 0.6 s run below outlasts it.
  guard.ButtonClick(&buy);
  EXPECT_FALSE(buy.interactable);
  run(0.6);
  EXPECT_TRUE(buy.interactable);
}

// ---------------------------------------------------------------------------------------------
// Star reveal.

TEST_F(MenuUtils, StarsFollowEachOtherFrameByFrameOnEveryOpeningAndWaitForGameTime) {
  scene(R"({"name": "Clear", "active": false, "components": [{"type": "stars",
              "star1": "Clear/S1", "star2": "Clear/S2", "star3": "Clear/S3"}], "children": [
             {"name": "S1", "active": false}, {"name": "S2", "active": false},
             {"name": "S3", "active": false}]})");
  // Gives the stars' state as text, for example "12-" when only the third is hidden. It reads each
  // star's own flag, so the answer stays meaningful while the parent Clear is inactive.
  auto shown = [&] {
    return std::string(at("Clear/S1").activeSelf() ? "1" : "-") +
           (at("Clear/S2").activeSelf() ? "2" : "-") + (at("Clear/S3").activeSelf() ? "3" : "-");
  };
  // Paused before the opening, so no game time can pass between activation and the first check.
  world->setTimeScale(0);
  at("Clear").setActive(true);
  run(1);
  EXPECT_EQ(shown(), "---") << "no stars while the game is paused";
  world->setTimeScale(1);
  // Three frames of game time are still too few for the first star.
  run(0.05);
  EXPECT_EQ(shown(), "---");
  std::vector<std::string> seen;
  // Only changes are stored, so the list shows the order without fixing exact frames. Two stars
  // appearing in one frame would leave out an entry, such as "1--", and fail the comparison. The
  // leading "---" also requires the first frame of this loop to show nothing yet.
  for (int i = 0; i < 8; ++i) {
    frames(1);
    if (seen.empty() || seen.back() != shown()) seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"---", "1--", "12-", "123"}));

  // Nothing hides them; a second opening reveals the hidden ones again.
  for (const char* s : {"Clear/S1", "Clear/S2", "Clear/S3"}) at(s).setActive(false);
  at("Clear").setActive(false);
  EXPECT_EQ(shown(), "---");
  at("Clear").setActive(true);
  // 12 frames cover the initial wait and all three stars.
  run(0.2);
  EXPECT_EQ(shown(), "123");
}

// ---------------------------------------------------------------------------------------------
// Spinners.

struct SpinCase {
  const char* component;  // the spinner's JSON
  Vec3 perTenFrames;      // Euler degrees turned in ten frames at 1/60 s
};

// Uses WithParamInterface rather than TestWithParam because MenuUtils already derives from
// testing::Test, and a second copy of that base would be ambiguous.
class Spinners : public MenuUtils, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(Spinners, TurnAboutTheirLocalAxis) {
  const SpinCase& c = GetParam();
  // Tilted so that a turn about the world axis instead of the local one shows.
  scene(std::string(R"({"name": "Spin", "rotation": [20, 30, 40], "components": [)") + c.component +
        "]}");
  // Taken after the frame that scene() runs, so only the ten frames below are measured.
  const Quat before = at("Spin").localRotation();
  frames(10);
  // Multiplying the turn on the right applies it in the object's own axes; on the left it would be
  // about the world axes. Ten small turns about one fixed local axis add up to this single turn.
  const Quat expected = (before * Quat::euler(c.perTenFrames)).normalized();
  EXPECT_LT(Quat::angle(at("Spin").localRotation(), expected), 0.05f) << c.component;
}

// "rotate" turns 5 degrees in ten frames, a sixth of a second, so 30 degrees per second.
// RotateObject turns Speed degrees per frame: 2 times 10 gives 20. Its axis is one letter in
// either case; "w", "xy" and an empty name leave the object still.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Spinners,
    ::testing::Values(
        SpinCase{R"({"type": "rotate"})", {0, 5, 0}},
        SpinCase{R"({"type": "rotate1"})", {10, 0, 0}},
        SpinCase{R"({"type": "rotate2"})", {0, 0, 10}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": "x"})", {20, 0, 0}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": "X"})", {20, 0, 0}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": "y"})", {0, 20, 0}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": "Y"})", {0, 20, 0}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": "z"})", {0, 0, 20}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": "Z"})", {0, 0, 20}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": "w"})", {0, 0, 0}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": "xy"})", {0, 0, 0}},
        SpinCase{R"({"type": "RotateObject", "Speed": 2, "AxisToBeRotate": ""})", {0, 0, 0}}));

TEST_F(MenuUtils, RotateFollowsGameTimeWhileTheOthersCountFrames) {
  scene(R"({"name": "A", "components": [{"type": "rotate"}]},
           {"name": "B", "components": [{"type": "rotate1"}]})");
  const Quat a = at("A").localRotation(), b = at("B").localRotation();
  world->setTimeScale(0);
  // With game time stopped, "rotate" must hold its angle while "rotate1" still adds one degree per
  // frame, 10 in all.
  frames(10);
  EXPECT_LT(Quat::angle(at("A").localRotation(), a), 0.01f);
  EXPECT_NEAR(Quat::angle(at("B").localRotation(), b), 10, 0.05f);
}

// ---------------------------------------------------------------------------------------------
// Enemy health bar.

/// A camera at the origin and an enemy at `at` with its bar (scene scale 0.5).
std::string enemyScene(const std::string& at, bool withFill = true) {
  // Without withFill only the HealthSlider reference is left out; the Fill object itself stays in
  // the scene.
  return R"({"name": "Cam", "position": [0, 0, 0]},
    {"name": "Enemy", "position": )" +
         at + R"(, "components": [{"type": "SoldierHealth"}], "children": [
      {"name": "Bar", "scale": [0.5, 0.5, 0.5], "components": [{"type": "SliderScaler",
        "mySlider": "Enemy/Bar", "Cam": "Cam", "_slider": "Enemy/Bar", "bgSlider": "Enemy/Bar/Bg",
        "obj": "Enemy")" +
         (withFill ? R"(, "HealthSlider": "Enemy/Bar/Fill")" : "") + R"(}], "children": [
        {"name": "Bg"}, {"name": "Fill", "components": [{"type": "Image"}]}]}]})";
}

struct BarCase {
  float distance;
  float scale;
};

class BarScale : public MenuUtils, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarScale, GrowsWithDistanceBeyondTheThresholdOnly) {
  const BarCase& c = GetParam();
  // The camera is at the origin, so the enemy's z is the distance itself.
  scene(enemyScene("[0, 0, " + std::to_string(c.distance) + "]"));
  frames(3);
  auto& bar = *at("Enemy/Bar").getComponent<SliderScaler>();
  EXPECT_NEAR(bar.distance, c.distance, 1e-3f);
  const Vec3 s = at("Enemy/Bar").localScale();
  EXPECT_NEAR(s.x, c.scale, 1e-4f);
  EXPECT_NEAR(s.y, c.scale, 1e-4f);
  EXPECT_NEAR(s.z, c.scale, 1e-4f);
}

// Beyond 11.5 the scale is 0.06 times the distance: 20 gives 1.2 and 11.6 gives 0.696. At exactly
// 11.5 the bar keeps its scene scale of 0.5, where the formula would give 0.69, so the threshold
// itself is excluded and the scale jumps just past it.
INSTANTIATE_TEST_SUITE_P(Distances, BarScale,
                         ::testing::Values(BarCase{20, 1.2f}, BarCase{11.5f, 0.5f},
                                           BarCase{5, 0.5f}, BarCase{11.6f, 0.696f}));

TEST_F(MenuUtils, BarFollowsHealthHidesItsBackgroundAtZeroAndFacesTheCamera) {
  scene(enemyScene("[3, 2, 10]"));
  auto& health = *at("Enemy").getComponent<SoldierHealth>();
  auto& fill = *at("Enemy/Bar/Fill").getComponent<Image>();
  // Full health is 100, so 35 must fill 0.35 of the bar.
  health.health = 35;
  frames(3);
  EXPECT_NEAR(fill.fillAmount, 0.35f, 1e-6f);
  EXPECT_TRUE(at("Enemy/Bar/Bg").activeSelf());

  // The bar's forward points from the camera to the bar, not back at the camera. A dot product
  // above 0.9999 allows less than one degree of error, and the off-axis enemy position makes a bar
  // that never turned fail.
  const Vec3 away = (at("Enemy/Bar").position() - at("Cam").position()).normalized();
  EXPECT_GT(Vec3::dot(at("Enemy/Bar").forward(), away), 0.9999f);

  health.health = 0;
  frames(3);
  EXPECT_EQ(fill.fillAmount, 0);
  EXPECT_FALSE(at("Enemy/Bar/Bg").activeSelf());
  health.health = 50;
  frames(3);
  EXPECT_NEAR(fill.fillAmount, 0.5f, 1e-6f);
  EXPECT_FALSE(at("Enemy/Bar/Bg").activeSelf()) << "the background stays hidden";
}

TEST_F(MenuUtils, BarWithoutACameraNamedFacesTheScenesMainCamera) {
  // A prefab cannot name the scene's camera, so the bar takes the main camera when it starts;
  // an untagged camera nearer the enemy is not it.
  scene(R"({"name": "Decoy", "position": [0, 0, 15], "components": [{"type": "Camera"}]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Enemy", "position": [0, 0, 20], "components": [{"type": "SoldierHealth"}], "children": [
      {"name": "Bar", "components": [{"type": "SliderScaler", "mySlider": "Enemy/Bar",
        "_slider": "Enemy/Bar", "HealthSlider": "Enemy/Bar/Fill", "obj": "Enemy"}], "children": [
        {"name": "Fill", "components": [{"type": "Image"}]}]}]})");
  frames(3);
  auto& bar = *at("Enemy/Bar").getComponent<SliderScaler>();
  // The decoy lies on the same line as the main camera, so the facing check below cannot tell them
  // apart; this check and the distance do, since the decoy is only 5 away.
  EXPECT_EQ(bar.Cam.get(), &at("Cam"));
  EXPECT_NEAR(bar.distance, 20, 1e-3f);
  EXPECT_NEAR(at("Enemy/Bar").localScale().x, 1.2f, 1e-4f);
  EXPECT_GT(Vec3::dot(at("Enemy/Bar").forward(), Vec3{0, 0, 1}), 0.9999f);
}

TEST_F(MenuUtils, BarWithoutItsFillSaysSoAndStillScales) {
  scene(enemyScene("[0, 0, 20]", false));
  frames(3);
  // Missing fill disables the health part alone: the background is left shown and the scale still
  // follows the distance, 20 times 0.06.
  EXPECT_TRUE(logged("SliderScaler on Enemy/Bar: HealthSlider or obj is not set"));
  EXPECT_TRUE(at("Enemy/Bar/Bg").activeSelf());
  EXPECT_NEAR(at("Enemy/Bar").localScale().x, 1.2f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Promotion icon.

const char* kPromo =
    R"({"name": "Promo", "components": [{"type": "Image"}, {"type": "IconPromotions",
    "icon_sprite": "Promo", "icons": ["a.png", "b.png", "c.png"],
    "urls": ["https://a.example.com", "https://b.example.com", "https://c.example.com"],
    "time_to_change": 0.5, "urlPanel": "NoNetwork"}]},
  {"name": "NoNetwork", "active": false})";

TEST_F(MenuUtils, PromotionCyclesInRealTimeEvenWhilePaused) {
  scene(kPromo);
  auto& promo = *at("Promo").getComponent<IconPromotions>();
  auto& icon = *at("Promo").getComponent<Image>();
  EXPECT_EQ(icon.sprite, "a.png");
  EXPECT_EQ(promo.current_url, "https://a.example.com");

  world->setTimeScale(0);
  std::vector<std::string> sprites;
  // Each step lasts one time_to_change. The test assumes no order of icons, only that 40 steps are
  // enough to show all three. The first letter of the sprite name picks the expected link, so
  // b.png must come with the b address.
  for (int i = 0; i < 40; ++i) {
    run(0.5);
    // The link always belongs to the icon shown.
    EXPECT_EQ(promo.current_url, "https://" + icon.sprite.substr(0, 1) + ".example.com");
    sprites.push_back(icon.sprite);
  }
  for (const char* s : {"a.png", "b.png", "c.png"})
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), s), sprites.end()) << s << " never shown";

  // Reopened, it starts from the first icon again.
  at("Promo").setActive(false);
  // No frame runs before the checks, so the reset to the first icon must happen during activation.
  at("Promo").setActive(true);
  EXPECT_EQ(icon.sprite, "a.png");
  EXPECT_EQ(promo.current_url, "https://a.example.com");
}

TEST_F(MenuUtils, PromotionPressOpensTheShownLinkOrShowsTheNoticeOffline) {
  scene(kPromo);
  auto& promo = *at("Promo").getComponent<IconPromotions>();
  // Offline, a press must show the urlPanel object and leave the recorded list empty.
  online(false);
  promo.urls_btn_clicked();
  EXPECT_TRUE(at("NoNetwork").activeSelf());
  EXPECT_TRUE(links.recorded().empty());

  online(true);
  promo.urls_btn_clicked();
  // Exactly one entry: the press made offline is not opened later, once the connection is back.
  EXPECT_EQ(links.recorded(), std::vector<std::string>{"https://a.example.com"});
}

TEST_F(MenuUtils, PromotionIconsWithoutALinkOpenNothing) {
  scene(R"({"name": "Promo", "components": [{"type": "Image"}, {"type": "IconPromotions",
      "icon_sprite": "Promo", "icons": ["a.png", "b.png"], "urls": ["https://a.example.com"],
      "time_to_change": 0.1}]})");
  EXPECT_TRUE(logged("IconPromotions on Promo: fewer urls than icons"));
  auto& promo = *at("Promo").getComponent<IconPromotions>();
  auto& icon = *at("Promo").getComponent<Image>();
  bool sawB = false;
  // Stops as soon as b.png shows, so current_url is read while the icon without a link is still
  // the current one.
  for (int i = 0; i < 40 && !sawB; ++i) {
    run(0.1);
    sawB = icon.sprite == "b.png";
  }
  // Fatal, because the checks below mean nothing if a.png is still shown.
  ASSERT_TRUE(sawB);
  EXPECT_EQ(promo.current_url, "") << "not the previous icon's link";
  promo.urls_btn_clicked();
  EXPECT_TRUE(links.recorded().empty());
}

// ---------------------------------------------------------------------------------------------
// Turn toward a target.

TEST_F(MenuUtils, AutoFocusTurnsAtItsRateAndStopsOnTheTarget) {
  scene(R"({"name": "Turret", "components": [{"type": "auto_focus", "enemy": "Target",
             "speed": 90}]},
           {"name": "Target", "position": [10, 0, 0]})");
  const Quat goal = Quat::lookRotation({1, 0, 0});
  // The angle to the goal at the start; subtracting the remaining angle later gives how far the
  // turret has turned.
  const float start = Quat::angle(at("Turret").rotation(), goal);
  run(0.5);
  // 90 degrees per second for 0.5 s makes 45 degrees.
  EXPECT_NEAR(start - Quat::angle(at("Turret").rotation(), goal), 45, 0.5f);
  // Paused, the turret must keep exactly the progress it had.
  world->setTimeScale(0);
  run(1);
  EXPECT_NEAR(start - Quat::angle(at("Turret").rotation(), goal), 45, 0.5f);
  world->setTimeScale(1);
  // The remaining 45 degrees take half a second; the other half would expose a turn that runs past
  // the target.
  run(1);
  EXPECT_LT(Quat::angle(at("Turret").rotation(), goal), 0.05f);
  EXPECT_GT(Vec3::dot(at("Turret").forward(), Vec3::right()), 0.9999f);
}

}  // namespace
}  // namespace sl::test
