// requires: sl_desktop
// The two drawing APIs of the desktop client: the executable takes the same screenshots with
// desktop OpenGL and with OpenGL ES (off screen through EGL, and in a virtual X display), and they
// agree within a small budget of pixels and of mean difference; the log names the API and the
// driver's version; and an ES context that cannot be had stops the game with an error instead of
// drawing with the other API.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "support/desktop_frames.h"
#include "support/shell_run.h"
#include "support/test_support.h"

// Mesa and the D-Bus library keep allocations to process exit on purpose.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl::test {
namespace {

namespace fs = std::filesystem;

#ifdef SL_STRIKELINE_BIN

using ClientRun = test::ShellRun;

enum class Display { Offscreen, Xvfb };

bool haveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The client as QA runs it, with the software renderer and no sound.
ClientRun runClient(const std::vector<std::string>& args, Display display = Display::Offscreen,
                    const std::map<std::string, std::string>& env = {}) {
  std::string cmd = "SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 ";
  for (const auto& [k, v] : env) cmd += k + "='" + v + "' ";
  if (display == Display::Offscreen)
    cmd += "SDL_VIDEODRIVER=offscreen ";
  else
    cmd += "xvfb-run -a -s '-screen 0 1280x720x24' env -u SDL_VIDEODRIVER ";
  cmd += SL_STRIKELINE_BIN;
  for (const std::string& a : args) cmd += " '" + a + "'";
  return test::runShell(cmd + " 2>&1");
}

struct Rgb {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
};

Rgb loadPng(const fs::path& file) {
  Rgb p;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return {};
  p.px.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

// How far two pictures of the same frame lie apart. Mesa draws both APIs with the same
// rasteriser and shader compiler: the HUD comes out identical and the mission differs by one
// level in 16 pixels (a mean of 0.00003), so the limits below are far from what passes and close
// to the smallest fault that matters.
struct Difference {
  double share = 1;   ///< of the pixels, those off by more than kChannelTolerance in some channel
  double mean = 255;  ///< absolute difference per channel, over the whole frame
};
// Rounding in blending and filtering stays below this in every channel.
constexpr int kChannelTolerance = 8;
// At most this share of the frame (46 pixels at 640 x 360) may differ by more: a stray edge
// pixel here and there, never a missing shadow (the sun's shadows cover over 200 pixels of either
// shot at this size), panel or label.
constexpr double kPixelBudget = 0.0002;
// A shift that each pixel keeps within the tolerance still moves the mean: one level over a
// hundredth of the frame reaches this. Fog 5 % thicker in ES alone moves the mission's mean to
// 0.024, its pixels by no more than two levels.
constexpr double kMeanBudget = 0.01;

Difference compare(const Rgb& a, const Rgb& b) {
  if (a.width != b.width || a.height != b.height || a.px.empty()) return {};
  std::size_t off = 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.px.size(); i += 3) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(a.px[i + c] - b.px[i + c]);
      sum += d;
      worst = std::max(worst, d);
    }
    if (worst > kChannelTolerance) ++off;
  }
  return {static_cast<double>(off) / static_cast<double>(a.px.size() / 3),
          sum / static_cast<double>(a.px.size())};
}

struct Shot {
  const char* name;
  const char* script;  ///< under content/scripts/
};
// The arena's HUD in play and a mission with its soldiers, as the docs' screenshots show them.
const Shot kShots[] = {{"hud", "shot_hud.console"}, {"mission", "shot_mission.console"}};

struct Api {
  const char* name;
  bool gles;
  Display display;
};

