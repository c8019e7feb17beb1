// The automation console: path forms, commands, errors for bad input, streams.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "headless/console.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// Drives the automation console one text line at a time over a real application and checks the
// JSON it answers. The fixture writes a small content tree of three scenes into a temporary
// directory, builds the application on it and then the console on the application. Tests send
// lines through helpers that expect either success or refusal, and start a scene with the boot
// command before they read or change its state. Besides the answers, they check that refused input
// leaves values as they were, that long input comes back shortened in errors and that a run can be
// stopped midway.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "Text", "text": "Hello"}]},
    {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.25}]},
    {"name": "Launch", "components": [{"type": "Button", "onClick": [
      {"target": "Beacon", "component": "DemoBeacon", "op": "Launch"}]}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false}]}]},
  {"name": "Beacon", "components": [{"type": "DemoBeacon", "count": 2, "launchDelay": 0.5,
    "label": "Canvas/Title", "flare": "Beacon/Flare"}],
   "children": [{"name": "Flare", "active": false}]}]})";

class ConsoleTest : public ::testing::Test {
 protected:
  // The interrupt test also calls this by hand after resetting both pointers, so it has to work
  // more than once in one test. The files are then written again with the same text, and the
  // console comes last because it is built on the application.
  void SetUp() override {
    content.write("scenes/menu.json", kMenu);
    content.write("scenes/empty.json", R"({"objects": []})");
    // Valid JSON whose object name is a number, so the refusal comes from reading the scene and
    // not from parsing the text.
    content.write("scenes/broken.json", R"({"objects": [{"name": 1}]})");
    content.write("build.json", R"({"scenes": [
        {"name": "menu", "file": "scenes/menu.json"},
        {"name": "empty", "file": "scenes/empty.json"},
        {"name": "broken", "file": "scenes/broken.json"}]})");
    AppOptions opt;
    opt.content = content.path();
    // The file lives in the fixture's own directory, so it outlasts an application that is reset
    // within a test.
    opt.prefs = data.path() / "prefs.sqlite3";
    opt.logToStderr = false;
    app = std::make_unique<Application>(opt);
    console = std::make_unique<Console>(*app, 1.0 / 60.0);
  }
  // A line without an answer records a failure and gives a null value. The get<bool> in ok and
  // fails then throws on that null, which ends the test there. Text that is not JSON throws in
  // parse.
  nlohmann::json run(const std::string& line) {
    auto a = console->execute(line);
    EXPECT_TRUE(a.has_value()) << line;
    return a ? nlohmann::json::parse(*a) : nlohmann::json();
  }
  nlohmann::json ok(const std::string& line) {
    nlohmann::json a = run(line);
    EXPECT_TRUE(a["ok"].get<bool>()) << line << " -> " << a.dump();
    return a;
  }
  // Without an "error" key this gives an empty string, so a caller that searches for a message
  // fails as well. Callers that ignore the result check only that the line was refused.
  std::string fails(const std::string& line) {
    nlohmann::json a = run(line);
    EXPECT_FALSE(a["ok"].get<bool>()) << line << " -> " << a.dump();
    return a.value("error", "");
  }
  // Members are destroyed in reverse order: the console goes before the application it refers to,
  // and both go before the directories that hold their files.
  TempDir content, data;
  std::unique_ptr<Application> app;
  std::unique_ptr<Console> console;
};

TEST_F(ConsoleTest, BootLoadsPositionZeroAndAnswersTheScene) {
  nlohmann::json a = ok("boot");
  EXPECT_EQ(a["scene"], (nlohmann::json{{"index", 0}, {"name", "menu"}}));
  // Boot runs one frame besides loading, which the frame arithmetic in later tests counts on.
  EXPECT_EQ(ok("get frame")["value"], 1);
  // load takes a scene's name or its position in the build list; both forms are used here.
  EXPECT_EQ(ok("load empty")["scene"]["index"], 1);
  EXPECT_EQ(ok("get scene.name")["value"], "empty");
  EXPECT_EQ(ok("load 0")["scene"]["name"], "menu");
  EXPECT_NE(fails("load broken").find("scenes/broken.json"), std::string::npos);
  EXPECT_EQ(ok("get scene.name")["value"], "menu") << "a failed load keeps the scene";
  EXPECT_NE(fails("load 9").find("No scene at build position 9"), std::string::npos);
}

