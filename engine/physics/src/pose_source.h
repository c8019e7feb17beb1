#pragma once
// Change detection for poses taken from scene objects. Private to engine/physics.

#include <array>
#include <cstddef>

#include "engine/math.h"
#include "engine/object.h"

namespace sl {

/// The local transforms of an object and its ancestors as last seen. While none of them changes,
/// nothing computed from them (world poses, scaled shapes) needs computing again; comparing a
/// few numbers per level is much cheaper than composing the transforms.
class PoseSource {
 public:
  /// True when the chain from `o` up to its root is the one record() saw, with the same values.
  bool unchanged(const GameObject& o) const {
    if (!valid_) return false;
    const GameObject* g = &o;
    for (int i = 0; i < count_; ++i, g = g->parent()) {
      const Link& l = links_[static_cast<std::size_t>(i)];
      if (g != l.object || !(g->localScale() == l.scale)) return false;
      if (i < full_ && (!(g->localPosition() == l.position) || !(g->localRotation() == l.rotation)))
        return false;
    }
    return g == nullptr;
  }
  /// Remembers the chain from `o`; only the first `fullLinks` levels count their position and
  /// rotation, the levels above them their scale only.
  void record(const GameObject& o, int fullLinks = kLinks) {
    count_ = 0;
    full_ = fullLinks;
    valid_ = false;
    for (const GameObject* g = &o; g; g = g->parent()) {
      if (count_ == kLinks) return;  // too deep to track: always recomputed
      links_[static_cast<std::size_t>(count_++)] = {g, g->localPosition(), g->localRotation(),
                                                    g->localScale()};
    }
    valid_ = true;
  }
  void invalidate() { valid_ = false; }

 private:
  struct Link {
    const GameObject* object;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  static constexpr int kLinks = 6;
  std::array<Link, kLinks> links_{};
  int count_ = 0;
  int full_ = 0;
  bool valid_ = false;
};

}  // namespace sl
