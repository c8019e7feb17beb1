/*
 * Turns the command line into ClientOptions, and the start scene's text into a position in the
 * build list. Parsing runs left to right and stops at the first problem, leaving its message in
 * `error` and the options read before it in `out`. The parser keeps the scene as text, since only
 * startSceneIndex is given the list of names to check it against. Neither function prints: callers
 * get a return value and the error text.
 */
#include "desktop/client_options.h"

#include <charconv>
#include <string_view>

namespace sl {

namespace {

// The number must fill the whole string: from_chars stops at the x of "12x", so the end check
// fails. Empty text, a leading plus or space, and values beyond 64 bits fail too. `out` may
// already be written when this returns false.
bool parseInt64(std::string_view s, int64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "1280x720": both sides positive and of a sane size.
bool parseSize(std::string_view s, int& w, int& h) {
  // Splits at the first x, so "1280x720x2" leaves "720x2" for the height, which is refused.
  std::size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  int64_t a = 0, b = 0;
  if (!parseInt64(s.substr(0, x), a) || !parseInt64(s.substr(x + 1), b)) return false;
  // Checked while still 64 bits wide, so a huge side cannot wrap into range when narrowed to int
  // below.
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

// Repeats limits that the parser enforces, such as 64 to 16384 for a window side, so change both
// together. The --headless shown here is no flag of parseClientOptions, which would refuse it as
// unknown.
const char* clientUsage() {
  return "usage: strikeline [FLAGS]             play in a window\n"
         "       strikeline --headless [...]    no window: the automation console (see "
         "--headless --help)\n"
         "\n"
         "  --windowed            play in a window this run (the saved setting stays)\n"
         "  --fullscreen          play full screen this run (not with --windowed)\n"
         "  --size WxH            window size this run, each side 64 to 16384\n"
         "  --scene N|NAME        start in this build position or scene (default: 0, the "
         "splash)\n"
         "  --mission E:N         play mission N of episode E (1:0 is the first), as the menu "
         "starts it\n"
         "  --prefs PATH          saved progress (default "
         "~/.local/share/strikeline/prefs.sqlite3)\n"
         "  --log FILE            application log (default "
         "~/.local/state/strikeline/strikeline.log)\n"
         "  --verbose             every log line on the terminal, not only warnings and "
         "errors\n"
         "  --seed N              seed of the game's random numbers (default 1)\n"
         "  --script FILE         console script to run before the first frame "
         "(docs/console.md)\n"
         "  --frames N            quit after N frames, stepped at 1/60 s each\n"
         "  --screenshot FILE.png write the last frame to FILE.png on exit\n"
         "  --timing              print the median and 95th-percentile frame times on exit\n"
         "  --gles                draw with OpenGL ES 3.0, as phones do, not desktop OpenGL 3.3\n"
         "  --touch               thumb controls (default with a touch screen; --no-touch: "
         "off)\n"
         "  --console             console commands from standard input while the window runs\n"
         "  --help, -h            this text\n";
}

// Starts at 1 because argv[0] is the program's name. A repeated value flag overwrites the earlier
// one, so the last --seed wins; only the opposite pairs are compared with what was given before.
bool parseClientOptions(int argc, const char* const* argv, ClientOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Moves `i` on to the value, so the loop does not read it as a flag. The next word is taken
    // whatever it looks like: "--log --verbose" logs to a file named --verbose.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--windowed" || a == "--fullscreen") {
      const bool full = a == "--fullscreen";
      // An unset option means no choice yet, so giving the same flag twice is accepted and only
      // its opposite is an error.
      if (out.fullscreen && *out.fullscreen != full) {
        error = "--windowed and --fullscreen ask for opposite things; give one of them";
        return false;
      }
      out.fullscreen = full;
    } else if (a == "--touch" || a == "--no-touch") {
      const bool on = a == "--touch";
      if (out.touch && *out.touch != on) {
        error = "--touch and --no-touch ask for opposite things; give one of them";
        return false;
      }
      out.touch = on;
    } else if (a == "--verbose") {
      out.verbose = true;
    } else if (a == "--timing") {
      out.timing = true;
    } else if (a == "--gles") {
      out.gles = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--console") {
      out.console = true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      if (!parseSize(v, w, h)) {
        error = "--size wants WIDTHxHEIGHT, each 64 to 16384, got \"" + std::string(v) + "\"";
        return false;
      }
      out.width = w;
      out.height = h;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--scene wants a build position or a scene name";
        return false;
      }
      out.scene = v;
    } else if (a == "--mission") {
      if (!value(v)) return false;
      MissionChoice c;
      if (!parseMissionChoice(v, c, error)) return false;
      out.mission = c;
    } else if (a == "--prefs") {
      if (!value(v)) return false;
      out.prefs = std::string(v);
    } else if (a == "--log") {
      if (!value(v)) return false;
      out.logFile = std::string(v);
    } else if (a == "--script") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--script wants a console script file";
        return false;
      }
      out.script = std::string(v);
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      out.screenshot = std::string(v);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      int64_t s = 0;
      // Read as signed, so "-1" parses and is refused here instead of becoming a huge unsigned
      // seed.
      if (!parseInt64(v, s) || s < 0) {
        error = "--seed wants a non-negative integer, got \"" + std::string(v) + "\"";
        return false;
      }
      out.seed = static_cast<uint64_t>(s);
    } else if (a == "--frames") {
      if (!value(v)) return false;
      int64_t n = 0;
      if (!parseInt64(v, n) || n < 1) {
        error = "--frames wants a positive integer, got \"" + std::string(v) + "\"";
        return false;
      }
      out.frames = n;
    } else {
      // Values must be separate words, so "--size=1280x720" ends here, as does any bare word.
      error = "unknown flag " + std::string(a);
      return false;
    }
  }
  return true;
}

// Empty text means position 0, digits alone a position, anything else a name. Returns -1 with
// `error` set when nothing matches.
int startSceneIndex(const std::string& scene, const std::vector<std::string>& names,
                    std::string& error) {
  int index = 0;
  // Digits win over names, so a scene named "12" can be reached only by its position; "-1" is
  // looked up as a name.
  const bool digits = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
  if (digits) {
    // Six digits always fit an int, so stoi cannot throw; longer text is refused by length alone,
    // even "0000001".
    index = scene.size() > 6 ? -1 : std::stoi(scene);
  } else if (!scene.empty()) {
    index = -1;
    // The match is exact, case included, and the first of two equal names wins.
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == scene) {
        index = static_cast<int>(i);
        break;
      }
  }
  // All three ways meet at this check, so with an empty list even the default 0 fails.
  if (index >= 0 && index < static_cast<int>(names.size())) return index;
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) list += ", ";
    list += std::to_string(i) + " " + names[i];
  }
  error = "no scene \"";
  error += scene + "\" in the build list (it has: " + list + ")";
  return -1;
}

}  // namespace sl
