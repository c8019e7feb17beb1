#include "desktop/client_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "common/application.h"
#include "engine/log.h"
#include "headless/console.h"
#include "headless/line_reader.h"

namespace sl {

namespace {

/// Why a file of mode `mode` is not read as a script; empty for a regular file.
std::string notRegular(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "it is a folder";
  const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "not a file";
  return std::string("it is not a regular file (") + kind + ")";
}

}  // namespace

ClientScript::~ClientScript() {
  if (fd_ >= 0) ::close(fd_);
}

bool ClientScript::open(const std::filesystem::path& file, std::string& error) {
  const std::string refused = "cannot read the script " + file.string() + ": ";
  // Looked at before opening: opening a FIFO waits for a writer, and a device may do something.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    error = refused + std::strerror(errno);
    return false;
  }
  if (std::string why = notRegular(st.st_mode); !why.empty()) {
    error = refused + why;
    return false;
  }
  // Non-blocking and looked at again, in case something else took the name in between.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = refused + std::strerror(errno);
    return false;
  }
  std::string why;
  if (::fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else
    why = notRegular(st.st_mode);
  if (!why.empty()) {
    ::close(fd);
    error = refused + why;
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  file_ = file;
  return true;
}

bool ClientScript::run(Application& app, double dt, const volatile std::sig_atomic_t* stop,
                       int screenWidth, int screenHeight) {
  Console console(app, dt);
  // The layout command checks the window's interface unless told another size.
  if (screenWidth > 0 && screenHeight > 0) console.setScreenSize(screenWidth, screenHeight);
  console.setInterruptFlag(stop);
  Log& log = app.log();
  // The booted scene becomes active at the start of a frame: run it, as the console's own load
  // does, so that the first line already finds the scene's objects.
  if (app.world().loadPending()) console.step();
  LineReader reader(fd_, Console::kMaxLine, stop);
  std::string line;
  bool tooLong = false;
  auto where = [&] {
    return "line " + std::to_string(reader.lineNumber()) + " of " + file_.string();
  };
  // A stop signal ends the script where it is seen; the caller commits and closes.
  auto stopped = [&] {
    if (stop == nullptr || *stop == 0) return false;
    const std::string name = std::string("script: SIG") + sigabbrev_np(*stop);
    log.write(reader.lineNumber() == 0 ? name + " ends the script before its first line"
                                       : name + " ends the script after " + where() +
                                             "; the lines after it are not run");
    return true;
  };
  for (;;) {
    if (stopped()) return true;
    if (!reader.next(line, tooLong)) break;
    const std::optional<std::string> answer = console.execute(line);
    if (!answer) continue;
    log.write("script: " + *answer);
    if (!console.allOk()) {
      // What follows a failed line would run on a state the script did not mean to reach.
      log.error("script: stopped at " + where() + "; the lines after it are not run");
      return false;
    }
    if (console.quitRequested() && (stop == nullptr || *stop == 0)) {
      log.write("script: quit at " + where() + " ends the script; the window goes on");
      return true;
    }
  }
  if (stopped()) return true;
  if (reader.error() != 0) {
    log.error("script: cannot read " + file_.string() + " after line " +
              std::to_string(reader.lineNumber()) + ": " + std::strerror(reader.error()) +
              "; the lines after it are not run");
    return false;
  }
  log.write("script: " + file_.string() + " done");
  return true;
}

}  // namespace sl
