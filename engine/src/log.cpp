/*
 * Keeps the newest log lines up to a fixed capacity and hands each one to an optional sink, with
 * helpers to escape and shorten text.
 */
#include "engine/log.h"

#include <cstdio>

namespace sl {

std::string printableLine(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    // Backslash is escaped too, so literal "\x0a" text differs from an escaped newline.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

std::string excerpt(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  std::string out(text.substr(0, max));
  out += "...(";
  out += std::to_string(text.size() - max);
  out += " more bytes)";
  return out;
}

// At least one, because add() would otherwise pop from an empty queue.
Log::Log(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

void Log::add(std::string_view line, LogLevel level) {
  ++total_;
  if (lines_.size() == capacity_) lines_.pop_front();
  lines_.emplace_back(line);
  if (sink_) sink_(line, level);
}

}  // namespace sl
