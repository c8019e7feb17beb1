#pragma once
// A time limit for code that must not wait on a FIFO: past it, a writer opens and closes each
// FIFO once, so a reader blocked in open() sees the end of the file and the test fails instead
// of hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace sl::test {

class FifoGuard {
 public:
  explicit FifoGuard(std::vector<std::filesystem::path> fifos, double seconds = 10)
      : fifos_(std::move(fifos)) {
    thread_ = std::thread([this, seconds] {
      std::unique_lock lock(m_);
      if (cv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; }))
        return;
      // Until stopped: a reader may reach the next FIFO after the first was let go.
      while (!done_) {
        for (const auto& f : fifos_) {
          const int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) {
            ::close(fd);
            expired_ = true;
          }
        }
        cv_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
      }
    });
  }
  ~FifoGuard() { stop(); }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  /// Ends the watch; true when some reader had to be let go (it waited on a FIFO).
  bool stop() {
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    return expired_;
  }

  /// Makes a FIFO at `path` in place of whatever is there.
  static bool make(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return ::mkfifo(path.c_str(), 0600) == 0;
  }

 private:
  std::vector<std::filesystem::path> fifos_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  bool expired_ = false;
};

}  // namespace sl::test
