#pragma once
/// Operations a component schedules on itself after a delay, named by member instead of by a
/// string at each call: a table pairs each member with the name it is registered under, the
/// type registers those operations from the table, and the component finds each name once when
/// it wakes. A call then schedules by index (no name look-up, nothing to misspell).

#include <array>
#include <cassert>
#include <cstddef>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scheduler.h"
#include "engine/world.h"

namespace sl {

template <class T>
struct OwnOp {
  const char* name;
  void (T::*member)();
};

template <class T, std::size_t N>
using OwnOpTable = std::array<OwnOp<T>, N>;

/// The resolved operations of one component of type T.
template <class T, std::size_t N>
class OwnOps {
 public:
  /// Registers the operations of `table` under their names.
  static void describe(TypeBuilder<T>& t, const OwnOpTable<T, N>& table) {
    for (const OwnOp<T>& o : table) t.op(o.name, o.member);
  }

  /// Finds each operation of `table` among `self`'s registered ones.
  void resolve(const Component& self, const OwnOpTable<T, N>& table) {
    for (std::size_t i = 0; i < N; ++i) {
      index_[i] = self.type().opIndex(table[i].name);
      assert(index_[i] >= 0 && "an own-operation table names an operation the type lacks");
    }
  }

  /// Schedules `member`, an operation of `table`, on `self` after `delay` seconds of game time.
  void later(Component& self, const OwnOpTable<T, N>& table, void (T::*member)(),
             double delay) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (table[i].member != member) continue;
      // Unresolved only when the component never woke: the call by name then writes the
      // engine's line if the name is missing.
      if (index_[i] < 0)
        self.invoke(table[i].name, delay);
      else
        self.world().scheduler().invoke(self, index_[i], delay);
      return;
    }
    assert(false && "only the operations of the own-operation table are scheduled");
  }

 private:
  std::array<int, N> index_ = filled();
  static constexpr std::array<int, N> filled() {
    std::array<int, N> a{};
    a.fill(-1);
    return a;
  }
};

}  // namespace sl
