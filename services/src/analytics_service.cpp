#include "services/analytics_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace sl {

namespace {
#ifdef __EMSCRIPTEN__
// The browser build has no threads (they would need cross-origin isolation): the writer makes
// one pass on the caller's thread as each line comes in, and writes the same lines.
constexpr bool kOnePass = true;
#else
constexpr bool kOnePass = false;
#endif
/// Lines kept for a retry while the disk fails; older ones are dropped beyond this.
constexpr std::size_t kMaxBacklog = 1000;

nlohmann::json paramsJson(const AnalyticsParams& params) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : params) std::visit([&, key = &k](const auto& x) { j[*key] = x; }, v);
  return j;
}

/// Names and parameters come from content; bytes that are not UTF-8 must not stop the dump.
std::string dumpLine(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

nlohmann::json analyticsRecordJson(const AnalyticsRecord& r) {
  return {{"name", r.name}, {"params", paramsJson(r.params)}};
}

struct AnalyticsService::Writer {
  std::filesystem::path file;
  std::mutex m;
  std::condition_variable wake;
  std::condition_variable done;
  std::deque<std::string> queue;  // lines not yet on disk, oldest first
  uint64_t submitted = 0;         // lines handed over so far
  uint64_t attempted = 0;         // value of `submitted` at the end of the last attempt
  bool stop = false;
  bool failing = false;
  /// The path holds something other than a regular file: it is never written this run.
  std::atomic<bool> refused{false};
  std::string report;  // a failure the main thread has yet to log
  std::atomic<bool> reportPending{false};
  std::FILE* out = nullptr;
  std::thread thread;

  explicit Writer(std::filesystem::path f) : file(std::move(f)) {
    if (!kOnePass) thread = std::thread([this] { run(); });
  }
  ~Writer() {
    if (out) std::fclose(out);
  }

  void run() {
    std::unique_lock lk(m);
    for (;;) {
      wake.wait(lk, [&] { return stop || attempted != submitted; });
      if (attempted == submitted) break;  // stopping with nothing new
      const uint64_t upTo = submitted;
      std::vector<std::string> batch(std::make_move_iterator(queue.begin()),
                                     std::make_move_iterator(queue.end()));
      queue.clear();
      lk.unlock();
      std::string error;
      const bool ok = write(batch, error);
      lk.lock();
      if (!ok && refused) {
        // The lines stay in the journal only; nothing waits for a file that will not be used.
        if (!failing) {
          report = "Analytics: " + file.string() + " " + error +
                   "; it is left alone and the events are kept in memory only";
          reportPending = true;
        }
      } else if (!ok) {
        // Unwritten lines go back in front of anything sent meanwhile, for the next attempt.
        queue.insert(queue.begin(), std::make_move_iterator(batch.begin()),
                     std::make_move_iterator(batch.end()));
        while (queue.size() > kMaxBacklog) queue.pop_front();
        if (!failing) {
          report = "Analytics: cannot write " + file.string() + " (" + error +
                   "); the game goes on and the events are retried with the next one";
          reportPending = true;
        }
      }
      failing = !ok;
      attempted = upTo;
      done.notify_all();
      if (stop || kOnePass) break;
    }
  }

  /// Sets `refused` (and says why in `error`) when the path is not a regular file.
  bool refuse(std::string& error, const char* why) {
    refused = true;
    error = why;
    return false;
  }

  bool open(std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Only a regular file is appended to: a link put in its place would have the game write
    // into whatever it names, and a device or a pipe is nothing to keep events in.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return refuse(error, S_ISLNK(st.st_mode) ? "is a symbolic link, not a regular file"
                                               : "is not a regular file");
    // O_NOFOLLOW and the check on the open file close the gap between the look and the open;
    // O_NONBLOCK keeps a pipe swapped in meanwhile from blocking the open.
    const int fd = ::open(file.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == ELOOP) return refuse(error, "is a symbolic link, not a regular file");
      error = ec ? ec.message() : std::strerror(errno);
      return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return refuse(error, "is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out = ::fdopen(fd, "a+");
    if (!out) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    // A line cut short by an earlier failure must not swallow the next one.
    if (std::fseek(out, -1, SEEK_END) == 0 && std::fgetc(out) != '\n') std::fputc('\n', out);
    return true;
  }

  bool write(const std::vector<std::string>& batch, std::string& error) {
    if (refused) return false;
    if (!out && !open(error)) return false;
    bool ok = true;
    for (const std::string& line : batch)
      if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
        ok = false;
        break;
      }
    if (ok && std::fflush(out) != 0) ok = false;
    if (!ok) {
      error = std::strerror(errno);
      // Reopened on the next attempt; the whole batch is written again.
      std::fclose(out);
      out = nullptr;
    }
    return ok;
  }
};

AnalyticsService::AnalyticsService(Log& log, const Time& clock, std::filesystem::path file,
                                   std::string sessionId, std::size_t journalCapacity)
    : log_(log),
      clock_(clock),
      file_(std::move(file)),
      sessionId_(std::move(sessionId)),
      sent_(journalCapacity),
      writer_(std::make_unique<Writer>(file_)) {}

AnalyticsService::~AnalyticsService() {
  {
    std::lock_guard lk(writer_->m);
    writer_->stop = true;
  }
  writer_->wake.notify_one();
  if (writer_->thread.joinable()) writer_->thread.join();
  reportFailure();
}

void AnalyticsService::customEvent(std::string_view name, AnalyticsParams params) {
  const double t = clock_.realTime;
  nlohmann::json line = {
      {"event", name}, {"params", paramsJson(params)}, {"time", t}, {"session", sessionId_}};
  std::string text = dumpLine(line);
  text += '\n';
  AnalyticsRecord r;
  r.name = name;
  r.params = std::move(params);
  r.time = t;
  sent_.append(std::move(r));
  {
    std::lock_guard lk(writer_->m);
    writer_->queue.push_back(std::move(text));
    ++writer_->submitted;
  }
  if (kOnePass)
    writer_->run();
  else
    writer_->wake.notify_one();
}

bool AnalyticsService::drain() {
  bool ok;
  {
    std::unique_lock lk(writer_->m);
    writer_->done.wait(lk, [&] { return writer_->attempted == writer_->submitted; });
    ok = writer_->queue.empty() && !writer_->refused;
  }
  reportFailure();
  return ok;
}

void AnalyticsService::afterUpdate() {
  if (writer_->reportPending.load(std::memory_order_relaxed)) reportFailure();
}

void AnalyticsService::reportFailure() {
  std::string text;
  {
    std::lock_guard lk(writer_->m);
    if (!writer_->reportPending) return;
    writer_->reportPending = false;
    text = std::move(writer_->report);
  }
  log_.warn(text);
}

}  // namespace sl
