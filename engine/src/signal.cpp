#include "engine/signal.h"

#include <algorithm>

#include "engine/time.h"

namespace sl {

DeferredEmissions::~DeferredEmissions() {
  // Signals (in hook services) may outlive the world: they must not reach back into it.
  for (Token& t : tokens_)
    if (t.source) {
      detail::DeferredSource* s = t.source;
      for (Token& u : tokens_)
        if (u.source == s) u.source = nullptr;
      s->detach();
    }
}

void DeferredEmissions::queue(detail::DeferredSource& s) {
  tokens_.push_back(Token{&s, time_.frameCount});
}

void DeferredEmissions::forget(const detail::DeferredSource& s) {
  for (Token& t : tokens_)
    if (t.source == &s) t.source = nullptr;
}

std::size_t DeferredEmissions::pending() const {
  return static_cast<std::size_t>(
      std::count_if(tokens_.begin(), tokens_.end(), [](const Token& t) { return t.source; }));
}

void DeferredEmissions::deliver() {
  const int64_t frame = time_.frameCount;
  // Tokens are queued in frame order, so the ones due form a prefix. A delivery may queue more
  // (they carry this frame's count and wait) or forget a source (its tokens go null): index, as
  // the list may grow under the loop.
  std::size_t i = 0;
  for (; i < tokens_.size() && tokens_[i].frame < frame; ++i) {
    detail::DeferredSource* s = tokens_[i].source;
    tokens_[i].source = nullptr;
    if (s) s->deliverOldest();
  }
  if (i > 0) tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace sl
