// requires: sl_desktop
// Where the desktop client puts the player's files: F12 pictures in the pictures folder, named by
// date and time, with a note on screen saying where; the log's levels, default location and how
// its file is opened; and the settings files read as content, hostile ones refused with the
// built-in settings playing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/application.h"
#include "common/user_paths.h"
#include "desktop/client_config.h"
#include "desktop/font_file.h"
#include "desktop/input_bindings.h"
#include "desktop/scene_renderer.h"
#include "desktop/screenshot.h"
#include "desktop/touch_input.h"
#include "desktop/touch_layout.h"
#include "engine/log.h"
#include "support/desktop_frames.h"
#include "support/fifo_guard.h"
#include "support/runner_process.h"
#include "support/shell_run.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

// Mesa and the D-Bus library keep allocations to process exit on purpose.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl::test {
namespace {

/// Sets an environment variable for one scope (empty `value`: unset), then puts it back.
class EnvVar {
 public:
  // Keeps the `name` pointer but copies the old value: the text getenv returns may change once
  // setenv runs. The comma makes both assignments the body of the one `if`.
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    // `had_` tells a variable that was unset from one that was set to an empty string; `old_` is
    // empty in both cases, so it could not decide alone.
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would put the old value back a second time, perhaps after the variable had been changed
  // again.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Not owned: the name must outlive this object, as the string literals passed in this document
  // do.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// Each block's variables are put back at its closing brace, so the next block starts from the
// process's own environment with only HOME still redirected.
TEST(DesktopFiles, FoldersFollowTheBaseDirectoryVariablesElseTheHome) {
  TempDir dir;
  const EnvVar home("HOME", dir.path().string());
  {
    // An empty value means unset here, so this block takes the fallback under HOME even on a
    // machine whose environment defines the variable.
    const EnvVar pics("XDG_PICTURES_DIR", "");
    const EnvVar state("XDG_STATE_HOME", "");
    EXPECT_EQ(screenshotFolder(), dir.path() / "Pictures" / "strikeline");
    EXPECT_EQ(defaultLogPath(), dir.path() / ".local/state/strikeline/strikeline.log");
  }
  {
    const EnvVar pics("XDG_PICTURES_DIR", "/srv/pics");
    const EnvVar state("XDG_STATE_HOME", "/srv/state");
    EXPECT_EQ(screenshotFolder(), fs::path("/srv/pics/strikeline"));
    EXPECT_EQ(defaultLogPath(), fs::path("/srv/state/strikeline/strikeline.log"));
  }
  {
    // Relative values are to be ignored.
    const EnvVar pics("XDG_PICTURES_DIR", "pics");
    const EnvVar state("XDG_STATE_HOME", "state");
    EXPECT_EQ(screenshotFolder(), dir.path() / "Pictures" / "strikeline");
    EXPECT_EQ(defaultLogPath(), dir.path() / ".local/state/strikeline/strikeline.log");
  }
}

TEST(DesktopFiles, PicturesAreNamedByLocalTimeAndNeverOverwritten) {
  TempDir dir;
  const EnvVar tz("TZ", "UTC");
  // The C library's time zone state has to be read again after TZ changes; without this call, a
  // conversion through localtime_r may still use the zone that was set before.
  tzset();
  // 1798058096 is 20810 whole days plus 74096 seconds, and 74096 = 20 x 3600 + 34 x 60 + 56, which
  // gives the 20-34-56 in the expected names.
  const std::time_t when = 1798058096;  // 2026-12-23 20:34:56 UTC
  const fs::path first = screenshotFile(dir.path(), when);
  EXPECT_EQ(first, dir.path() / "strikeline-2026-12-23_20-34-56.png");
  // The test has to create the file itself, as the name's being taken is what makes the next call
  // choose another. The suffix starts at -2, and with both names present the third call arrives at
  // -3.
  dir.write(first.filename().string(), "x");
  const fs::path second = screenshotFile(dir.path(), when);
  EXPECT_EQ(second, dir.path() / "strikeline-2026-12-23_20-34-56-2.png");
  dir.write(second.filename().string(), "x");
  EXPECT_EQ(screenshotFile(dir.path(), when), dir.path() / "strikeline-2026-12-23_20-34-56-3.png");
  // One second later the time stamp alone is new, so the name carries no number again.
  EXPECT_EQ(screenshotFile(dir.path(), when + 1),
            dir.path() / "strikeline-2026-12-23_20-34-57.png");
}

TEST(DesktopFiles, TheLogHandsEachLineItsLevelAndKeepsTheTextAsWritten) {
  Log log;
  std::vector<std::pair<std::string, LogLevel>> seen;
  // The line arrives as a view; emplace_back makes a string of it, so the entries stay readable
  // after the call that logged them has returned.
  log.setSink([&](std::string_view line, LogLevel level) { seen.emplace_back(line, level); });
  log.write("a");
  log.warn("b");
  log.error("c");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("a"), LogLevel::Info));
  EXPECT_EQ(seen[1], std::make_pair(std::string("b"), LogLevel::Warning));
  EXPECT_EQ(seen[2], std::make_pair(std::string("c"), LogLevel::Error));
  // The levels travel beside the text: the kept lines have no prefix or suffix that would show
  // them.
  EXPECT_EQ(log.lines(), (std::deque<std::string>{"a", "b", "c"}));
}

