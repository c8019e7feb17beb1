/*
 * Turns one line of text into one JSON answer: the line is split into tokens, the first token
 * picks a handler from a map, and the handler fills the result fields or an error text. Commands
 * here that need the game to advance, by a count, a span of seconds, a condition or a scene load,
 * go through step(), so quitting, interruption, a hold and a frame runner are dealt with in one
 * place. Waits in seconds are measured with realTime(), not by counting frames. Once the quit flag
 * is set it stays set, and step() runs nothing more.
 */
#include "headless/console.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/application.h"
#include "engine/log.h"
#include "engine/world.h"

namespace sl {

// The module sets come last, and a later command replaces an earlier one of the same name, so a
// module can override a built-in command. `dt` must be above zero: run and until divide by it to
// bound their frame counts.
Console::Console(Application& app, double dt) : app_(app), dt_(dt), paths_(app) {
  addCoreCommands();
  addStateCommands();
  addActionCommands();
  addStreamCommands();
  addLifecycleCommands(*this);
  addCheckCommands(*this);
  for (CommandSet add : moduleCommandSets()) add(*this);
}

World& Console::world() {
  return app_.world();
}

bool Console::step() {
  // The interrupt flag is copied into quit_, so a stop holds even if the flag is lowered again
  // afterwards.
  if (interrupt_ && *interrupt_) quit_ = true;
  if (quit_) return false;
  World& w = app_.world();
  // Taken before the frame so that the timer can be told whether a scene load finished within it.
  const uint64_t loads = w.loadsCompleted();
  // A runner replaces both the hold and the world's own step. When it returns false the console
  // stops for good, though that last call is still timed.
  if (runner_) {
    frameTimer_.begin();
    const bool more = runner_();
    frameTimer_.end(static_cast<std::int64_t>(w.time().frameCount), w.activeSceneIndex(),
                    w.loadsCompleted() != loads);
    if (!more) quit_ = true;
    return more;
  }
  // A held frame is no frame of the world: only its real time passes.
  if (hold_ && hold_(dt_)) {
    // Without this sum, run and until would wait forever during a hold, since the world's clock is
    // not stepped. The frame is not timed, but returning true makes callers count it, so `frames
    // 10` may include held frames.
    heldSeconds_ += dt_;
    return true;
  }
  frameTimer_.begin();
  w.step(dt_);
  frameTimer_.end(static_cast<std::int64_t>(w.time().frameCount), w.activeSceneIndex(),
                  w.loadsCompleted() != loads);
  return true;
}

double Console::realTime() const {
  // A clock set with the runner is used alone; the held seconds are added only to the world's own
  // time.
  return clock_ ? clock_() : app_.world().time().realTime + heldSeconds_;
}

void Console::addCommand(std::string name, std::string usage, Handler h) {
  commands_[std::move(name)] = Command{std::move(usage), std::move(h)};
}

// Every token from index `from` on must be KEY=VALUE with a known key; a bare key is refused too.
// When a key is repeated the last value wins, and options read before a bad token stay in `opts`.
bool Console::options(const std::vector<Token>& args, std::size_t from,
                      std::initializer_list<const char*> known,
                      std::map<std::string, std::string>& opts, std::string& error) {
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& t = args[i].text;
    std::size_t eq = t.find('=');
    std::string key = eq == std::string::npos ? t : t.substr(0, eq);
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok || eq == std::string::npos) {
      std::string list;
      for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k + "=...";
      error =
          "unexpected argument " + excerpt(t) + (known.size() ? " (options: " + list + ")" : "");
      return false;
    }
    // The split is at the first '=', so `max=a=b` gives the key max and the value a=b.
    opts[key] = t.substr(eq + 1);
  }
  return true;
}

