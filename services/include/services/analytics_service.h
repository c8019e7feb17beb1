#pragma once
/// The analytics service: custom events with a name and a map of parameters. Each event is
/// appended as one JSON line to a file (analytics.ndjson in the game's data folder) by a
/// background writer, so sending never waits for the disk, and a failing disk never stops the
/// game: the failure is logged once, on the main thread, and the lines are retried. A path that
/// holds anything but a regular file (a symbolic link, a device) is never written: one log line
/// says so and the events stay in memory, in the journal the console reads.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"
#include "services/record_journal.h"

namespace sl {

/// A parameter value.
using AnalyticsValue = std::variant<int, double, bool, std::string>;
/// Parameters by name; callers build a fresh map for every event.
using AnalyticsParams = std::map<std::string, AnalyticsValue, std::less<>>;

/// An event as it was sent.
struct AnalyticsRecord {
  uint64_t seq = 0;  ///< order of all events sent, from 1
  std::string name;
  AnalyticsParams params;
  double time = 0;  ///< real seconds since the run started
};

/// The event as the automation console prints it: {"name":NAME,"params":{...}}.
nlohmann::json analyticsRecordJson(const AnalyticsRecord& r);

class AnalyticsService : public WorldSystem {
 public:
  /// Lines go to `file` (its folder is created on the first write); `clock` gives each event
  /// its real time and `sessionId` ties the lines of one run together. `log` must outlive the
  /// service.
  AnalyticsService(Log& log, const Time& clock, std::filesystem::path file, std::string sessionId,
                   std::size_t journalCapacity = 4096);
  /// Writes what is still queued, then stops the writer.
  ~AnalyticsService() override;
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  /// Sends event `name` with `params`. Returns at once; the line is written in the background.
  void customEvent(std::string_view name, AnalyticsParams params);
  /// Every event sent, in order (read by the automation console).
  const RecordJournal<AnalyticsRecord>& sent() const { return sent_; }
  const std::string& sessionId() const { return sessionId_; }
  const std::filesystem::path& file() const { return file_; }
  /// Waits until every event sent so far was written or failed to be (tests, exit paths), and
  /// logs a new failure. True when nothing is left unwritten.
  bool drain();

  /// Logs a write failure the writer has found since the last frame.
  void afterUpdate() override;

 private:
  struct Writer;
  void reportFailure();

  Log& log_;
  const Time& clock_;
  std::filesystem::path file_;
  std::string sessionId_;
  RecordJournal<AnalyticsRecord> sent_;
  std::unique_ptr<Writer> writer_;
};

}  // namespace sl
