#include "engine/log.h"

namespace sl {

Log::Log(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

void Log::write(std::string_view line) {
  ++total_;
  if (lines_.size() == capacity_) lines_.pop_front();
  lines_.emplace_back(line);
  if (sink_) sink_(line);
}

}  // namespace sl