class DesktopScreenshotKey : public DesktopFrames {};

// One F12 press is followed from the key to the file, to the note on screen and to the log line;
// then a second press checks the naming and a wait checks that the note ends.
TEST_F(DesktopScreenshotKey, F12SavesToThePicturesFolderAndSaysWhereForAFewSeconds) {
  TempDir pictures;
  const EnvVar pics("XDG_PICTURES_DIR", pictures.path().string());
  start(R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]})");
  frames(2);
  // Taken before the key press, in the world's real time, because the note is asked for by that
  // same clock below.
  const double shotAt = app->world().time().realTime;
  key(SDLK_F12, true);
  key(SDLK_F12, false);
  frames(1);
  const fs::path folder = pictures.path() / "strikeline";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  // Must stop the test on failure: `files[0]` is read straight after, and with no file there would
  // be nothing to index.
  ASSERT_EQ(files.size(), 1u) << "the folder is made and holds the picture";
  const std::string name = files[0].filename().string();
  // strikeline-YYYY-MM-DD_HH-MM-SS.png
  ASSERT_EQ(name.size(), std::string("strikeline-2026-12-23_20-34-56.png").size()) << name;
  EXPECT_EQ(name.rfind("strikeline-", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".png");
  EXPECT_GT(fs::file_size(files[0]), 0u);

  // The note is painted after the frame was read back: the picture never shows it, the window
  // does (bottom left, white text on a dark box).
  const Picture shown = readFramebuffer(640, 360);
  // Looks at 320 x 60 = 19200 pixels and compares only their first channel, which is enough for
  // white text on a dark box. The threshold of 100 asks for a painted area, not for a few stray
  // pixels.
  int differing = 0;
  for (int y = 300; y < 360; ++y)
    for (int x = 0; x < 320; ++x) differing += shown.at(x, y)[0] != px(x, y)[0] ? 1 : 0;
  EXPECT_GT(differing, 100) << "the note is on screen";
  const std::string note = client->note().text(app->world().time().realTime);
  EXPECT_NE(note.find(files[0].string()), std::string::npos) << note;
  bool logged = false;
  for (const std::string& l : app->log().lines())
    logged = logged || l == "desktop: screenshot " + files[0].string();
  EXPECT_TRUE(logged);

  // A second picture in the same second gets a name of its own.
  key(SDLK_F12, true);
  key(SDLK_F12, false);
  frames(1);
  int count = 0;
  for (const auto& e : fs::directory_iterator(folder)) count += e.is_regular_file() ? 1 : 0;
  // Holds as well when the clock moves to the next second between the two presses: the names then
  // differ by their time instead of by a number.
  EXPECT_EQ(count, 2);

  // The note goes after a few seconds.
  while (app->world().time().realTime < shotAt + 6) frames(30);
  // The loop draws 30 frames at a time, so it may overshoot the six seconds a little; that is
  // harmless, since the note must be gone by then and stay gone.
  EXPECT_EQ(client->note().text(app->world().time().realTime), "");
}

