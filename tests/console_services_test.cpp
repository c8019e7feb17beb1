// requires: sl_game
// The console's ad and analytics streams and the sdk command, over a real launch.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "headless/console.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// Launches the application and checks the ads, analytics and sdk commands through their JSON
// answers. The ads command works as a cursor over a stream: each call returns what was added since
// the call before, so the order of calls in a test decides what each one sees.
class ConsoleServices : public ::testing::Test {
 protected:
  void SetUp() override {
    AppOptions opt;
    opt.prefs = data.path() / "prefs.sqlite3";
    opt.logToStderr = false;
    app = std::make_unique<Application>(opt);
    console = std::make_unique<Console>(*app, 1.0 / 60.0);
  }
  nlohmann::json run(const std::string& line) {
    return nlohmann::json::parse(*console->execute(line));
  }
  TempDir data;
  std::unique_ptr<Application> app;
  std::unique_ptr<Console> console;
};

TEST_F(ConsoleServices, AdsStreamAnswersEachCallOnceInOrder) {
  // The device is described before boot, so the launch already runs with these values.
  ASSERT_TRUE(run("device memory=4096 network=lan")["ok"].get<bool>());
  ASSERT_TRUE(run("boot")["ok"].get<bool>());
  nlohmann::json first = run("ads");
  ASSERT_TRUE(first["ok"].get<bool>());
  ASSERT_FALSE(first["events"].empty());
  EXPECT_EQ(first["events"][0]["sdk"], "banner");
  EXPECT_EQ(first["events"][0]["op"], "init");
  EXPECT_TRUE(run("ads")["events"].empty()) << "a second call answers only what is new";
  ASSERT_TRUE(run("until scene.name == main_menu max=10")["ok"].get<bool>());
  bool topLeft = false;
  // Holds only what came after the previous ads call, so a match below must come from the wait for
  // main_menu.
  nlohmann::json later = run("ads");
  // One matching request anywhere in the list is enough; its position among the other events does
  // not matter.
  for (auto& e : later["events"])
    topLeft = topLeft || (e["op"] == "request" && e["position"] == "top_left");
  EXPECT_TRUE(topLeft) << "the splash asks for the small top banners";
  EXPECT_TRUE(run("analytics")["events"].is_array());
}

TEST_F(ConsoleServices, SdkChecksEverySettingBeforeChangingAny) {
  run("boot");
  // The first setting is accepted in form and the second is not, yet the whole command is refused
  // and the error names fill=2.
  nlohmann::json bad = run("sdk delay=0.5 fill=2");
  EXPECT_FALSE(bad["ok"].get<bool>());
  EXPECT_NE(bad["error"].get<std::string>().find("fill=2"), std::string::npos);
  EXPECT_NE(run("sdk close")["error"].get<std::string>().find("no ad is on screen"),
            std::string::npos);
  EXPECT_TRUE(run("sdk delay=0.2 fill=1 video=ready next=skipped")["ok"].get<bool>());
}

// Headless runs step behind a full-screen ad unless asked; with sdk pause=1 the ad stops the game
// as the desktop client's does, its own clock runs on (it closes by itself after the headless
// delay) and the mission the menu scheduled loads after it.
TEST_F(ConsoleServices, SdkPauseStopsTheGameBehindAFullScreenAdUntilItCloses) {
  ASSERT_TRUE(run("device memory=4096 network=lan")["ok"].get<bool>());
  ASSERT_TRUE(run("boot")["ok"].get<bool>());
  ASSERT_TRUE(run("until scene.name == main_menu max=10")["ok"].get<bool>());
  EXPECT_FALSE(run("sdk")["pause"].get<bool>()) << "headless steps behind ads by default";
  EXPECT_FALSE(run("sdk pause=2")["ok"].get<bool>());
  ASSERT_TRUE(run("sdk pause=1 fill=1 delay=0")["pause"].get<bool>());
  run("run 0.5");  // the menu sets its pages up in its first frames
  for (const char* b :
       {"@Canvas/Page0/Commando", "@Canvas/Page1/ShowGuns", "@Shop_Gun_Panel/CardRim/Card/Select",
        "@Canvas/Page2/CardRim/Card/Episode_1", "@Canvas/Page6/CardRim/Card/Mission01/Button"}) {
    ASSERT_TRUE(run(std::string("press ") + b)["ok"].get<bool>()) << b;
    run("run 0.5");
  }
  bool shown = false;
  for (int i = 0; i < 40 && !shown; ++i) {
    run("frames 5");
    shown = run("sdk")["shown"].get<bool>();
  }
  ASSERT_TRUE(shown) << "the mission button's interstitial never came";
  const nlohmann::json frame = run("get frame")["value"];
  const nlohmann::json held = run("frames 120");
  EXPECT_EQ(held["frames"], 120);
  EXPECT_EQ(held["frame"], frame) << "the world stepped behind the ad";
  EXPECT_EQ(run("get scene.name")["value"], "main_menu");
  // run and until count the held frames' real time, so they end; the ad closes by itself.
  ASSERT_TRUE(run("run 3")["ok"].get<bool>());
  EXPECT_FALSE(run("sdk")["shown"].get<bool>());
  const nlohmann::json loaded = run("until scene.name == episode1 max=10");
  ASSERT_TRUE(loaded["ok"].get<bool>()) << loaded.dump();
  EXPECT_GT(run("get frame")["value"].get<int>(), frame.get<int>());
  bool closed = false;
  const nlohmann::json events = run("ads")["events"];
  for (const auto& e : events)
    closed = closed || (e["sdk"] == "interstitial" && e.value("event", "") == "closed");
  EXPECT_TRUE(closed) << "the closed event reaches the game once it runs again: " << events.dump();
}

}  // namespace
}  // namespace sl::test
