#pragma once
/// A console script the desktop client runs once its scene is up and before it draws a frame,
/// so that a window (and a screenshot) can start from a state that takes minutes to play to.

#include <csignal>
#include <filesystem>
#include <string>

namespace sl {

class Application;

class ClientScript {
 public:
  ClientScript() = default;
  ~ClientScript();
  ClientScript(const ClientScript&) = delete;
  ClientScript& operator=(const ClientScript&) = delete;

  /// Opens `file`, so that a bad one is refused before a window opens: only a regular file (a
  /// link to one included) is read, as a FIFO or a device could block or never end. False with
  /// `error` naming the file and the reason.
  bool open(const std::filesystem::path& file, std::string& error);
  /// Reads and runs the lines one by one through the automation console at `dt` seconds a frame,
  /// writing each answer to the log; stops at the first failed command (or a line that cannot be
  /// read) with a line naming it. `stop` is a flag a signal handler raises (may be null): it is
  /// looked at between lines and between the frames a line steps, and a raised flag ends the
  /// script there. `screenWidth` x `screenHeight` is the size the layout command checks by
  /// default (the window's; 0 keeps the console's own). False when a command failed.
  bool run(Application& app, double dt, const volatile std::sig_atomic_t* stop = nullptr,
           int screenWidth = 0, int screenHeight = 0);

 private:
  std::filesystem::path file_;
  int fd_ = -1;
};

}  // namespace sl
