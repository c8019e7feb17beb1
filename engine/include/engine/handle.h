#pragma once
/// Generational handles: references that live across frames and go empty when their target dies.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace sl {

class Handled;

/// Slot table behind every handle. A slot's generation changes when its occupant dies.
class HandleTable {
 public:
  struct Slot {
    Handled* ptr = nullptr;
    uint32_t gen = 1;
  };

  /// Registers `h` and writes its slot index and generation into it.
  void add(Handled& h);
  /// Empties the slot of `h`; every handle to it reads empty from now on.
  void remove(Handled& h);
  Handled* get(uint32_t index, uint32_t gen) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.gen == gen ? s.ptr : nullptr;
  }
  /// True while the occupant registered under (index, gen) lives.
  bool alive(uint32_t index, uint32_t gen) const {
    return index < slots_.size() && slots_[index].gen == gen;
  }
  /// Number of live entries.
  std::size_t live() const { return slots_.size() - free_.size(); }

 private:
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

/// Base of everything a handle can name: scene objects and components.
class Handled {
 public:
  Handled() = default;
  // A copy is a different thing: it gets its own slot when it is registered.
  Handled(const Handled&) {}
  Handled& operator=(const Handled&) { return *this; }
  virtual ~Handled() = default;

  bool registered() const { return table_ != nullptr; }
  const HandleTable* handleTable() const { return table_; }
  uint32_t handleIndex() const { return index_; }
  uint32_t handleGen() const { return gen_; }

 private:
  friend class HandleTable;
  HandleTable* table_ = nullptr;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

/// A reference to a T that reads empty once the T is destroyed. Cheap to copy and resolve, and
/// usable where T is only declared: resolving compares generations and never casts.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }  // NOLINT: implicit by design, like a pointer
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), table_(o.table_), index_(o.index_), gen_(o.gen_) {
    static_assert(std::is_convertible_v<U*, T*>, "Ref conversion must be to a base type");
  }

  void reset(T* p = nullptr) {
    const Handled* h = p;
    if (h && h->registered()) {
      ptr_ = p;
      table_ = h->handleTable();
      index_ = h->handleIndex();
      gen_ = h->handleGen();
    } else {
      ptr_ = nullptr;
      table_ = nullptr;
      index_ = gen_ = 0;
    }
  }

  /// The target, or nullptr when empty or destroyed.
  T* get() const { return table_ && table_->alive(index_, gen_) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty reference: check it with if (ref) first");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  const HandleTable* table_ = nullptr;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

inline void HandleTable::add(Handled& h) {
  assert(!h.table_ && "object registered twice");
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].ptr = &h;
  h.table_ = this;
  h.index_ = index;
  h.gen_ = slots_[index].gen;
}

inline void HandleTable::remove(Handled& h) {
  if (h.table_ != this) return;
  Slot& s = slots_[h.index_];
  s.ptr = nullptr;
  ++s.gen;
  free_.push_back(h.index_);
  h.table_ = nullptr;
}

}  // namespace sl
