// requires: sl_desktop
// Where the desktop client puts the player's files: F12 pictures in the pictures folder, named by
// date and time, with a note on screen saying where; the log's levels and default location.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/user_paths.h"
#include "desktop/screenshot.h"
#include "engine/log.h"
#include "support/desktop_frames.h"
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
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(DesktopFiles, FoldersFollowTheBaseDirectoryVariablesElseTheHome) {
  TempDir dir;
  const EnvVar home("HOME", dir.path().string());
  {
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
  tzset();
  const std::time_t when = 1798058096;  // 2026-12-23 20:34:56 UTC
  const fs::path first = screenshotFile(dir.path(), when);
  EXPECT_EQ(first, dir.path() / "strikeline-2026-12-23_20-34-56.png");
  dir.write(first.filename().string(), "x");
  const fs::path second = screenshotFile(dir.path(), when);
  EXPECT_EQ(second, dir.path() / "strikeline-2026-12-23_20-34-56-2.png");
  dir.write(second.filename().string(), "x");
  EXPECT_EQ(screenshotFile(dir.path(), when), dir.path() / "strikeline-2026-12-23_20-34-56-3.png");
  EXPECT_EQ(screenshotFile(dir.path(), when + 1),
            dir.path() / "strikeline-2026-12-23_20-34-57.png");
}

TEST(DesktopFiles, TheLogHandsEachLineItsLevelAndKeepsTheTextAsWritten) {
  Log log;
  std::vector<std::pair<std::string, LogLevel>> seen;
  log.setSink([&](std::string_view line, LogLevel level) { seen.emplace_back(line, level); });
  log.write("a");
  log.warn("b");
  log.error("c");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("a"), LogLevel::Info));
  EXPECT_EQ(seen[1], std::make_pair(std::string("b"), LogLevel::Warning));
  EXPECT_EQ(seen[2], std::make_pair(std::string("c"), LogLevel::Error));
  EXPECT_EQ(log.lines(), (std::deque<std::string>{"a", "b", "c"}));
}

class DesktopScreenshotKey : public DesktopFrames {};

TEST_F(DesktopScreenshotKey, F12SavesToThePicturesFolderAndSaysWhereForAFewSeconds) {
  TempDir pictures;
  const EnvVar pics("XDG_PICTURES_DIR", pictures.path().string());
  start(R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]})");
  frames(2);
  const double shotAt = app->world().time().realTime;
  key(SDLK_F12, true);
  key(SDLK_F12, false);
  frames(1);
  const fs::path folder = pictures.path() / "strikeline";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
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
  EXPECT_EQ(count, 2);

  // The note goes after a few seconds.
  while (app->world().time().realTime < shotAt + 6) frames(30);
  EXPECT_EQ(client->note().text(app->world().time().realTime), "");
}

}  // namespace
}  // namespace sl::test
