// requires: sl_game
// The layout command against every screen the build shows, at the screen sizes players have,
// and against a small scene where a control sits under a banner, a panel, off the screen, or
// a label outgrows its box.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "headless/console.h"
#include "services/simulated_ad_service.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

const char* const kSizes[] = {"1280x720", "1920x1080", "2340x1080", "1024x768"};

class LayoutConsole {
 public:
  explicit LayoutConsole(const std::filesystem::path& content) {
    AppOptions opt;
    opt.content = content;
    opt.prefs = data_.path() / "prefs.sqlite3";
    opt.logToStderr = false;
    app_ = std::make_unique<Application>(opt);
    console_ = std::make_unique<Console>(*app_, 1.0 / 60.0);
  }
  nlohmann::json run(const std::string& line) {
    auto a = console_->execute(line);
    if (!a) return nlohmann::json::object();
    nlohmann::json j = nlohmann::json::parse(*a);
    EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
    return j;
  }
  nlohmann::json raw(const std::string& line) {
    auto a = console_->execute(line);
    return a ? nlohmann::json::parse(*a) : nlohmann::json::object();
  }
  // The lines of a content script, comments and blank lines skipped by the console itself.
  void script(const std::string& name) {
    std::ifstream in(std::filesystem::path(SL_CONTENT_DIR) / "scripts" / name);
    ASSERT_TRUE(in) << name;
    for (std::string line; std::getline(in, line);) run(line);
  }
  Application& app() { return *app_; }

 private:
  TempDir data_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<Console> console_;
};

// One screen a player meets: how the console reaches it from a fresh start.
struct Screen {
  std::string name;
  std::vector<std::string> lines;
  const char* script = nullptr;  // a content script run before the lines
};

std::vector<std::string> menuPage(int page) {
  return {"call menu_manger.Select_menuitem " + std::to_string(page), "run 1"};
}

std::vector<Screen> screens() {
  std::vector<Screen> all;
  all.push_back({"splash", {}});
  for (int page = 0; page <= 9; ++page)
    all.push_back({"menu page " + std::to_string(page), menuPage(page)});
  all.push_back({"menu shop", {"press @Canvas/Page0/Commando", "run 1"}});
  all.push_back(
      {"menu missions",
       {"press @Canvas/Page0/Commando", "frames 1", "press @Shop_Gun_Panel/CardRim/Card/Select",
        "frames 1", "press @Canvas/Page2/CardRim/Card/Episode_1", "run 1"}});
  all.push_back({"mission", {}, "shot_mission.console"});
  all.push_back(
      {"mission pause", {"press @PlayControls/Pause", "frames 2"}, "shot_mission.console"});
  all.push_back({"mission fail", {}, "shot_fail.console"});
  all.push_back({"mission clear", {}, "shot_clear.console"});
  all.push_back({"mission loading",
                 {"set @LoadingPanel.activeSelf true", "frames 1"},
                 "shot_mission.console"});
  all.push_back({"episode 3 gifts",
                 {"set prefs.SelectedMode 2", "set prefs.episode 3", "load episode3", "run 2",
                  "set @GiftsPanel.activeSelf true", "frames 1"}});
  all.push_back({"lesson 1", {}, "shot_lesson1.console"});
  all.push_back({"lesson 5", {}, "shot_lesson5.console"});
  all.push_back({"kill camera", {}, "shot_killcam.console"});
  all.push_back({"arena", {}, "shot_arena.console"});
  all.push_back({"arena pause", {}, "shot_pause.console"});
  all.push_back({"arena death", {}, "shot_death.console"});
  return all;
}

TEST(Layout, EveryScreenFitsClearOfBannersAtEverySize) {
  for (const Screen& s : screens()) {
    LayoutConsole con(SL_CONTENT_DIR);
    // From a launch, so that the banners the game asks for on its way are up.
    con.run("boot");
    if (s.name != "splash") con.run("until scene.name == main_menu max=30");
    con.run("run 2");
    if (s.script) con.script(s.script);
    for (const std::string& line : s.lines) con.run(line);
    for (const char* size : kSizes) {
      const nlohmann::json j = con.run(std::string("layout ") + size);
      for (const char* list : {"overflow", "covered", "offscreen"})
        EXPECT_TRUE(j[list].empty()) << s.name << " (" << (s.script ? s.script : "") << ") at "
                                     << size << ": " << list << " " << j[list].dump();
    }
  }
}