TEST(DesktopGles, ScreenshotsAgreeBetweenDesktopGlAndEsOffScreenAndInAVirtualDisplay) {
  TempDir dir;
  std::vector<Api> apis = {{"gl", false, Display::Offscreen}, {"es", true, Display::Offscreen}};
  if (haveXvfb())
    apis.push_back({"es-xvfb", true, Display::Xvfb});
  else
    ADD_FAILURE() << "xvfb-run is missing (scripts/setup installs it): ES under X goes untested";
  std::map<std::string, Rgb> reference;  // desktop GL's picture of each shot
  for (const Shot& shot : kShots) {
    for (const Api& api : apis) {
      const std::string id = std::string(shot.name) + "-" + api.name;
      const fs::path png = dir.path() / (id + ".png");
      std::vector<std::string> args = {
          "--script",   std::string(SL_CONTENT_DIR) + "/scripts/" + shot.script,
          "--prefs",    (dir.path() / (id + ".sqlite3")).string(),
          "--log",      (dir.path() / (id + ".log")).string(),
          "--windowed", "--size",
          "640x360",    "--frames",
          "2",          "--screenshot",
          png.string()};
      if (api.gles) args.push_back("--gles");
      const ClientRun run = runClient(args, api.display);
      ASSERT_EQ(run.exitCode, 0) << id << ": " << run.output;
      const std::string window = api.display == Display::Xvfb ? "x11 window" : "offscreen window";
      EXPECT_NE(readText(dir.path() / (id + ".log"))
                    .find(window + ", API " + (api.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core")),
                std::string::npos)
          << id << ": " << readText(dir.path() / (id + ".log"));
      const Rgb picture = loadPng(png);
      ASSERT_EQ(picture.width, 640) << id;
      ASSERT_EQ(picture.height, 360) << id;
      if (!api.gles) {
        reference[shot.name] = picture;
        continue;
      }
      const Difference d = compare(reference[shot.name], picture);
      EXPECT_LE(d.share, kPixelBudget) << id << " against desktop GL's picture, in " << dir.path();
      EXPECT_LE(d.mean, kMeanBudget) << id << " against desktop GL's picture, in " << dir.path();
    }
  }
  // The measure tells different frames apart: the HUD and the mission differ far beyond it.
  const Difference apart = compare(reference["hud"], reference["mission"]);
  EXPECT_GT(apart.share, 20 * kPixelBudget);
  EXPECT_GT(apart.mean, 20 * kMeanBudget);
}

TEST(DesktopGles, TheLogAndTheTimingLineNameTheApiAndTheDriversVersion) {
  TempDir dir;
  struct Case {
    bool gles;
    const char* logPart;
    const char* timingPart;
  };
  const Case cases[] = {
      {false, "desktop: offscreen window, API OpenGL 3.3 core, GL_VERSION \"", "(OpenGL 3.3 core)"},
      {true, "desktop: offscreen window, API OpenGL ES 3.0, GL_VERSION \"OpenGL ES 3.",
       "(OpenGL ES 3.0)"},
  };
  for (const Case& c : cases) {
    const fs::path log = dir.path() / (c.gles ? "es.log" : "gl.log");
    std::vector<std::string> args = {
        "--scene",  "arena",     "--windowed", "--size",  "320x180",
        "--frames", "3",         "--timing",   "--prefs", (dir.path() / "p.sqlite3").string(),
        "--log",    log.string()};
    if (c.gles) args.push_back("--gles");
    const ClientRun run = runClient(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = readText(log);
    const std::size_t at = text.find(c.logPart);
    ASSERT_NE(at, std::string::npos) << text;
    // The renderer's name follows, as the driver gives it.
    EXPECT_NE(text.find("\", GL_RENDERER \"llvmpipe", at), std::string::npos) << text;
    EXPECT_NE(run.output.find(c.timingPart), std::string::npos) << run.output;
  }
}

TEST(DesktopGles, AMissingContextStopsTheGameWithAnErrorAndNeverFallsBack) {
  TempDir dir;
  struct Case {
    bool gles;
    std::map<std::string, std::string> env;  ///< makes Mesa offer less than the client needs
    const char* errorPart;
  };
  const Case cases[] = {
      {true, {{"MESA_GLES_VERSION_OVERRIDE", "2.0"}}, "OpenGL ES 3.0 is not available"},
      {false, {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}, "OpenGL 3.3 core is not available"},
  };
  for (const Case& c : cases) {
    const fs::path log = dir.path() / "client.log";
    fs::remove(log);
    std::vector<std::string> args = {"--scene", "arena",     "--frames",
                                     "1",       "--prefs",   (dir.path() / "p.sqlite3").string(),
                                     "--log",   log.string()};
    if (c.gles) args.push_back("--gles");
    const ClientRun run = runClient(args, Display::Offscreen, c.env);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.errorPart), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("LIBGL_ALWAYS_SOFTWARE=1"), std::string::npos) << run.output;
    EXPECT_EQ(readText(log).find("window, API"), std::string::npos)
        << "nothing was drawn with another API: " << readText(log);
  }
}

#endif

}  // namespace
}  // namespace sl::test
