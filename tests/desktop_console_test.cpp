// requires: sl_desktop
// The live client's console (strikeline --console): commands on standard input while the real
// window runs (SDL's off-screen driver, Mesa's software renderer), answers on standard output.
// A full-screen ad stops the game behind it, as a phone's operating system stops an app that
// another screen covers, and the game goes on from the same state when the ad has gone.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/client_spawn.h"
#include "support/desktop_frames.h"
#include "support/test_support.h"

extern char** environ;

// Mesa and the D-Bus library keep allocations to process exit on purpose.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl {
namespace {

/// The client as a child process with a pipe to its standard input and one from its output.
class LiveClient {
 public:
  LiveClient(std::vector<std::string> args, const std::filesystem::path& errors) {
    int in[2], out[2];
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_ = test::spawnClient(std::move(args), fa);
    EXPECT_GT(pid_, 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~LiveClient() {
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  LiveClient(const LiveClient&) = delete;
  LiveClient& operator=(const LiveClient&) = delete;

  /// Sends one command and waits (at most a minute) for its answer line; null JSON on timeout.
  nlohmann::json ask(const std::string& line) {
    const std::string l = line + "\n";
    EXPECT_EQ(::write(toChild_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    std::string answer;
    for (int waited = 0; waited < 60000;) {
      const std::size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        answer = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return nlohmann::json::parse(answer, nullptr, false);
      }
      pollfd p{fromChild_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) {
        waited += 100;
        continue;
      }
      char buf[4096];
      const ssize_t n = ::read(fromChild_, buf, sizeof buf);
      if (n <= 0) break;
      buffer_.append(buf, static_cast<std::size_t>(n));
    }
    ADD_FAILURE() << "no answer to: " << line;
    return nullptr;
  }
  /// The value of an ok `get`; fails the test otherwise.
  nlohmann::json get(const std::string& path) {
    const nlohmann::json a = ask("get " + path);
    EXPECT_TRUE(a.is_object() && a.value("ok", false)) << path << ": " << a.dump();
    return a.is_object() ? a.value("value", nlohmann::json()) : nlohmann::json();
  }
  /// Draws frames, a few at a time, until the simulated service shows a full-screen ad; false
  /// when none came within `frames`.
  /// Runs the window until a full-screen ad is up, for at most `seconds` of the client's time:
  /// the window draws at whatever rate the machine allows, so a count of frames is no clock.
  bool untilAdShown(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      if (ask("sdk").value("shown", false)) return true;
      ask("run 0.1");
    }
    return ask("sdk").value("shown", false);
  }
  /// Ends the input and waits for the exit code (-1 when it did not end within 30 s).
  int finish() {
    ::close(toChild_);
    toChild_ = -1;
    for (int i = 0; i < 3000; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  std::string buffer_;
};

bool ok(const nlohmann::json& a) {
  return a.is_object() && a.value("ok", false);
}

// A player's road on a fresh store: the menu's mission button brings the interstitial up; 300
// frames drawn behind it move nothing and leave the scene load the menu scheduled for after it;
// closing it lets the mission begin. An interstitial over the running mission then freezes its
// timer and the player's health, and the mission goes on once it closes.
TEST(DesktopConsole, AFullScreenAdStopsTheGameUntilItClosesAndTheGameGoesOnFromThere) {
  test::TempDir dir;
  LiveClient client(
      {"--console", "--windowed", "--size", "640x360", "--prefs",
       (dir.path() / "prefs.sqlite3").string(), "--log", (dir.path() / "log.txt").string()},
      dir.path() / "stderr.txt");
  ASSERT_TRUE(ok(client.ask("until scene.name == main_menu max=30")));
  ASSERT_TRUE(ok(client.ask("run 0.5")));  // the menu sets its pages up in its first frames
  for (const char* button :
       {"@Canvas/Page0/Commando", "@Canvas/Page1/ShowGuns", "@Shop_Gun_Panel/CardRim/Card/Select",
        "@Canvas/Page2/CardRim/Card/Episode_1"}) {
    ASSERT_TRUE(ok(client.ask(std::string("press ") + button))) << button;
    ASSERT_TRUE(ok(client.ask("run 0.5")));
  }
  const nlohmann::json sdk = client.ask("sdk fill=1 delay=0");
  ASSERT_TRUE(ok(sdk));
  EXPECT_TRUE(sdk.value("pause", false)) << "the client stops the game behind an ad by default";
  ASSERT_TRUE(ok(client.ask("press @Canvas/Page6/CardRim/Card/Mission01/Button")));
  ASSERT_TRUE(client.untilAdShown(10)) << "the mission button's interstitial never came";

  const nlohmann::json frame = client.get("frame");
  const nlohmann::json level = client.get("time.level");
  const nlohmann::json drawn = client.ask("frames 300");
  ASSERT_TRUE(ok(drawn));
  EXPECT_EQ(drawn["frames"], 300) << "the window drew on";
  EXPECT_EQ(client.get("frame"), frame) << "the world stepped behind the ad";
  EXPECT_EQ(client.get("time.level"), level);
  EXPECT_EQ(client.get("scene.name"), "main_menu") << "the mission loaded behind the ad";
  const auto shot = dir.path() / "ad.png";
  const nlohmann::json picture = client.ask("screenshot " + shot.string());
  ASSERT_TRUE(ok(picture)) << picture.dump();
  EXPECT_EQ(picture["width"], 640);
  EXPECT_GT(std::filesystem::file_size(shot), 0u);

  ASSERT_TRUE(ok(client.ask("sdk close")));
  ASSERT_TRUE(ok(client.ask("until scene.name == episode1 max=20")));
  ASSERT_TRUE(ok(client.ask("frames 30")));
  const double started = client.get("game_manager.Timer").get<double>();
  ASSERT_TRUE(ok(client.ask("frames 30")));
  EXPECT_LT(client.get("game_manager.Timer").get<double>(), started) << "the mission runs";

  // An interstitial over the running mission.
  ASSERT_TRUE(ok(client.ask("call AdsManager.ShowInterstitial")));
  ASSERT_TRUE(client.untilAdShown(2));
  const nlohmann::json timer = client.get("game_manager.Timer");
  const nlohmann::json health = client.get("game_manager.health.fill");
  const nlohmann::json enemies = client.ask("enemies");
  ASSERT_TRUE(ok(client.ask("input fire,forward frames=300")));
  EXPECT_EQ(client.get("game_manager.Timer"), timer);
  EXPECT_EQ(client.get("game_manager.health.fill"), health);
  EXPECT_EQ(client.ask("enemies"), enemies) << "the soldiers fought on behind the ad";
  ASSERT_TRUE(ok(client.ask("sdk close")));
  ASSERT_TRUE(ok(client.ask("frames 30")));
  EXPECT_LT(client.get("game_manager.Timer").get<double>(), timer.get<double>());

  // A failed command is answered and the window goes on; the end of the input ends the run.
  EXPECT_FALSE(ok(client.ask("bogus")));
  EXPECT_TRUE(ok(client.ask("frames 1")));
  EXPECT_EQ(client.finish(), 1) << "a failed command sets the exit code";
}

}  // namespace
}  // namespace sl
