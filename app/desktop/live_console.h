#pragma once
/// The automation console in the running window (`strikeline --console`): commands from a file
/// descriptor (standard input), read without blocking between the window's frames, and one line
/// of JSON per answer on another (standard output). The commands are the headless console's;
/// the ones that run frames draw them in the window, and `screenshot FILE.png` writes the frame
/// on screen.

#include <csignal>
#include <memory>
#include <string>

namespace sl {

class Application;
class Console;
class DesktopClient;

class LiveConsole {
 public:
  /// Reads `in` and answers on `out`; both stay the caller's. `stop` is a flag a signal handler
  /// raises (may be null): frames a command runs end when it is up.
  LiveConsole(Application& app, DesktopClient& client, int in, int out,
              const volatile std::sig_atomic_t* stop = nullptr);
  ~LiveConsole();
  LiveConsole(const LiveConsole&) = delete;
  LiveConsole& operator=(const LiveConsole&) = delete;

  /// Runs every whole line that has arrived, then returns so that the window draws on. False
  /// once the run should end: `quit`, the end of the input, a read error, a stop.
  bool poll();
  /// True while every answer so far was ok.
  bool allOk() const;

 private:
  void runLine(const std::string& line);
  void answer(const std::string& text);

  Application& app_;
  DesktopClient& client_;
  int in_, out_;
  std::unique_ptr<Console> console_;
  std::string pending_;  ///< bytes of a line not yet ended
  bool tooLong_ = false;
  bool ended_ = false;
};

}  // namespace sl
