#include "desktop/client_script.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "common/application.h"
#include "engine/log.h"
#include "headless/console.h"

namespace sl {

bool ClientScript::load(const std::filesystem::path& file, std::string& error) {
  const std::string refused = "cannot read the script " + file.string() + ": ";
  std::error_code ec;
  // A folder opens as a stream on Linux and only fails at the first read.
  if (std::filesystem::is_directory(file, ec)) {
    error = refused + "it is a folder";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = refused + std::strerror(errno);
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
  if (in.bad()) {
    error = refused + "the read failed";
    return false;
  }
  file_ = file;
  lines_ = std::move(lines);
  return true;
}

bool ClientScript::run(Application& app, double dt) const {
  Console console(app, dt);
  Log& log = app.log();
  // The booted scene becomes active at the start of a frame: run it, as the console's own load
  // does, so that the first line already finds the scene's objects.
  if (app.world().loadPending()) console.step();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::optional<std::string> answer = console.execute(lines_[i]);
    if (!answer) continue;
    log.write("script: " + *answer);
    const std::string where = "line " + std::to_string(i + 1) + " of " + file_.string();
    if (!console.allOk()) {
      // What follows a failed line would run on a state the script did not mean to reach.
      log.error("script: stopped at " + where + "; the lines after it are not run");
      return false;
    }
    if (console.quitRequested()) {
      log.write("script: quit at " + where + " ends the script; the window goes on");
      return true;
    }
  }
  log.write("script: " + file_.string() + " done");
  return true;
}

}  // namespace sl
