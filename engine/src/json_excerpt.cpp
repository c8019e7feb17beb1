#include "engine/json_excerpt.h"

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sl {

namespace {

/// Keeps the first `max` bytes written to it and counts the rest.
class CutText {
 public:
  explicit CutText(std::size_t max) : max_(max) {}
  void add(std::string_view s) {
    total_ += s.size();
    if (kept_.size() < max_) kept_.append(s.substr(0, max_ - kept_.size()));
  }
  std::string take() {
    // excerpt()'s marker, so that both cut a text the same way.
    if (total_ > max_) kept_ += "...(" + std::to_string(total_ - max_) + " more bytes)";
    return std::move(kept_);
  }

 private:
  std::size_t max_;
  std::size_t total_ = 0;
  std::string kept_;
};

}  // namespace

std::string jsonExcerpt(const nlohmann::json& value, std::size_t max) {
  using Json = nlohmann::json;
  CutText out(max);
  // A frame is a container being written and the position of its next element.
  struct Frame {
    const Json* node;
    Json::const_iterator next;
  };
  std::vector<Frame> stack;
  auto write = [&](const Json& v) {
    if (v.is_object() || v.is_array()) {
      out.add(v.is_object() ? "{" : "[");
      stack.push_back({&v, v.cbegin()});
    } else {
      // A string that is not UTF-8 (set by code, never parsed) is repeated, not thrown.
      out.add(v.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
  };
  write(value);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.node->cend()) {
      out.add(f.node->is_object() ? "}" : "]");
      stack.pop_back();
      continue;
    }
    if (f.next != f.node->cbegin()) out.add(",");
    const Json::const_iterator at = f.next++;
    if (f.node->is_object()) {
      out.add(Json(at.key()).dump(-1, ' ', false, Json::error_handler_t::replace));
      out.add(":");
    }
    write(*at);
  }
  return out.take();
}

}  // namespace sl