// ---------------------------------------------------------------------------------------------
// Settings files

const fs::path kShippedSettings = fs::path(SL_CONTENT_DIR) / "settings";
// Not every machine has this font. The font test looks for it first and leaves out the cases that
// need a good file when it is absent.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A depth of 3 gives [[[]]]. The brackets balance, so the text is valid JSON and only its depth
// can be the reason for refusing it.
std::string deepArrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// The standard fixes the sequence of mt19937 for a given seed, so each seed gives the same bytes
// on every run and machine, and a failure can be repeated.
std::string randomBytes(std::size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

/// What a case puts at a settings path: text, or a folder or FIFO in its place.
enum class Put { Text, Folder, Fifo };

void put(const fs::path& file, Put what, const std::string& text) {
  std::error_code ec;
  // Clears whatever is there first, as a folder or FIFO cannot be created where a shipped settings
  // file already stands. The parent is made afterwards because a path may not exist yet.
  fs::remove_all(file, ec);
  fs::create_directories(file.parent_path());
  if (what == Put::Folder) {
    fs::create_directories(file);
  } else if (what == Put::Fifo) {
    // A failed ASSERT returns from this function only; the calling test carries on with the
    // failure recorded.
    ASSERT_TRUE(FifoGuard::make(file));
  } else {
    std::ofstream(file, std::ios::binary) << text;
  }
}

/// Log lines that contain `part`.
int linesWith(const std::deque<std::string>& lines, const std::string& part) {
  // Counts lines and not occurrences: a line that holds `part` twice still counts as one.
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(part) != std::string::npos;
  }));
}

// One way to spoil one settings file. `logPart` is the reason the log must give, and it has to
// occur in exactly one line, so it must be too specific to match other messages.
struct HostileCase {
  const char* name;
  const char* file;  ///< under settings/; "font" is the file desktop.json names as the font
  Put what;
  std::string text;
  const char* logPart;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of HostileCase.
// It keeps `text`, up to 200000 characters, out of the test output.
void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.file << " " << c.name;
}

std::vector<HostileCase> hostileCases() {
  std::vector<HostileCase> cases;
  // 100000 levels make 200000 characters, far over the limit of 256 named in the expected message.
  // A parser that recursed per level without a limit could run out of stack here.
  const std::string deep = deepArrays(100000);
  for (const char* file : {"desktop.json", "touch.json", "bindings.json"}) {
    cases.push_back({"folder", file, Put::Folder, "", "not a regular file (a directory)"});
    cases.push_back({"fifo", file, Put::Fifo, "", "not a regular file (a FIFO)"});
    cases.push_back({"deep", file, Put::Text, deep, "nested deeper than 256 levels"});
  }
  // Each file sets something the built-ins do not, so a half-read file would show.
  cases.push_back({"overflow", "desktop.json", Put::Text,
                   R"({"shadowMapSize": 128, "fogDensity": 1e400})",
                   "number overflow parsing '1e400' (in \"fogDensity\")"});
  cases.push_back({"overflow", "touch.json", Put::Text,
                   R"({"buttons": [], "look": {"degreesPerPixel": 1e400}})",
                   "(in \"look.degreesPerPixel\")"});
  cases.push_back({"overflow", "bindings.json", Put::Text,
                   R"({"actions": {"fire": ["F"]}, "pad": {"lookSpeed": 1e400}})",
                   "(in \"pad.lookSpeed\")"});
  // The text closes the inner object but not the outer one, so the error appears only at the end,
  // after a complete "actions" entry has gone by.
  cases.push_back(
      {"broken", "bindings.json", Put::Text, R"({"actions": {"fire": ["F"]})", "not valid JSON"});
  cases.push_back({"random bytes", "font", Put::Text, randomBytes(65536, 7), "not a TrueType"});
  cases.push_back({"folder", "font", Put::Folder, "", "not a regular file (a directory)"});
  cases.push_back({"fifo", "font", Put::Fifo, "", "not a regular file (a FIFO)"});
  return cases;
}