// A canvas of one page: the controls and labels each case moves.
class LayoutScene : public ::testing::Test {
 protected:
  void write(const std::string& objects) {
    content.write("scenes/a.json", R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [)" +
                                       objects + "]}]}");
    content.write("build.json", R"({"scenes": [{"name": "a", "file": "scenes/a.json"}]})");
  }
  static std::string button(const std::string& name, float x, float y) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectLayout", "anchor": [0, 0],
        "offset": [)" +
           std::to_string(x) + "," + std::to_string(y) +
           R"(], "size": [200, 60]}, {"type": "Button"}]})";
  }
  TempDir content;
};

TEST_F(LayoutScene, NamesTheControlUnderABannerAndTheOneUnderAPanel) {
  // Bottom-left corners in reference pixels, y up: Play clear of everything, Shop under the
  // top banner, Quit half under a panel drawn after it, Back half off the left edge. A page laid
  // over a whole control puts it out of play: that is no fault.
  write(button("Play", 540, 300) + "," + button("Shop", 540, 690) + "," + button("Quit", 100, 100) +
        R"(, {"name": "Panel", "components": [{"type": "RectLayout",
        "anchor": [0, 0], "offset": [50, 50], "size": [200, 200]}, {"type": "Image",
        "color": [0.1, 0.1, 0.1, 1]}]}, )" +
        button("Back", -100, 400));
  LayoutConsole con(content.path());
  con.run("boot");
  auto* ads = con.app().world().service<SimulatedAdService>();
  ASSERT_NE(ads, nullptr);
  const uint64_t id =
      ads->createAd(SimulatedAdService::AdKind::Banner, "unit", AdSize::Banner, AdPosition::Top, 1);
  ads->loadAd(id);
  con.run("run 3");
  const nlohmann::json j = con.run("layout 1280x720");
  ASSERT_EQ(j["covered"].size(), 2u) << j.dump();
  EXPECT_EQ(j["covered"][0]["path"], "Canvas/Shop");
  EXPECT_EQ(j["covered"][0]["by"]["position"], "top");
  EXPECT_EQ(j["covered"][0]["by"]["size"], "banner");
  EXPECT_EQ(j["covered"][1]["path"], "Canvas/Quit");
  EXPECT_EQ(j["covered"][1]["by"], "Canvas/Panel");
  ASSERT_EQ(j["offscreen"].size(), 1u) << j.dump();
  EXPECT_EQ(j["offscreen"][0]["path"], "Canvas/Back");
  EXPECT_TRUE(j["overflow"].empty());
  // A wide screen holds fewer reference pixels upward: there the control is past the top edge.
  const nlohmann::json wide = con.run("layout 2340x1080");
  ASSERT_EQ(wide["offscreen"].size(), 2u) << wide.dump();
  EXPECT_EQ(wide["offscreen"][0]["path"], "Canvas/Shop");
}

TEST_F(LayoutScene, ALabelLongerThanItsBoxOverflowsWhereOneThatFitsDoesNot) {
  auto label = [](const std::string& name, const std::string& text, int w, int h) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectLayout", "size": [)" +
           std::to_string(w) + "," + std::to_string(h) + R"(]}, {"type": "Text", "text": ")" +
           text + R"(", "fontSize": 24}]})";
  };
  const std::string sentence = "Clear all 20 missions of episode 1 to open episode 2";
  write(label("Fits", "PLAY", 200, 40) + "," + label("Wraps", sentence, 400, 80) + "," +
        label("Spills", sentence, 400, 40));
  LayoutConsole con(content.path());
  con.run("boot");
  const nlohmann::json j = con.run("layout");
  EXPECT_EQ(j["size"], "1280x720");
  std::vector<std::string> paths;
  for (const auto& e : j["overflow"]) paths.push_back(e["path"]);
  // Two lines of 24-pixel text fit 80 pixels; they do not fit 40.
  EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/Spills"})) << j.dump();
  ASSERT_EQ(j["overflow"].size(), 1u);
  EXPECT_EQ(j["overflow"][0]["lines"], 2);
}

TEST_F(LayoutScene, RefusesASizeItCannotUse) {
  write(button("Play", 540, 300));
  LayoutConsole con(content.path());
  con.run("boot");
  for (const char* bad : {"layout 1280", "layout 0x720", "layout 1280x720x2", "layout axb",
                          "layout 1280x720 1024x768"}) {
    const nlohmann::json j = con.raw(bad);
    EXPECT_FALSE(j.value("ok", true)) << bad;
    EXPECT_TRUE(j.contains("error")) << bad;
  }
}

}  // namespace
}  // namespace sl::test
