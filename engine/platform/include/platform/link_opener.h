#pragma once
/// Opens web links in the user's browser without blocking a frame.

#include <sys/types.h>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace sl {

/// Why link may not be opened, or empty when it may: only http:// and https:// links (scheme in
/// any case) with a host part and no whitespace or control characters.
std::string_view linkRefusal(std::string_view link);

/// Hands links to the desktop's opener, or records them when there is no desktop.
class LinkOpener {
 public:
  /// Spawn runs the opener program; Record only keeps the links (headless runs, tests).
  enum class Mode { Spawn, Record };

  /// program: the opener, looked up on PATH unless it contains a slash.
  explicit LinkOpener(Log& log, Mode mode = Mode::Spawn, std::string program = "xdg-open");
  /// Reaps finished openers; one still running is left to finish on its own.
  ~LinkOpener();
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;

  /// Opens or records link; false (and one log line) when it is refused or cannot be started.
  bool open(std::string_view link);
  /// Collects openers that have exited, without waiting for the others.
  void reap();
  /// Openers started and not yet collected.
  std::size_t runningCount() const { return children_.size(); }

  /// The links accepted in Record mode, oldest first (read by the automation console).
  const std::vector<std::string>& recorded() const { return recorded_; }
  /// Forgets the recorded links.
  void clearRecorded() { recorded_.clear(); }
  /// The current mode.
  Mode mode() const { return mode_; }

 private:
  Log& log_;
  Mode mode_;
  std::string program_;
  std::vector<std::string> recorded_;
  std::vector<pid_t> children_;
};

}  // namespace sl
