#include "desktop/live_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "common/application.h"
#include "desktop/desktop_client.h"
#include "desktop/screenshot.h"
#include "engine/log.h"
#include "headless/console.h"

namespace sl {

namespace {
// The console's step, as the headless runner's default; the window's own frames run at theirs.
constexpr double kConsoleStep = 1.0 / 60.0;
}  // namespace

LiveConsole::LiveConsole(Application& app, DesktopClient& client, int in, int answers,
                         const volatile std::sig_atomic_t* stop)
    : app_(app), client_(client), in_(in), out_(answers) {
  console_ = std::make_unique<Console>(app_, kConsoleStep);
  console_->setInterruptFlag(stop);
  // `layout` checks the interface at the window's size unless told another.
  int width = 0, height = 0;
  client_.interfaceSize(width, height);
  if (width > 0 && height > 0) console_->setScreenSize(width, height);
  // The commands that run frames run the window's: drawn, with its input and its ad hold.
  console_->setFrameRunner([this] { return client_.frame(); },
                           [this] { return client_.clientTime(); });
  // The picture of the frame on screen: the window reads every frame back while the console
  // runs, so this is the frame as drawn, not one drawn again for the picture.
  client_.setCaptureFrames(true);
  console_->addCommand(
      "screenshot", "screenshot FILE.png",
      [this](const std::vector<Token>& args, Console::Answer& result, std::string& e) {
        if (args.size() != 1 || args[0].text.empty()) return false;
        const Picture& p = client_.lastPicture();
        if (p.width == 0 || p.height == 0) {
          e = "no frame has been drawn yet (run frames 1 first)";
          return false;
        }
        if (!writePng(p, args[0].text, e)) return false;
        result["file"] = args[0].text;
        result["width"] = p.width;
        result["height"] = p.height;
        return true;
      });
}

LiveConsole::~LiveConsole() = default;

bool LiveConsole::allOk() const {
  return console_->allOk();
}

void LiveConsole::answer(const std::string& text) {
  std::string line = text + '\n';
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(out_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Nobody reads the answers any more: the console ends, the window closes as at quit.
      app_.log().warn(std::string("console: cannot write an answer: ") + std::strerror(errno) +
                      "; the console ends");
      ended_ = true;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void LiveConsole::runLine(const std::string& line) {
  const std::optional<std::string> a =
      console_->execute(tooLong_ ? std::string(Console::kMaxLine + 1, 'x') : line);
  tooLong_ = false;
  if (a) answer(*a);
  if (console_->quitRequested()) ended_ = true;
}

bool LiveConsole::poll() {
  char buf[4096];
  while (!ended_) {
    pollfd p{in_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) break;
    if (ready <= 0) break;  // nothing yet: the window draws on
    const ssize_t n = ::read(in_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (n < 0) {
      app_.log().error(std::string("console: cannot read the commands: ") + std::strerror(errno) +
                       "; the console ends");
      ended_ = true;
      break;
    }
    if (n == 0) {
      // The end of the input ends the run, as in the headless runner; a last line without its
      // newline still counts.
      if (!pending_.empty() || tooLong_) runLine(pending_);
      pending_.clear();
      ended_ = true;
      break;
    }
    for (ssize_t i = 0; i < n && !ended_; ++i) {
      const char c = buf[i];
      if (c == '\n') {
        runLine(pending_);
        pending_.clear();
      } else if (pending_.size() < Console::kMaxLine + 1) {
        pending_ += c;
      } else {
        tooLong_ = true;  // held to one line's bound; refused whole at its end
      }
    }
  }
  if (ended_) client_.requestClose();
  return !ended_;
}

}  // namespace sl