class HostileSettings : public test::DesktopFrames,
                        public ::testing::WithParamInterface<HostileCase> {};

// Starts from the shipped settings, spoils one file, opens the client and then compares shadow map
// size, key bindings and touch layout with the built-ins. All three comparisons run in every case,
// so the shipped files that were left intact must agree with the built-ins on these values too.
TEST_P(HostileSettings, AreRefusedInOneLineAndTheClientStartsWithItsBuiltIns) {
  const HostileCase& c = GetParam();
  const fs::path settings = content.path() / "settings";
  for (const char* f : {"desktop.json", "touch.json", "bindings.json"})
    content.write("settings/" + std::string(f), test::readText(kShippedSettings / f));
  const fs::path file =
      std::string(c.file) == "font" ? content.path() / "label.ttf" : settings / c.file;
  // Replaces the shipped desktop.json by one that sets only the font, so the spoiled font file is
  // reached through the setting that names it.
  if (std::string(c.file) == "font")
    content.write("settings/desktop.json", R"({"font": ")" + file.string() + "\"}");
  // Has to come after the copies above, which would otherwise write over the spoiled file.
  put(file, c.what, c.text);
  content.write("scenes/test.json", R"({"objects": [
      {"name": "Eye", "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]}]})");
  content.write("build.json", R"({"scenes": [{"name": "test", "file": "scenes/test.json"}]})");

  // Opening a FIFO for reading normally blocks until a writer opens it. The guard is in place
  // before the application and client start, so that a blocked start ends as a failed check
  // instead of a hung test.
  FifoGuard guard({file});
  makeApp(content.path());
  ClientOptions co;
  co.width = 320;
  co.height = 180;
  // The result is kept and the guard asked first, so a start that hung is reported as such even
  // when it also ended in an error.
  const std::string error = openClient(co, false);
  EXPECT_FALSE(guard.stop()) << "the start waited for a writer to open the FIFO";
  ASSERT_EQ(error, "");
  // The shadow map size is reported for the last frame drawn, so frames must be drawn before it
  // can be checked; the scene has a camera and a light for that.
  frames(2);

  const auto& lines = app->log().lines();
  // Exactly one: none would hide the refusal from the player, and two would mean the file was
  // reported twice.
  EXPECT_EQ(linesWith(lines, file.string()), 1) << "one line names the file";
  EXPECT_EQ(linesWith(lines, c.logPart), 1) << "and says why";
  for (const std::string& l : lines)
    if (l.find(file.string()) != std::string::npos) {
      EXPECT_NE(l.find("built-in"), std::string::npos) << l;
    }

  // The built-ins play.
  EXPECT_EQ(client->renderer().shadowMapSizeLastFrame(), 384) << "the built-in client settings";
  // A second set loaded straight from the built-ins serves as the reference, and every slot of
  // every target is compared, so a single binding taken from a refused file shows up.
  InputBindings builtInKeys;
  builtInKeys.loadBuiltIn();
  for (int t = 0; t < InputBindings::kTargets; ++t)
    for (int s = 0; s < InputBindings::kSlots; ++s)
      ASSERT_EQ(client->bindings().slot(t, s), builtInKeys.slot(t, s))
          << InputBindings::targetName(t) << " slot " << s;
  const TouchLayout builtInLayout = TouchLayout::builtIn();
  const TouchLayout& layout = client->touch().layout();
  // The sizes must agree before the loop, which indexes both lists by the same `i`.
  ASSERT_EQ(layout.buttons.size(), builtInLayout.buttons.size());
  for (std::size_t i = 0; i < layout.buttons.size(); ++i)
    EXPECT_EQ(layout.buttons[i].name, builtInLayout.buttons[i].name);
  EXPECT_EQ(layout.lookDegreesPerPixel, builtInLayout.lookDegreesPerPixel);
}