std::optional<std::string> Console::execute(std::string_view line) {
  // Lines that end in CR LF keep the CR after being cut at the LF; it would otherwise become part
  // of the last token.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] == '#') return std::nullopt;
  Answer out;
  std::string error;
  bool ok = false;
  std::vector<Token> tokens;
  if (line.size() > kMaxLine) {
    error = "line too long (" + std::to_string(line.size()) + " bytes; at most " +
            std::to_string(kMaxLine) + ")";
  } else if (splitLine(line, tokens, error)) {
    // Blank lines have returned above, so a successful split is relied on to give at least one
    // token.
    const std::string& name = tokens[0].text;
    auto it = commands_.find(name);
    if (it == commands_.end()) {
      error = "unknown command " + excerpt(name) + " (commands: ";
      bool firstName = true;
      for (auto& [n, c] : commands_) {
        error += (firstName ? "" : ", ") + n;
        firstName = false;
      }
      error += ")";
    } else {
      std::vector<Token> args(tokens.begin() + 1, tokens.end());
      ok = it->second.run(args, out, error);
      // A handler that returns false without a reason is answered with its usage line, which is
      // why many handlers simply return false on a wrong argument count.
      if (!ok && error.empty()) error = "usage: " + it->second.usage;
    }
  }
  // Built afresh so that "ok" comes first, and so that fields a handler filled before failing are
  // left out of the answer.
  Answer answer;
  answer["ok"] = ok;
  if (ok) {
    for (auto& [k, v] : out.items()) answer[k] = v;
  } else {
    answer["error"] = error;
    allOk_ = false;
  }
  // Invalid UTF-8 from a log line or a key must not stop the answer from being written.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Expects a load to have been requested already, runs a single step, and tells success by the
// world's load counter having moved. The scene's index and name are read after that step, so they
// are those of the new scene.
bool Console::finishLoad(Answer& out, std::string& error) {
  World& w = world();
  uint64_t before = w.loadsCompleted();
  // The load applies at the start of the next frame, which the new scene then runs.
  if (!step()) {
    error = "stopped before the scene loaded";
    return false;
  }
  if (w.loadsCompleted() == before) {
    error = "the scene did not load (see log)";
    return false;
  }
  out["scene"] = {{"index", w.activeSceneIndex()}, {"name", w.activeSceneName()}};
  return true;
}

namespace {

// The whole string must be the number: for "12x" parsing stops at the x and the result is false,
// though v already holds 12. An empty string fails as well. Use v only when this returns true.
bool parseCount(const std::string& s, int64_t& v, int64_t max) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= 0 && v <= max;
}

bool parseSeconds(const std::string& s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also accepts "inf" and "nan", so the finite test is needed to keep endless waits
  // out.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v) && v >= 0;
}

/// A value as an error message repeats it: outside text, so cut to an excerpt.
std::string shown(const nlohmann::json& v) {
  return excerpt(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

/// Compares two console values; numbers numerically, everything else by equality only.
bool compare(const nlohmann::json& a, const std::string& op, const nlohmann::json& b, bool& result,
             std::string& error) {
  if (a.is_number() && b.is_number()) {
    // Both sides become doubles, so 3 equals 3.0, while integers beyond 2^53 that differ slightly
    // can compare equal.
    double x = a.get<double>(), y = b.get<double>();
    if (op == "==")
      result = x == y;
    else if (op == "!=")
      result = x != y;
    else if (op == "<")
      result = x < y;
    else if (op == "<=")
      result = x <= y;
    else if (op == ">")
      result = x > y;
    else
      result = x >= y;
    return true;
  }
  if (op != "==" && op != "!=") {
    error =
        op + " compares numbers only; " + shown(a) + " and " + shown(b) + " are not both numbers";
    return false;
  }
  // Equality is flipped when the operator is "!=": for unequal values a == b is false and op ==
  // "==" is false, and false == false gives true.
  result = (a == b) == (op == "==");
  return true;
}

// Bounds frames, run and until alike. The limit in seconds follows from the step: at dt 0.5 it is
// 5,000,000 seconds.
constexpr int64_t kMaxFrames = 10'000'000;

}  // namespace

void Console::addCoreCommands() {
  addCommand("boot", "boot", [this](const std::vector<Token>& args, Answer& out, std::string& e) {
    if (!args.empty()) {
      e = "boot takes no argument";
      return false;
    }
    if (!app_.boot()) {
      e = "the game cannot start: build position 0 did not load (see log)";
      return false;
    }
    return finishLoad(out, e);
  });
  addCommand("load", "load N|NAME",
             [this](const std::vector<Token>& args, Answer& out, std::string& e) {
               if (args.size() != 1) return false;
               const std::string& s = args[0].text;
               int64_t n;
               // Quotes force a name: `load 3` means build index 3, `load "3"` a scene called 3.
               // An unquoted number above 1,048,576 is also looked up as a name.
               bool byIndex = !args[0].quoted && parseCount(s, n, 1 << 20);
               if (!byIndex && world().sceneIndex(s) < 0) {
                 // Answered here: the world's log line would repeat the name whole.
                 e = "No scene named \"" + excerpt(s) + "\" in the build list";
                 return false;
               }
               // n is read only when parseCount accepted it; otherwise it may be unset.
               bool ok = byIndex ? world().loadScene(static_cast<int>(n)) : world().loadScene(s);
               if (!ok) {
                 e = world().log().lines().empty() ? "cannot load " + excerpt(s)
                                                   : world().log().lines().back();
                 return false;
               }
               return finishLoad(out, e);
             });
  addCommand("frames", "frames N",
             [this](const std::vector<Token>& args, Answer& out, std::string& e) {
               int64_t n;
               if (args.size() != 1 || !parseCount(args[0].text, n, kMaxFrames)) {
                 e = "frames needs a count from 0 to " + std::to_string(kMaxFrames);
                 return false;
               }
               // An interruption answers the frames that did run.
               int64_t ran = 0;
               while (ran < n && step()) ++ran;
               out["frames"] = ran;
               out["frame"] = world().time().frameCount;
               return true;
             });
  addCommand("run", "run SECONDS",
             [this](const std::vector<Token>& args, Answer& out, std::string& e) {
               double s;
               if (args.size() != 1 || !parseSeconds(args[0].text, s) || s / dt_ > kMaxFrames) {
                 e = "run needs a number of seconds, 0 or more, at most " +
                     std::to_string(static_cast<int64_t>(kMaxFrames * dt_)) + " (" +
                     std::to_string(kMaxFrames) + " frames)";
                 return false;
               }
               // The end is a point in real time, so held frames use up the span too. The 1e-9 in
               // the loop absorbs rounding: ten steps of 0.1 add up to just under 1, and without
               // it `run 1` would run an eleventh frame.
               double end = realTime() + s;
               int64_t n = 0;
               while (realTime() + 1e-9 < end && step()) ++n;
               out["frames"] = n;
               out["frame"] = world().time().frameCount;
               return true;
             });
  addCommand(
      "until", "until PATH OP VALUE [max=SECONDS]",
      [this](const std::vector<Token>& args, Answer& out, std::string& e) {
        if (args.size() < 3) return false;
        const std::string& op = args[1].text;
        if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=") {
          e = "unknown comparison " + excerpt(op) + " (== != < <= > >=)";
          return false;
        }
        std::map<std::string, std::string> opts;
        if (!options(args, 3, {"max"}, opts, e)) return false;
        double max = 60;
        if (opts.count("max") && (!parseSeconds(opts["max"], max) || max / dt_ > kMaxFrames)) {
          e = "max= needs a number of seconds, 0 or more, at most " +
              std::to_string(static_cast<int64_t>(kMaxFrames * dt_)) + " (" +
              std::to_string(kMaxFrames) + " frames)";
          return false;
        }
        nlohmann::json want = tokenValue(args[2]);
        double end = realTime() + max;
        int64_t n = 0;
        std::string last;
        // The condition is tested before any frame runs, so one that already holds answers with 0
        // frames, and `max=0` tests just once.
        for (;;) {
          PathTarget t;
          nlohmann::json v;
          std::string pe;
          // The path is resolved anew on each pass because frames can create or remove what it
          // names. Failing to resolve is not an error here: the reason is kept for the timeout
          // message and the wait goes on.
          if (paths_.resolve(args[0].raw, t, pe) && paths_.get(t, v, pe)) {
            bool hit;
            // An ordering of values that are not both numbers ends the command at once instead of
            // waiting for the time limit.
            if (!compare(v, op, want, hit, e)) return false;
            if (hit) {
              out["frames"] = n;
              out["value"] = v;
              return true;
            }
            last = "last value " + shown(v);
          } else {
            last = pe;
          }
          // Comes after the test, so a value reached by the last frame still counts. quit_ must be
          // checked as well: a stopped step() no longer moves time on, and the loop would never
          // end.
          if (realTime() + 1e-9 >= end || quit_) {
            char secs[32];
            std::snprintf(secs, sizeof secs, "%g", max);
            e = "until " + excerpt(args[0].text) + " " + op + " " + excerpt(args[2].text) +
                " did not hold within " + secs + " s (" + last + ")";
            return false;
          }
          if (step()) ++n;
        }
      });
  addCommand("flush", "flush", [this](const std::vector<Token>& args, Answer&, std::string& e) {
    if (!args.empty()) return false;
    if (!app_.prefs().flush()) {
      e = "the store could not be written (see log); the values stay in memory";
      return false;
    }
    return true;
  });
  // A line for a person reading the answers (demo and QA scripts mark their steps with it).
  addCommand("echo", "echo TEXT...", [](const std::vector<Token>& args, Answer& out, std::string&) {
    std::string text;
    for (const Token& t : args) {
      if (!text.empty()) text += ' ';
      text += t.text;
    }
    out["echo"] = text;
    return true;
  });
  // Every command with its arguments, modules' included, in name order.
  addCommand("help", "help", [this](const std::vector<Token>& args, Answer& out, std::string& e) {
    if (!args.empty()) {
      e = "help takes no argument";
      return false;
    }
    Answer list = Answer::array();
    for (const auto& [name, command] : commands_) list.push_back(command.usage);
    out["commands"] = std::move(list);
    return true;
  });
  addCommand("quit", "quit", [this](const std::vector<Token>& args, Answer&, std::string&) {
    if (!args.empty()) return false;
    // Commits before the stop is flagged. The flag only halts frames: execute() would still run
    // further lines, so the caller has to look at quitRequested().
    app_.commit();
    quit_ = true;
    return true;
  });
}

}  // namespace sl