TEST_F(ConsoleTest, PathsReadObjectsComponentsFieldsAndReferences) {
  ok("boot");
  // The scene file says "Hello"; the beacon, which starts at count 2, has replaced it through its
  // label reference during the frame that boot ran.
  EXPECT_EQ(ok("get @Canvas/Title.text")["value"], "2") << "the countdown wrote the label";
  EXPECT_EQ(ok("get @Canvas/Bar.fill")["value"], 0.25);
  EXPECT_EQ(ok("get @Canvas/Locked.interactable")["value"], false);
  EXPECT_EQ(ok("get @Beacon/Flare.active")["value"], false);
  EXPECT_EQ(ok("get DemoBeacon.count")["value"], 2);
  // A reference reads as the path of its object and the component type, not as the content of the
  // target.
  EXPECT_EQ(ok("get @Beacon:DemoBeacon.label")["value"],
            (nlohmann::json{{"object", "Canvas/Title"}, {"component", "Text"}}));
  EXPECT_EQ(ok("get DemoBeacon.label.text")["value"], "2") << "suffixes step through references";
  EXPECT_EQ(ok("get DemoBeacon.flare.name")["value"], "Flare");
  EXPECT_EQ(ok("get @Beacon:DemoBeacon.enabled")["value"], true);
  EXPECT_EQ(ok("get time.scale")["value"], 1.0);

  struct Bad {
    const char* line;
    const char* error;
  };
  for (const Bad& b :
       {Bad{"get @Nope", "no object at @Nope"}, Bad{"get Nope.x", "unknown path Nope.x"},
        Bad{"get Button.interactable", "live Button components: name one with @PATH:Button"},
        Bad{"get DemoBeacon.nope", "has no .nope"},
        Bad{"get @Beacon:Nope", "unknown component type Nope"},
        Bad{"get @Beacon:Text", "@Beacon has no Text"},
        Bad{"get DemoBeacon.count[0]", "applies to lists only"}, Bad{"get", "usage: get PATH"}})
    EXPECT_NE(fails(b.line).find(b.error), std::string::npos) << b.line;
}

TEST_F(ConsoleTest, SetWritesFieldsKeysAndTimeScaleAndRefusesWrongTypes) {
  ok("boot");
  EXPECT_EQ(ok("set DemoBeacon.launchDelay 2")["value"], 2.0);
  EXPECT_EQ(ok("set prefs.Dollars 250")["value"], 250);
  // Quotes keep the space and the dots inside the key, where a bare dot would separate path steps.
  EXPECT_EQ(ok("set prefs.\"odd key.with dots\" 7")["value"], 7);
  EXPECT_EQ(ok("get prefs.\"odd key.with dots\"")["value"], 7);
  EXPECT_EQ(ok("get prefs.absent")["value"], 0);
  ok("set time.scale 0");
  EXPECT_EQ(ok("get time.scale")["value"], 0.0);

  // Each line has the wrong type, range or target. For example, 2147483648 is one more than a
  // signed 32-bit integer holds, and a quoted "3" is a string, not a count.
  for (const char* line :
       {"set DemoBeacon.count 1.5", "set DemoBeacon.count \"3\"", "set prefs.Dollars 2147483648",
        "set prefs.Dollars abc", "set time.scale -1", "set time.game 3", "set DemoBeacon.label 1"})
    fails(line);
  EXPECT_EQ(ok("get DemoBeacon.count")["value"], 2) << "failed sets change nothing";
  EXPECT_EQ(ok("get prefs.Dollars")["value"], 250);

  ok("del prefs.Dollars");
  // Only the odd key is left: Dollars was deleted, and reading prefs.absent above answered 0
  // without creating an entry.
  EXPECT_EQ(ok("prefs")["prefs"], (nlohmann::json{{"odd key.with dots", 7}}));
  fails("del time.scale");
}

