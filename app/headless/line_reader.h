#pragma once
/// Reads a console script line by line from a file descriptor, holding at most one line of a
/// bounded length in memory, so that a huge file or one endless line cannot exhaust it.

#include <csignal>
#include <cstddef>
#include <string>

namespace sl {

class LineReader {
 public:
  /// `fd` stays the caller's. Lines longer than `maxLine` bytes are cut to `maxLine` + 1 bytes
  /// and marked too long. `stop` is a flag a signal handler raises (may be null): a raised flag
  /// ends the reading, even while a read waits for input.
  LineReader(int fd, std::size_t maxLine, const volatile std::sig_atomic_t* stop);

  /// The next line without its newline; false at the end of the input, on a read error or on a
  /// stop. A last line without a newline counts.
  bool next(std::string& line, bool& tooLong);
  /// The errno of a read that failed (0 when the input just ended).
  int error() const { return error_; }
  /// Lines read so far, blank and comment lines included: the number of the last one.
  std::size_t lineNumber() const { return lines_; }

 private:
  bool stopped() const { return stop_ != nullptr && *stop_ != 0; }

  int fd_;
  std::size_t maxLine_;
  const volatile std::sig_atomic_t* stop_;
  char buf_[4096];
  std::size_t pos_ = 0, len_ = 0;
  int error_ = 0;
  std::size_t lines_ = 0;
};

}  // namespace sl
