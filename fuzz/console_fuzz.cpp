// requires: sl_app
// The console's line parser and path resolver on arbitrary bytes: each line of the input is a
// console command to a headless game on the real content, as a QA script or bot would send it.
// Commands that would end the run or take long are left out or kept short, so that one input
// stays a few seconds of play at most.

#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/application.h"
#include "headless/console.h"
#include "headless/console_line.h"

namespace {

namespace fs = std::filesystem;

// Frames are not what is fuzzed here, and they cost the most: a few seconds of play per input.
constexpr std::size_t kMaxLines = 64;
constexpr int64_t kMaxFrames = 30;     // per frames/input command
constexpr double kMaxSeconds = 0.5;    // per run/until command
constexpr int64_t kFrameBudget = 180;  // per input
// A scene with soldiers builds its navigation grid on its first frame, the dearest thing here.
constexpr int kMaxLoads = 2;  // boot and load commands per input

/// A folder of its own for the store and the analytics file, emptied before every input and
/// removed at exit.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "strikeline-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  /// The folder, emptied: every input starts from no saved progress.
  const fs::path& fresh() {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(path_, ec))
      fs::remove_all(e.path(), ec);
    return path_;
  }

 private:
  fs::path path_;
};

bool number(std::string_view s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// Option `key`=... among `tokens`, if given; the last one counts, as in the console.
const sl::Token* option(const std::vector<sl::Token>& tokens, std::string_view key) {
  const sl::Token* found = nullptr;
  for (const sl::Token& t : tokens)
    if (t.text.size() > key.size() && t.text.compare(0, key.size(), key) == 0 &&
        t.text[key.size()] == '=')
      found = &t;
  return found;
}

/// False for a line not to run: quit, and counts or times beyond the caps. A line the console
/// will refuse anyway (a bad number, a bad quote) runs, for its error path.
bool allowed(std::string_view line, std::string& extra, int& loads) {
  std::vector<sl::Token> tokens;
  std::string error;
  if (!sl::splitLine(line, tokens, error) || tokens.empty()) return true;
  const std::string& cmd = tokens[0].text;
  double v = 0;
  if (cmd == "quit") return false;
  if (cmd == "boot" || cmd == "load") return ++loads <= kMaxLoads;
  if (cmd == "frames" && tokens.size() > 1 && number(tokens[1].text, v)) return v <= kMaxFrames;
  if (cmd == "run" && tokens.size() > 1 && number(tokens[1].text, v)) return v <= kMaxSeconds;
  if (cmd == "input")
    if (const sl::Token* f = option(tokens, "frames"))
      return !number(std::string_view(f->text).substr(7), v) || v <= kMaxFrames;
  if (cmd == "until") {
    const sl::Token* m = option(tokens, "max");
    if (!m) {
      extra = " max=0.5";  // the default would wait a minute
      return true;
    }
    return !number(std::string_view(m->text).substr(4), v) || v <= kMaxSeconds;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  sl::AppOptions opt;
  opt.prefs = scratch.fresh() / "prefs.sqlite3";
  opt.logToStderr = false;
  opt.headless = true;
  sl::Application app(opt);
  sl::Console console(app, 1.0 / 60.0);

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 0;
  int loads = 0;
  for (std::size_t start = 0; start <= text.size() && lines < kMaxLines; ++lines) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    std::string extra;
    if (!allowed(line, extra, loads)) continue;
    line += extra;
    console.execute(line);
    if (console.quitRequested() || app.world().time().frameCount > kFrameBudget) break;
  }
  return 0;
}