TEST_F(ConsoleTest, PressCallAndSendRunOperationsByName) {
  ok("boot");
  ok("press @Canvas/Launch");
  EXPECT_EQ(ok("get @Beacon/Flare.active")["value"], true);
  EXPECT_NE(fails("press @Canvas/Locked").find("not interactable"), std::string::npos);
  ok("set @Canvas/Launch.activeSelf false");
  EXPECT_NE(fails("press @Canvas/Launch").find("not active"), std::string::npos);
  EXPECT_NE(fails("press @Canvas/Title").find("carries none"), std::string::npos);

  // Flare goes off again before each way of launching, so that the next check cannot pass on the
  // result of the previous one.
  ok("set @Beacon/Flare.activeSelf false");
  ok("call DemoBeacon.Launch");
  EXPECT_EQ(ok("get @Beacon/Flare.active")["value"], true);
  EXPECT_NE(fails("call DemoBeacon.Launch 3").find("takes no argument"), std::string::npos);
  EXPECT_NE(fails("call DemoBeacon.Nope").find("has no operation Nope"), std::string::npos);
  EXPECT_NE(fails("call Button.Click").find("name one with call @PATH:Button"), std::string::npos);
  // call runs the operation itself, so it succeeds on the Button that press refused for not being
  // interactable.
  ok("call @Canvas/Locked:Button.Click");

  ok("set @Beacon/Flare.activeSelf false");
  EXPECT_EQ(ok("send @Beacon Launch")["receivers"], 1);
  EXPECT_EQ(ok("get @Beacon/Flare.active")["value"], true);
  EXPECT_NE(fails("send @Beacon Nothing").find("has an operation Nothing"), std::string::npos);
}

TEST_F(ConsoleTest, FramesRunAndUntilWaitsForAConditionOrFails) {
  ok("boot");
  EXPECT_EQ(ok("frames 10")["frame"], 11);
  // Half a second at 1/60 s a frame is 30 frames. With the 11 before, that is about 0.7 s of play,
  // short of the 1.5 s the launch needs, so the next line really has to wait.
  EXPECT_EQ(ok("run 0.5")["frames"], 30);
  // The countdown takes 2 × 0.5 s, then the launch follows after 0.5 s.
  nlohmann::json a = ok("until @Beacon/Flare.active == true max=5");
  EXPECT_GT(a["frames"].get<int>(), 0);
  EXPECT_NE(fails("until frame > 100000 max=1").find("did not hold within"), std::string::npos);
  EXPECT_NE(fails("until scene.name < 3").find("compares numbers only"), std::string::npos);
  EXPECT_NE(fails("until frame ~ 3").find("unknown comparison"), std::string::npos);
  EXPECT_NE(fails("frames -1").find("count from 0"), std::string::npos);
}

TEST_F(ConsoleTest, MalformedLinesGetErrorsAndTheRunGoesOn) {
  // These go straight to execute, because a blank or comment line has no answer and run would
  // count that as a failure.
  EXPECT_FALSE(console->execute("").has_value());
  EXPECT_FALSE(console->execute("   # a comment").has_value());
  struct Bad {
    std::string line;
    const char* error;
  };
  for (const Bad& b :
       {Bad{"bogus", "unknown command bogus"},
        Bad{"get \"unterminated", "unterminated quoted string"},
        Bad{"get \"bad\\q\"", "unknown escape"}, Bad{std::string("get \x01x"), "control byte"},
        Bad{std::string(Console::kMaxLine + 5, 'a'), "line too long"},
        Bad{"device network=wifi", "network= is none, carrier or lan"},
        Bad{"device memory=-5", "memory="},
        Bad{"device colour=red", "unexpected argument colour=red"}})
    EXPECT_NE(fails(b.line).find(b.error), std::string::npos) << b.line.substr(0, 40);
  EXPECT_FALSE(console->allOk());
  ok("boot");
}

