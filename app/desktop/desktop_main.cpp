#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "common/application.h"
#include "common/mission_start.h"
#include "common/stop_signals.h"
#include "common/user_paths.h"
#include "desktop/client_options.h"
#include "desktop/client_script.h"
#include "desktop/desktop.h"
#include "desktop/desktop_client.h"
#include "desktop/live_console.h"

namespace sl {

namespace {
// The console's step, as the headless runner's default: a script steps the same here and there.
constexpr double kScriptStep = 1.0 / 60.0;

volatile std::sig_atomic_t gStop = 0;  // raised by a stop signal; the client commits and ends

extern "C" void onClientStopSignal(int sig) {
  gStop = sig;
}

/// The stop signals end the run as a normal exit does, after committing the store first. The
/// handler only raises the flag: the store is not thread-safe and SQLite allocates, so the frame
/// loop and the script do the work.
void catchClientStopSignals() {
  catchStopSignals(onClientStopSignal);
  // SDL would otherwise turn SIGINT and SIGTERM into a quit event, which a script never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool unset(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr || *v == '\0';
}

// SDL tries every back end it was built with, and some of them print to the terminal when there
// is nothing for them: libwayland-client complains about XDG_RUNTIME_DIR, and ALSA prints a
// screenful when the machine has no sound card. Leave out the back ends that cannot work here;
// a driver the user names is always used as named (an empty name counts as none), and real
// failures are still reported.
void chooseSdlDrivers() {
  if (unset("SDL_VIDEODRIVER") && unset("WAYLAND_DISPLAY"))
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,kmsdrm", SDL_HINT_OVERRIDE);
  if (unset("SDL_AUDIODRIVER")) {
    std::error_code ec;
    bool card = false;
    for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
      if (e.path().filename().string().rfind("pcm", 0) == 0) card = true;
    // Without a card only a sound server can play; none reached: the client plays silently.
    if (!card)
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio", SDL_HINT_OVERRIDE);
  }
}
}  // namespace

int runDesktopMain(int argc, char** argv) {
  catchClientStopSignals();
  ClientOptions opt;
  std::string error;
  if (!parseClientOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "strikeline: %s (strikeline --help lists the flags)\n", error.c_str());
    return 2;
  }
  if (opt.help) {
    std::fputs(clientUsage(), stdout);
    return 0;
  }
  // A store named on purpose must be usable: only the default location plays from memory.
  if (!opt.prefs.empty()) {
    const std::string why = explicitPrefsProblem(opt.prefs);
    if (!why.empty()) {
      std::fprintf(stderr, "strikeline: --prefs %s: %s\n", opt.prefs.c_str(), why.c_str());
      return 2;
    }
  }
  ClientScript script;
  if (!opt.script.empty() && !script.open(opt.script, error)) {
    std::fprintf(stderr, "strikeline: %s\n", error.c_str());
    return 2;
  }
  AppOptions ao;
  ao.headless = false;
  ao.prefs = opt.prefs;
  ao.seed = opt.seed;
  // Everything goes to the log file; the terminal shows what needs the player's attention.
  ao.logFile = opt.logFile;
  if (ao.logFile.empty()) {
    ao.logFile = defaultLogPath();
    std::error_code ec;  // a folder that cannot be made shows as the file failing to open
    std::filesystem::create_directories(ao.logFile.parent_path(), ec);
  }
  ao.stderrBesideFile = true;
  ao.stderrLevel = opt.verbose ? LogLevel::Info : LogLevel::Warning;
  chooseSdlDrivers();
  const std::string program = argc > 0 ? argv[0] : "strikeline";
  int code = 0;
  {
    Application app(ao);
    // A scene that is not in the build list is a bad flag: said before any window opens.
    std::vector<std::string> names;
    for (const auto& entry : app.world().buildList()) names.push_back(entry.name);
    if (names.empty()) {
      std::fprintf(stderr, "strikeline: cannot use the build list in %s; the log says why\n",
                   (app.world().contentDir() / "build.json").c_str());
      return 1;
    }
    const int startIndex = startSceneIndex(opt.scene, names, error);
    if (startIndex < 0) {
      std::fprintf(stderr, "strikeline: --scene %s: %s\n", opt.scene.c_str(), error.c_str());
      return 2;
    }
    // A mission chosen on the command line is started as the menu starts it; a mission scene
    // named on its own plays what the store chose, and without a choice it would be empty.
    if (opt.mission) {
      const int index = opt.scene.empty() ? startMission(app, *opt.mission, error) : -1;
      if (index < 0) {
        if (!opt.scene.empty()) error = "--mission starts in its episode's scene; drop --scene";
        std::fprintf(stderr, "strikeline: %s\n", error.c_str());
        return 2;
      }
      opt.scene = std::to_string(index);
    } else if (const std::string why = unchosenMission(app, startIndex); !why.empty()) {
      std::fprintf(stderr, "strikeline: --scene %s: %s\n", opt.scene.c_str(), why.c_str());
      return 2;
    }
    DesktopClient client(app, opt, program);
    client.setStopFlag(&gStop);
    // Scripted runs see the same frames each time.
    if (opt.frames > 0) client.setFixedStep(1.0 / 60.0);
    auto failed = [&] {
      std::fprintf(stderr, "strikeline: %s\n", error.c_str());
      code = 1;
      return false;
    };
    // A stop signal is looked at between the steps of start-up too; each may take a moment.
    const bool up = !client.stopSignalled() && (client.open(error) || failed()) &&
                    !client.stopSignalled() && (client.boot(error) || failed());
    if (up) {
      // The script starts from the booted scene (--scene or build position 0) and steps the
      // world without drawing; the window then goes on from where it left off.
      int sw = 0, sh = 0;
      client.interfaceSize(sw, sh);
      const bool scriptOk = opt.script.empty() || script.run(app, kScriptStep, &gStop, sw, sh);
      // The live console reads its commands between the window's frames, on this thread.
      std::unique_ptr<LiveConsole> live;
      if (opt.console) {
        live = std::make_unique<LiveConsole>(app, client, STDIN_FILENO, STDOUT_FILENO, &gStop);
        client.setBetweenFrames([&live] { return live->poll(); });
      }
      if (!client.stopSignalled()) code = client.run();
      if (code == 0 && live && !live->allOk()) code = 1;
      // The picture is still taken, but a run that did not reach its state says so.
      if (code == 0 && !scriptOk) code = 1;
    }
    // Committed before the window and the sound go, which can take seconds.
    app.commit();
  }
  // A stop signal, even one during the teardown, ends the run with the shell's convention.
  if (gStop) code = 128 + gStop;
  SDL_Quit();
  return code;
}

}  // namespace sl
