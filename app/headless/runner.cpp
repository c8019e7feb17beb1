/*
 * Turns the command line into application options, then feeds console commands from a script or
 * standard input to the game and prints the answers. Flags, store and script are checked first, so
 * a bad one ends the run before the Application exists. Device flags and the mission come next,
 * through the same Console that later runs the script. The loop lasts until quit, a stop signal or
 * the end of input, and pending writes are committed after it. The exit status is 0 on success, 1
 * for a failed command or mission load, 2 for bad arguments and 128 plus the signal number after a
 * stop.
 */
#include "headless/runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/application.h"
#include "common/mission_start.h"
#include "common/stop_signals.h"
#include "common/user_paths.h"
#include "headless/console.h"
#include "headless/line_reader.h"

namespace sl {

namespace {

// Holds the signal's number rather than a plain 1, because the exit status is built from it.
volatile std::sig_atomic_t gStop = 0;     // raised by a stop signal; the loop commits and ends
volatile std::sig_atomic_t gStarted = 0;  // the console loop has begun

// Only async-signal-safe calls are allowed here: _exit qualifies, while exit would run static
// destructors and flush streams. An interrupt, signal 2, gives status 130.
extern "C" void onStopSignal(int sig) {
  gStop = sig;
  // Start-up can block where no flag is looked at (a store or script that never answers).
  // Before the first command nothing can be pending, so there is nothing to commit: end now.
  if (!gStarted) _exit(128 + sig);
}

void help() {
  std::fputs(
      "usage: strikeline --headless [FLAGS]   no window: console commands from a script or "
      "standard input\n"
      "\n"
      "  --script FILE      read commands from FILE instead of standard input\n"
      "  --prefs PATH       saved progress (default ~/.local/share/strikeline/prefs.sqlite3)\n"
      "  --seed N           seed of the game's random numbers (default 1)\n"
      "  --dt SECONDS       real time per frame, above 0 and at most 1 (default 1/60)\n"
      "  --log FILE         append the application log to FILE instead of standard error\n"
      "  --content DIR      content folder: scenes, prefabs, settings (default: content/)\n"
      "  --memory MB        the device's memory, as the console's device command sets it\n"
      "  --os TEXT          the device's operating system text\n"
      "  --network KIND     the device's network: none, carrier or lan\n"
      "  --mission E:N      start in mission N of episode E (1:0 is the first), as the menu "
      "does\n"
      "  --help, -h         this text\n"
      "Commands: type help, or see docs/console.md.\n",
      stdout);
}

void usage() {
  std::fprintf(stderr,
               "usage: strikeline --headless [--script FILE] [--prefs PATH] [--seed N] "
               "[--dt SECONDS] [--log FILE] [--content DIR] [--memory MB] [--os TEXT] "
               "[--network none|carrier|lan] [--mission E:N]\n");
}

}  // namespace

int runHeadlessMain(int argc, char** argv) {
  catchStopSignals(onStopSignal);
  AppOptions opt;
  opt.headless = true;
  double dt = 1.0 / 60.0;
  std::string script;
  std::vector<std::string> deviceArgs;  // applied through the console's own device command
  std::optional<MissionChoice> mission;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // main has already acted on this flag; without the skip it would be refused as unknown.
    if (a == "--headless") continue;
    // Takes the argument after the flag and moves i past it, so that the loop does not read the
    // value as a flag.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      help();
      return 0;
    } else if (a == "--script") {
      if (!value(script)) return usage(), 2;
    } else if (a == "--prefs") {
      if (!value(v)) return usage(), 2;
      opt.prefs = v;
    } else if (a == "--log") {
      if (!value(v)) return usage(), 2;
      opt.logFile = v;
    } else if (a == "--content") {
      if (!value(v)) return usage(), 2;
      opt.content = v;
    } else if (a == "--seed") {
      if (!value(v)) return usage(), 2;
      auto r = std::from_chars(v.data(), v.data() + v.size(), opt.seed);
      // from_chars succeeds on a numeric prefix: 12x yields 12 and stops at the x, so the end
      // check is what refuses it.
      if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
        std::fprintf(stderr, "--seed needs a whole number, got %s\n", v.c_str());
        return 2;
      }
    } else if (a == "--dt") {
      if (!value(v)) return usage(), 2;
      auto r = std::from_chars(v.data(), v.data() + v.size(), dt);
      // Written as !(dt > 0) because NaN, which from_chars accepts, would pass a dt <= 0 test.
      // 1/60 is refused too, as parsing stops at the slash.
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(dt > 0) || dt > 1) {
        std::fprintf(stderr, "--dt needs seconds per frame above 0 and at most 1, got %s\n",
                     v.c_str());
        return 2;
      }
    } else if (a == "--mission") {
      if (!value(v)) return usage(), 2;
      MissionChoice c;
      std::string error;
      if (!parseMissionChoice(v, c, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
      }
      mission = c;
    } else if (a == "--memory" || a == "--os" || a == "--network") {
      if (!value(v)) return usage(), 2;
      // Drops the two dashes: --memory 512 becomes memory=512.
      deviceArgs.push_back(a.substr(2) + "=" + v);
    } else {
      std::fprintf(stderr, "unknown flag %s\n", a.c_str());
      usage();
      return 2;
    }
  }

  // A store named on purpose must be usable: only the default location plays from memory.
  if (!opt.prefs.empty()) {
    const std::string why = explicitPrefsProblem(opt.prefs);
    if (!why.empty()) {
      std::fprintf(stderr, "--prefs %s: %s\n", opt.prefs.c_str(), why.c_str());
      return 2;
    }
  }
  // Descriptor 0 is standard input, used when no script is named; the close at the end spares it.
  int fd = 0;
  if (!script.empty()) {
    fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "cannot read the script %s: %s\n", script.c_str(), std::strerror(errno));
      return 2;
    }
    // A folder opens and only fails at the first read, which would look like an empty script.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "cannot read the script %s: it is a folder\n", script.c_str());
      ::close(fd);
      return 2;
    }
  }

  Application app(opt);
  Console console(app, dt);
  console.setInterruptFlag(&gStop);
  if (!deviceArgs.empty()) {
    std::string line = "device";
    for (const std::string& d : deviceArgs) {
      // Quote the value so that an operating-system text with spaces stays one argument.
      std::size_t eq = d.find('=');
      // The split is at the first equals sign, the one added during parsing, so the value may
      // contain more of them.
      std::string val;
      for (char c : d.substr(eq + 1)) {
        if (c == '"' || c == '\\') val += '\\';
        val += c;
      }
      line += " " + d.substr(0, eq) + "=\"" + val + "\"";
    }
    std::optional<std::string> answer = console.execute(line);
    // rfind from position 0 can match only at the start, which makes this a prefix test. No answer
    // counts as failure.
    if (!answer || answer->rfind("{\"ok\":true", 0) != 0) {
      std::fprintf(stderr, "bad device flags: %s\n", answer ? answer->c_str() : "");
      return 2;
    }
  }
  if (mission) {
    // The script then starts in the mission's first frame, as after `load`.
    std::string error;
    const int index = startMission(app, *mission, error);
    if (index < 0) {
      std::fprintf(stderr, "--mission: %s\n", error.c_str());
      return 2;
    }
    const std::optional<std::string> answer = console.execute("load " + std::to_string(index));
    if (!answer || answer->rfind("{\"ok\":true", 0) != 0) {
      std::fprintf(stderr, "--mission: the mission's scene did not load: %s\n",
                   answer ? answer->c_str() : "");
      return 1;
    }
  }
  // From here the handler only records the signal, since commands may leave writes pending and the
  // stop has to reach the commit below.
  gStarted = 1;
  LineReader reader(fd, Console::kMaxLine, &gStop);
  std::string line;
  bool tooLong = false;
  // Quit and stop are tested before the read, which could otherwise wait for input nobody will
  // send.
  while (!console.quitRequested() && !gStop && reader.next(line, tooLong)) {
    // An overlong line is replaced by one a single character above the limit, so the console
    // judges its length and never runs what the reader left in line.
    std::optional<std::string> answer =
        console.execute(tooLong ? std::string(Console::kMaxLine + 1, 'x') : line);
    // Flushed each time so that a program driving the run through a pipe gets the answer before it
    // sends its next command.
    if (answer) std::cout << *answer << '\n' << std::flush;
  }
  // End of input, quit or a stop signal: a normal exit, so nothing pending is lost.
  app.commit();
  if (fd > 0) ::close(fd);
  // A stop outranks the commands' results: signal 15 returns 143 even if a command failed earlier.
  if (gStop) return 128 + gStop;
  return console.allOk() ? 0 : 1;
}

}  // namespace sl