TEST_F(ConsoleTest, DeviceOverridesAndStreamsAnswerWhatIsNew) {
  nlohmann::json d = ok("device memory=1024 os=\"Android OS 8.1.0 / API-27\" network=none");
  EXPECT_EQ(d["memory"], 1024);
  EXPECT_EQ(d["os"], "Android OS 8.1.0 / API-27");
  EXPECT_EQ(d["network"], "none");
  EXPECT_EQ(app->device().memoryMb(), 1024);

  ok("boot");
  nlohmann::json first = ok("log");
  bool armed = false;
  // Comparing find with 0 asks for a line that starts with this text, not one that merely contains
  // it.
  for (auto& l : first["lines"]) armed = armed || l.get<std::string>().find("beacon: armed") == 0;
  EXPECT_TRUE(armed);
  EXPECT_TRUE(ok("log")["lines"].empty()) << "each call answers only what is new";

  app->links().open("https://example.org/game");
  app->links().open("file:///etc/passwd");
  // Only the https address is listed; the file address opened just before it must not appear.
  EXPECT_EQ(ok("links")["links"], (nlohmann::json{"https://example.org/game"}));
  EXPECT_TRUE(ok("links")["links"].empty());
}

TEST_F(ConsoleTest, InputHoldsPressesAndAxesForTheGivenFrames) {
  ok("boot");
  InputState& in = app->world().input();
  EXPECT_EQ(ok("input fire,forward,lookx=2 frames=3")["frames"], 3);
  EXPECT_FALSE(in.held(Action::Fire)) << "released after the last frame";
  EXPECT_EQ(in.move.y, 0.0f);
  EXPECT_NE(fails("input fly").find("unknown input fly"), std::string::npos);
  EXPECT_NE(fails("input fire frames=0").find("frames="), std::string::npos);
  EXPECT_NE(fails("input lookx=999").find("lookx="), std::string::npos);
}

TEST_F(ConsoleTest, NonFiniteAndAbsurdNumbersAreRefusedAndChangeNothing) {
  ok("boot");
  // Launch turns Flare on, so an inactive Flare at the end shows that neither refused send got
  // through. No line in the loop may run a frame, or the countdown could turn it on too.
  ok("set @Beacon/Flare.activeSelf false");
  struct Bad {
    const char* line;
    const char* error;
  };
  // Two limits are tested: 1e26 fits a float but exceeds the scale's maximum of 100, while 1e39 is
  // beyond the largest float, about 3.4e38, though a double holds it.
  for (const Bad& b : {Bad{"set time.scale 1e26", "time.scale is a number from 0 to 100"},
                       Bad{"set time.scale 100.5", "time.scale is a number from 0 to 100"},
                       Bad{"set time.scale 1e39", "number out of range"},
                       Bad{"set time.scale inf", "expected a number"},
                       Bad{"set time.scale nan", "expected a number"},
                       Bad{"set @Canvas/Bar.fill 1e39", "number out of range: 1e+39"},
                       Bad{"set @Canvas/Bar.fill -1e300", "number out of range"},
                       Bad{"set DemoBeacon.launchDelay 1e39", "number out of range"},
                       Bad{"send @Beacon Launch 1e300", "float argument out of range: 1e300"},
                       Bad{"send @Beacon Launch -3.5e38", "float argument out of range"},
                       Bad{"until frame == -1 max=1e300", "max= needs a number of seconds"},
                       Bad{"run 1e300", "run needs a number of seconds"}})
    EXPECT_NE(fails(b.line).find(b.error), std::string::npos) << b.line;
  EXPECT_EQ(ok("get time.scale")["value"], 1.0);
  EXPECT_EQ(ok("get @Canvas/Bar.fill")["value"], 0.25);
  EXPECT_EQ(ok("get DemoBeacon.launchDelay")["value"], 0.5);
  EXPECT_EQ(ok("get @Beacon/Flare.active")["value"], false) << "no message was sent";
  EXPECT_EQ(ok("set time.scale 100")["value"], 100.0) << "the maximum itself is allowed";
  // The field is a float, so the value read back equals 3.4e38f widened to double, not the double
  // 3.4e38.
  EXPECT_EQ(ok("set @Canvas/Bar.fill 3.4e38")["value"].get<double>(), 3.4e38f);
}