// Test names may hold only letters, digits and underscores and must be unique, so file and case
// name are joined and the rest replaced: "desktop.json" with "folder" becomes desktop_json_folder.
// The cast matters because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Settings, HostileSettings, ::testing::ValuesIn(hostileCases()),
                         [](const auto& param) {
                           std::string n = std::string(param.param.file) + "_" + param.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(ClientConfigFile, OutOfRangeValuesKeepTheirDefaultWithTheFieldNamedAndTheRestIsRead) {
  const ClientConfig defaults;
  struct Case {
    const char* json;
    const char* field;
  };
  // These numbers are all valid as JSON doubles, so the parser lets them pass, unlike 1e400, and
  // the range check has to catch them. 1e39 is above the largest float, about 3.4e38; 4294967680
  // is 2^32 + 384; 3e9 is above the largest 32-bit signed integer, 2147483647.
  const Case cases[] = {
      {R"({"fogDensity": 1e39})", "fogDensity"},  // a float infinity once narrowed
      {R"({"fogDensity": -0.5})", "fogDensity"},
      {R"({"adCloseDelay": 1e39})", "adCloseDelay"},
      {R"({"adCloseDelay": 86400})", "adCloseDelay"},
      {R"({"adVideoLength": 3e9})", "adVideoLength"},
      {R"({"shadowMapSize": 4294967680})", "shadowMapSize"},  // 384 once cut to 32 bits
      {R"({"shadowMapSize": 3e9})", "shadowMapSize"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    nlohmann::json j = nlohmann::json::parse(c.json);
    // A good value beside the bad one, to show that a field out of range does not cost the file
    // its other settings.
    j["captureOnClick"] = false;
    Log log;
    ClientConfig config;
    config.load(dir.write("desktop.json", j.dump()), log);
    // Log and config are new for each case, so the one line belongs to this file. The test stops
    // here on failure because `lines()[0]` is read next.
    ASSERT_EQ(log.lines().size(), 1u) << c.json;
    EXPECT_NE(log.lines()[0].find(std::string("\"") + c.field + "\" must be"), std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("keeping its default"), std::string::npos) << log.lines()[0];
    // All four numeric fields are compared in each case, not only the one at fault, so a value
    // stored in the wrong field is noticed too.
    EXPECT_EQ(config.fogDensity, defaults.fogDensity) << c.json;
    EXPECT_EQ(config.adCloseDelay, defaults.adCloseDelay) << c.json;
    EXPECT_EQ(config.adVideoLength, defaults.adVideoLength) << c.json;
    EXPECT_EQ(config.shadowMapSize, defaults.shadowMapSize) << c.json;
    EXPECT_FALSE(config.captureOnClick) << "the other values of the file are read";
  }
  Log log;
  ClientConfig config;
  config.load(dir.write("desktop.json", R"({"fogDensity": 1, "adCloseDelay": 3600})"), log);
  // `front()` on an empty list would be undefined, but GoogleTest evaluates the streamed message
  // only when the check fails, which is when a line exists.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(config.fogDensity, 1.0f);
  EXPECT_EQ(config.adCloseDelay, 3600.0f);
}

TEST(FontFile, OnlyAFontWhoseTablesLieInsideTheFileIsHandedOn) {
  TempDir dir;
  std::string ttf;
  const bool haveFont = fs::is_regular_file(kDejaVu);
  if (haveFont) ttf = test::readText(kDejaVu);
  std::string tagged = randomBytes(4096, 3);
  // The length is given because the tag begins with a zero byte: built from the bare literal, the
  // string would be empty. Four bytes replace four, so the size stays 4096, and what follows the
  // tag is still random and leads to tables outside the file.
  tagged.replace(0, 4, std::string("\0\1\0\0", 4));
  struct Case {
    const char* name;
    std::string bytes;
    const char* errorPart;
  };
  // The collection's literal also needs its length, 16 bytes: the tag, the version and then zeros,
  // which make the font count zero.
  std::vector<Case> cases = {
      {"empty", "", "too short"},
      {"random bytes", randomBytes(65536, 1), "not a TrueType or OpenType font"},
      {"a TrueType tag on random bytes", tagged, "past the end of the file"},
      {"a collection of no fonts", std::string("ttcf\0\1\0\0\0\0\0\0\0\0\0\0", 16), "no fonts"},
  };
  if (haveFont) {
    // The table directory stands at the front of a font and survives the cut, while tables it
    // lists now lie beyond the end.
    cases.push_back({"the font cut short", ttf.substr(0, ttf.size() / 2), "past the end"});
    cases.push_back({"the font's header alone", ttf.substr(0, 300), "past the end"});
  }
  for (const Case& c : cases) {
    std::string bytes, error;
    EXPECT_FALSE(readFontFile(dir.write("f.ttf", c.bytes), bytes, error)) << c.name;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
  }
  // Skipping only here lets the malformed files be checked on machines without the font as well.
  if (!haveFont) GTEST_SKIP() << "no " << kDejaVu << " to check a good font against";
  std::string bytes, error;
  EXPECT_TRUE(readFontFile(kDejaVu, bytes, error)) << error;
  // The file is handed on whole and unchanged, not rebuilt from its tables.
  EXPECT_EQ(bytes, ttf);
}

/// A content folder for the headless runner: one empty scene and the shipped settings.
void writeRunnerContent(const TempDir& dir) {
  dir.write("scenes/t.json", R"({"objects": []})");
  dir.write("build.json", R"({"scenes": [{"name": "t", "file": "scenes/t.json"}]})");
  for (const char* f : {"desktop.json", "ads.json"})
    dir.write("settings/" + std::string(f), test::readText(kShippedSettings / f));
}

// The same kinds of refusal as for the window client, but in a separate process: each command must
// be answered, the exit code must be 0 and the log file must name the refused file once.
TEST(HostileSettingsHeadless, TheRunnerStartsAndAnswersWithOneLinePerRefusedFile) {
  struct Case {
    const char* file;
    Put what;
    const char* text;
    const char* logPart;
  };
  const Case cases[] = {
      {"desktop.json", Put::Text, R"({"pauseOps": ["x"], "fogDensity": 1e400})",
       "number overflow parsing '1e400' (in \"fogDensity\")"},
      {"desktop.json", Put::Folder, "", "not a regular file (a directory)"},
      {"desktop.json", Put::Fifo, "", "not a regular file (a FIFO)"},
      {"ads.json", Put::Text, R"({"loadDelay": 1e400})", "number overflow parsing '1e400'"},
      {"ads.json", Put::Folder, "", "not a regular file (a directory)"},
      {"ads.json", Put::Fifo, "", "not a regular file (a FIFO)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.logPart);
    // The log and the preferences live outside the content folder, so the runner's own output does
    // not mix with the content it reads.
    TempDir content, data;
    writeRunnerContent(content);
    const fs::path file = content.path() / "settings" / c.file;
    put(file, c.what, c.text);
    const fs::path log = data.path() / "log.txt";
    FifoGuard guard({file});
    Runner r({"--content", content.path().string(), "--prefs", (data.path() / "p.sqlite3").string(),
              "--log", log.string()});
    // Each answer is read before the next command goes out, so a failure points at the command
    // that caused it.
    r.send("boot");
    EXPECT_EQ(r.answer()["ok"], true);
    r.send("lifecycle");
    EXPECT_EQ(r.answer()["ok"], true);
    r.send("quit");
    EXPECT_EQ(r.answer()["ok"], true);
    // Waiting for the exit comes before the log is opened, so the file is complete when its lines
    // are counted.
    EXPECT_EQ(r.waitAtMost(30), 0);
    EXPECT_FALSE(guard.stop()) << "the start waited for a writer to open the FIFO";
    std::deque<std::string> lines;
    std::ifstream in(log);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_EQ(linesWith(lines, file.string()), 1);
    EXPECT_EQ(linesWith(lines, c.logPart), 1);
  }
}

// ---------------------------------------------------------------------------------------------
// The log file

TEST(LogFile, ALinkOrAFifoAtTheLogPathIsNeverWrittenThroughAndBothFrontsPlayOn) {
  const bool gles = test::testGles();
  for (const bool desktop : {false, true}) {
    for (const bool fifo : {false, true}) {
      SCOPED_TRACE(std::string(desktop ? "client" : "runner") + (fifo ? ", FIFO" : ", link"));
      TempDir dir;
      const fs::path target = dir.write("elsewhere.txt", "");
      const fs::path logPath = dir.path() / "strikeline.log";
      if (fifo)
        ASSERT_TRUE(FifoGuard::make(logPath));
      else
        fs::create_symlink(target, logPath);
      std::string cmd =
          // Mesa keeps allocations to process exit on purpose.
          "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 "
          "ASAN_OPTIONS=detect_leaks=0 "
          "timeout 20 '" SL_STRIKELINE_BIN "' ";
      cmd += desktop ? std::string("--windowed --size 320x180 --frames 1") + (gles ? " --gles" : "")
                     : std::string("--headless");
      cmd += " --prefs '" + (dir.path() / "p.sqlite3").string() + "' --log '" + logPath.string() +
             "' </dev/null 2>&1 >/dev/null";
      const test::ShellRun run = test::runShell(cmd);
      EXPECT_EQ(run.exitCode, 0) << run.output;
      const std::string said = "Cannot open the log file " + logPath.string() + " (";
      std::size_t count = 0;
      for (std::size_t at = run.output.find(said); at != std::string::npos;
           at = run.output.find(said, at + 1))
        ++count;
      EXPECT_EQ(count, 1u) << run.output;
      EXPECT_NE(run.output.find(fifo ? "not a regular file" : "a symbolic link"), std::string::npos)
          << run.output;
      EXPECT_EQ(fs::file_size(target), 0u) << "nothing went through the link";
      EXPECT_EQ(fs::symlink_status(logPath).type(),
                fifo ? fs::file_type::fifo : fs::file_type::symlink);
    }
  }
}

TEST(LogFile, IsAppendedToAndItsDescriptorClosesOnExec) {
  TempDir dir;
  const fs::path logPath = dir.write("strikeline.log", "earlier run\n");
  AppOptions ao;
  ao.logFile = logPath;
  ao.prefs = dir.path() / "p.sqlite3";
  ao.logToStderr = false;
  Application app(ao);
  app.log().write("this run");
  int seen = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec) != logPath) continue;
    ++seen;
    const int fd = std::stoi(e.path().filename().string());
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "a program the link opener starts inherits it";
    EXPECT_TRUE(fcntl(fd, F_GETFL) & O_APPEND);
    EXPECT_FALSE(fcntl(fd, F_GETFL) & O_NONBLOCK);
  }
  EXPECT_EQ(seen, 1);
  const std::string text = test::readText(logPath);
  EXPECT_EQ(text.rfind("earlier run\n", 0), 0u) << text;
  EXPECT_NE(text.find("this run\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace sl::test
