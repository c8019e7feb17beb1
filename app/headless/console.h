#pragma once
/// The automation console: one command per line, one line of JSON per answer. The command set
/// is written up in docs/console.md; modules add their own commands with addCommand.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "headless/console_line.h"
#include "headless/console_paths.h"
#include "headless/frame_timer.h"

namespace sl {

class Application;
class World;

class Console {
 public:
  using Answer = nlohmann::ordered_json;
  /// Fills `out` with the result fields and returns true, or sets `error` and returns false.
  /// A handler must validate everything before it changes anything.
  using Handler =
      std::function<bool(const std::vector<Token>& args, Answer& out, std::string& error)>;

  /// Takes a frame instead of the world when the game is held (a full-screen ad that stops
  /// it): given the frame's real seconds, true when it took the frame.
  using FrameHold = std::function<bool(double dt)>;
  /// Runs one frame in place of the console's own step (the desktop client draws it); false
  /// once no more frames can run (the window closed).
  using FrameRunner = std::function<bool()>;
  /// Real seconds since the run started, as the frames advance them.
  using Clock = std::function<double()>;

  /// `dt`: real seconds per frame.
  Console(Application& app, double dt);

  /// Runs one line. Blank and comment lines give no answer.
  std::optional<std::string> execute(std::string_view line);
  /// Adds (or replaces) a command.
  void addCommand(std::string name, std::string usage, Handler h);

  Application& app() { return app_; }
  World& world();
  const PathResolver& paths() const { return paths_; }
  double dt() const { return dt_; }
  /// The screen the layout command checks by default: 1280 x 720 without a window, the
  /// window's interface size in the desktop client.
  void setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  /// Runs one frame at the console's step; false, running none, once a stop was asked for.
  bool step();
  /// Real time as the console counts it: the world's, plus the frames a hold took.
  double realTime() const;
  /// Sets the hold asked before each of the console's own frames (the ad service's pause).
  void setFrameHold(FrameHold hold) { hold_ = std::move(hold); }
  /// Frames come from `runner` and real time from `clock` instead (the live desktop client).
  void setFrameRunner(FrameRunner runner, Clock clock) {
    runner_ = std::move(runner);
    clock_ = std::move(clock);
  }
  /// Wall-clock time of the frames step() ran (the timing command reads it).
  const FrameTimer& frameTimer() const { return frameTimer_; }
  /// A flag that a signal handler raises: the console stops running frames and ends.
  void setInterruptFlag(const volatile int* flag) { interrupt_ = flag; }
  bool quitRequested() const { return quit_; }
  /// True while every answer so far was ok.
  bool allOk() const { return allOk_; }
  /// Longest line accepted; longer lines are refused whole.
  static constexpr std::size_t kMaxLine = 64 * 1024;

  /// Splits KEY=VALUE options off the end of `args` into `opts`; false on an unknown key.
  static bool options(const std::vector<Token>& args, std::size_t from,
                      std::initializer_list<const char*> known,
                      std::map<std::string, std::string>& opts, std::string& error);

 private:
  struct Command {
    std::string usage;
    Handler run;
  };
  void addCoreCommands();
  void addStateCommands();
  void addActionCommands();
  void addStreamCommands();
  /// Steps until the pending scene load has happened and the new scene ran a frame.
  bool finishLoad(Answer& out, std::string& error);

  Application& app_;
  double dt_;
  int screenWidth_ = 1280, screenHeight_ = 720;
  PathResolver paths_;
  std::map<std::string, Command> commands_;
  bool quit_ = false;
  const volatile int* interrupt_ = nullptr;
  bool allOk_ = true;
  FrameTimer frameTimer_;
  std::size_t logCursor_ = 0;
  std::size_t linkCursor_ = 0;
  FrameHold hold_;
  FrameRunner runner_;
  Clock clock_;
  double heldSeconds_ = 0;  ///< real time of the frames the hold took
};

/// Adds `lifecycle`: the operating system's background and foreground events
/// (console_lifecycle.cpp).
void addLifecycleCommands(Console& con);

/// Adds the commands for checks and measurements: timing, statics and committed
/// (console_checks.cpp).
void addCheckCommands(Console& con);

/// Adds the console commands the app has for one or more modules.
using CommandSet = void (*)(Console& con);
/// The command sets whose modules are all in this build, in the order app/CMakeLists.txt lists
/// them; CMake generates the list.
std::span<const CommandSet> moduleCommandSets();

}  // namespace sl
