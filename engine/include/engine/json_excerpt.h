#pragma once
/// Repeating a JSON value from outside in a log line or an answer, cut to a bounded length.

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/log.h"

namespace sl {

/// excerpt(value.dump(), max), written without recursion and without holding more than `max`
/// bytes of the text, so that a huge or deeply nested value is as safe to repeat as a small one.
std::string jsonExcerpt(const nlohmann::json& value, std::size_t max = kExcerptBytes);

}  // namespace sl
