#pragma once
/// A console script the desktop client runs once its scene is up and before it draws a frame,
/// so that a window (and a screenshot) can start from a state that takes minutes to play to.

#include <filesystem>
#include <string>
#include <vector>

namespace sl {

class Application;

class ClientScript {
 public:
  /// Reads `file` whole, so that a bad file is refused before a window opens. False with
  /// `error` naming the file and the reason.
  bool load(const std::filesystem::path& file, std::string& error);
  /// Runs the lines through the automation console at `dt` seconds a frame, writing each answer
  /// to the log; stops at the first failed command with a line naming it. False when one failed.
  bool run(Application& app, double dt) const;

 private:
  std::filesystem::path file_;
  std::vector<std::string> lines_;
};

}  // namespace sl
