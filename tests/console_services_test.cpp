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

}  // namespace
}  // namespace sl::test
