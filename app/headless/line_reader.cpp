#include "headless/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace sl {

LineReader::LineReader(int fd, std::size_t maxLine, const volatile std::sig_atomic_t* stop)
    : fd_(fd), maxLine_(maxLine), stop_(stop) {}

bool LineReader::next(std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  for (;;) {
    while (pos_ < len_) {
      const char c = buf_[pos_++];
      if (c == '\n') {
        ++lines_;
        return true;
      }
      if (line.size() < maxLine_ + 1)
        line += c;
      else
        tooLong = true;
    }
    if (stopped()) return false;
    // Wait with a timeout, so that a stop signal that lands just before the wait is seen
    // within a moment instead of leaving the read blocked.
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    const ssize_t n = ::read(fd_, buf_, sizeof buf_);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) {
      const bool last = n == 0 && (!line.empty() || tooLong);
      if (last) ++lines_;
      return last;
    }
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
  }
}

}  // namespace sl
