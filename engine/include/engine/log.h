#pragma once
/// The application log: plain lines, kept in a bounded buffer and passed to a sink.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

/// `text` with every byte outside printable ASCII (and the backslash) written as \xNN, so that
/// outside input stays one readable log line.
std::string printableLine(std::string_view text);

/// Longest piece of outside text that a log line or an answer repeats.
inline constexpr std::size_t kExcerptBytes = 200;

/// `text` cut to `max` bytes with a marker saying how much was left out ("...(1234 more
/// bytes)"), so that a huge value or path cannot flood a line; shorter text is returned whole.
std::string excerpt(std::string_view text, std::size_t max = kExcerptBytes);

/// How much a line matters to the person at the terminal: the desktop client shows warnings and
/// errors there and keeps the rest for its log file.
enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(std::string_view line, LogLevel level)>;

  /// capacity: how many of the newest lines the buffer keeps.
  explicit Log(std::size_t capacity = 1000);

  /// Appends one line (no trailing newline) to the buffer and hands it to the sink.
  void write(std::string_view line) { add(line, LogLevel::Info); }
  /// write() for something the player or a content author should fix (a fallback, a refusal).
  void warn(std::string_view line) { add(line, LogLevel::Warning); }
  /// write() for a failure: something asked for did not happen.
  void error(std::string_view line) { add(line, LogLevel::Error); }

  /// Replaces the sink; an empty sink keeps lines in the buffer only.
  void setSink(Sink sink) { sink_ = std::move(sink); }

  /// The buffered lines, oldest first.
  const std::deque<std::string>& lines() const { return lines_; }

  /// Number of lines written since start, including those the buffer dropped.
  std::size_t total() const { return total_; }

  /// Forgets the buffered lines (the total keeps counting).
  void clear() { lines_.clear(); }

 private:
  void add(std::string_view line, LogLevel level);

  std::size_t capacity_;
  std::size_t total_ = 0;
  std::deque<std::string> lines_;
  Sink sink_;
};

}  // namespace sl
