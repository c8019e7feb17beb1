#pragma once
/// The lock that keeps one store object, in one process, on a store file at a time.

#include <string>

namespace sl::store_detail {

/// An exclusive flock on a lock file beside the store, held while this object lives.
class StoreLock {
 public:
  enum class Outcome { Held, HeldElsewhere, Failed };

  StoreLock() = default;
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  /// Creates lockPath if needed and tries to lock it once, without waiting. A link, FIFO or
  /// device there is refused unopened (Failed, with why).
  Outcome acquire(const std::string& lockPath, std::string& why);
  bool held() const noexcept { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace sl::store_detail