TEST_F(ConsoleTest, OutsideTextIsRepeatedAsAnExcerptInErrorsAndLogLines) {
  ok("boot");
  // A value 10,000 deep, and a name as long.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  const std::string name(20000, 'n');
  const std::string url = "https://example.com/" + std::string(30000, 'a');
  for (const std::string& line : {"bogus" + deep,
                                  "get @" + name,
                                  "get DemoBeacon." + name,
                                  "get prefs.\"a\"" + deep,
                                  "get @Canvas" + deep,
                                  "get @Beacon:" + name,
                                  "get DemoBeacon.label." + name,
                                  "set prefs.Dollars " + deep,
                                  "set @Canvas/Bar.fill " + deep,
                                  "set @Canvas/Locked.interactable " + deep,
                                  "set DemoBeacon.count " + deep,
                                  "load " + deep,
                                  "input " + deep,
                                  "input fire " + deep,
                                  "until frame == " + deep + " max=0",
                                  "until frame < " + deep,
                                  "until frame " + deep + " 1",
                                  "call DemoBeacon." + deep,
                                  "send @Beacon " + deep,
                                  "press " + deep,
                                  "device " + deep,
                                  "damage @Beacon " + deep}) {
    std::string e = fails(line);
    // The bound leaves room for two excerpts and 400 bytes of wording, far below the 20,000 bytes
    // sent. The marker checked next shows that the text was shortened, not left out.
    EXPECT_LT(e.size(), 2 * kExcerptBytes + 400) << line.substr(0, 40) << ": " << e.substr(0, 300);
    EXPECT_NE(e.find("more bytes)"), std::string::npos) << line.substr(0, 40) << ": " << e;
  }
  app->links().open(url + " x");
  for (const std::string& l : app->log().lines())
    EXPECT_LT(l.size(), 2 * kExcerptBytes + 400) << l.substr(0, 300);
  EXPECT_NE(app->log().lines().back().find("more bytes)"), std::string::npos);

  // Values read back are the state itself, not an echo: they stay whole.
  const std::string text(20000, 't');
  EXPECT_EQ(ok("set @Canvas/Title.text " + text)["value"], text);
}

TEST_F(ConsoleTest, AnInterruptedRunAnswersTheFramesThatRan) {
  for (const char* line : {"frames 1000", "input fire,forward frames=1000", "run 100"}) {
    SCOPED_TRACE(line);
    // A fresh run each time: a stopped console stays stopped.
    console.reset();
    app.reset();
    SetUp();
    ok("boot");
    // The stop arrives while the frame that logs the beacon's second count runs.
    volatile int stop = 0;
    console->setInterruptFlag(&stop);
    // The sink runs inside the frame that writes the line, so the flag changes while the command
    // is still stepping. With a delay of 0.5 s that is roughly 30 frames in, which is why the
    // bounds below are 10 and 100 against the 1000 or more frames asked for.
    app->log().setSink([&stop](std::string_view l, LogLevel) {
      if (l == "beacon: 1") stop = 15;
    });
    const int64_t before = ok("get frame")["value"].get<int64_t>();
    nlohmann::json a = ok(line);
    const int64_t after = app->world().time().frameCount;
    EXPECT_EQ(a["frames"].get<int64_t>(), after - before);
    EXPECT_GT(after - before, 10);
    EXPECT_LT(after - before, 100);
    EXPECT_TRUE(console->quitRequested());
    // The sink holds a reference to stop, which ends with this pass of the loop while the
    // application lives on, so it must be removed here.
    app->log().setSink({});
  }
}

}  // namespace
}  // namespace sl::test
