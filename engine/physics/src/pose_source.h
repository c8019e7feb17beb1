#pragma once
// Change detection for poses taken from scene objects. Private to engine/physics.

#include <array>
#include <cstddef>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace sl {

/// The local transforms of an object and its ancestors as last seen. While none of them changes,
/// nothing computed from them (world poses, scaled shapes) needs computing again; comparing a
/// few numbers per level is much cheaper than composing the transforms. Cheaper still, a tree
/// in which nothing moved at all (most of a level) is told by its root's version alone.
class PoseSource {
 public:
  /// True when the chain from `o` up to its root is the one record() saw, with the same values.
  // Inlined: it runs for every part of every rigid body at each sync, mostly taking the short way.
  [[gnu::always_inline]] bool unchanged(const GameObject& o) {
    if (!valid_) return false;
    if (links_[0].object == &o) {
      // A chain of one is the asker's own object, alive while asked: no handle to resolve.
      const GameObject* r = count_ == 1 ? &o : root_.get();
      if (r && r->treeVersion() == rootVersion_) return true;
    }
    const GameObject* g = &o;
    for (int i = 0; i < count_; ++i, g = g->parent()) {
      const Link& l = links_[static_cast<std::size_t>(i)];
      if (g != l.object || !(g->localScale() == l.scale)) return false;
      if (i < full_ && (!(g->localPosition() == l.position) || !(g->localRotation() == l.rotation)))
        return false;
    }
    if (g != nullptr) return false;
    // Same values after moves elsewhere in the tree: the next look can take the short way.
    noteRoot();
    return true;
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
    noteRoot();
  }
  void invalidate() { valid_ = false; }

 private:
  void noteRoot() {
    const GameObject* r = links_[static_cast<std::size_t>(count_ - 1)].object;
    root_ = r;
    rootVersion_ = r->treeVersion();
  }

  struct Link {
    const GameObject* object;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  static constexpr int kLinks = 6;
  // The short way's fields first: they share a cache line.
  bool valid_ = false;
  int count_ = 0;
  int full_ = 0;
  /// The chain's root as last seen, and its version then.
  Ref<const GameObject> root_;
  uint64_t rootVersion_ = 0;
  std::array<Link, kLinks> links_{};
};

}  // namespace sl
