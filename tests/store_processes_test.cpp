// Stores in processes that die: runs SIGKILLed right after an acknowledged flush, first starts
// that a kill cut short, and two runs starting together on one new store.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "store/pref_store.h"

namespace fs = std::filesystem;

namespace sl {
namespace {

/// What a child run told before it was killed.
struct ChildReport {
  int who = -1;               // which of the runs started together
  std::int32_t read = 0;      // the value it found under its key at start
  bool acknowledged = false;  // flush() returned true
  bool heldElsewhere = false;
  int logLines = 0;
};

/// Sends the report and dies at once, with the store still open: nothing closes it cleanly.
[[noreturn]] void reportAndDie(int out, const ChildReport& report) {
  if (write(out, &report, sizeof report) != sizeof report) _exit(3);
  raise(SIGKILL);
  _exit(4);
}

/// Forks a run that waits until the parent closes its end of `go`, then does `run`, which ends
/// in reportAndDie. Returns the child's pid.
pid_t forkRun(const int go[2], const std::function<void()>& run) {
  pid_t child = fork();
  if (child != 0) return child;
  alarm(30);  // a run that hangs dies of SIGALRM, which fails the test instead of hanging it
  close(go[1]);
  char byte = 0;
  while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
  }
  run();
  _exit(5);
}

/// Waits for a child that must have died of SIGKILL and reads its report.
::testing::AssertionResult reaped(pid_t child, int in, ChildReport& report) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    return ::testing::AssertionFailure() << "waitpid: " << std::strerror(errno);
  }
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    return ::testing::AssertionFailure() << "child ended by itself, status " << status;
  }
  if (read(in, &report, sizeof report) != sizeof report) {
    return ::testing::AssertionFailure() << "child sent no report";
  }
  return ::testing::AssertionSuccess();
}

class StoreProcessesTest : public testing::Test {
 protected:
  void SetUp() override {
    // What is raced here is who owns the store, not the disk: memory-backed files keep a hundred
    // first starts (a dozen syncs each) within seconds.
    std::error_code ec;
    const std::string base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                 ? "/dev/shm/"
                                 : testing::TempDir();
    std::string pattern = base + "store-processes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
    ASSERT_EQ(pipe(reports_), 0);
  }
  void TearDown() override {
    close(reports_[0]);
    close(reports_[1]);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// One run on path, killed after it set key to value and flushed.
  ChildReport killedRun(const fs::path& path, const std::string& key, std::int32_t value) {
    int go[2];
    EXPECT_EQ(pipe(go), 0);
    const pid_t child = forkRun(go, [&] { setAndFlush(path, key, value, reports_[1]); });
    close(go[0]);
    close(go[1]);
    ChildReport report;
    EXPECT_TRUE(reaped(child, reports_[0], report));
    return report;
  }

  /// Opens the store, sets key to value, flushes and dies with the store open.
  [[noreturn]] static void setAndFlush(const fs::path& path, const std::string& key,
                                       std::int32_t value, int out, int who = 0) {
    Log log;
    PrefStore store(path, log);
    ChildReport report;
    report.who = who;
    report.read = store.get(key);
    store.set(key, value);
    report.acknowledged = store.flush();
    report.heldElsewhere = store.heldElsewhere();
    report.logLines = static_cast<int>(log.lines().size());
    reportAndDie(out, report);
  }

  /// Names in folder that the store gave to files it moved aside.
  static std::vector<std::string> movedAside(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".corrupt-") != std::string::npos ||
          name.find(".foreign-") != std::string::npos) {
        out.push_back(name);
      }
    }
    return out;
  }

  fs::path dir_;
  int reports_[2] = {-1, -1};
};

TEST_F(StoreProcessesTest, FirstStartKilledAfterTheIdLeavesAStoreThatKeepsEveryLaterWrite) {
  // A first start killed after it gave a new file its id and write-ahead logging, but before it
  // made the table: the file has an id and nothing else.
  const fs::path path = dir_ / "prefs.sqlite3";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, "PRAGMA application_id=12345; PRAGMA journal_mode=wal;",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
  }
  // Every later run is killed too, so no clean close folds a -wal into the file in between.
  std::int32_t saved = 0;
  for (std::int32_t run = 1; run <= 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const ChildReport report = killedRun(path, "Dollars", 5000 + run);
    EXPECT_EQ(report.read, saved) << "the previous run's acknowledged flush is gone";
    EXPECT_EQ(report.logLines, 0);
    ASSERT_TRUE(report.acknowledged);
    saved = 5000 + run;
  }
  Log log;
  PrefStore next(path, log);
  EXPECT_EQ(next.get("Dollars"), saved);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(movedAside(dir_), std::vector<std::string>());
}

TEST_F(StoreProcessesTest, TwoFirstStartsAtOnceLoseNoAcknowledgedFlush) {
  constexpr int kTrials = 100;
  int lost = 0;
  int bothAcknowledged = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const fs::path folder = dir_ / std::to_string(trial);
    fs::create_directory(folder);
    const fs::path path = folder / "prefs.sqlite3";
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
      children[c] = forkRun(go, [&, c] {
        setAndFlush(path, "child" + std::to_string(c), trial + 1, reports_[1], c);
      });
    }
    close(go[0]);
    close(go[1]);  // both start now
    // Both report on one pipe, in the order they got there.
    ChildReport reports[2];
    for (int c = 0; c < 2; ++c) {
      ChildReport r;
      ASSERT_TRUE(reaped(children[c], reports_[0], r));
      ASSERT_TRUE(r.who == 0 || r.who == 1);
      reports[r.who] = r;
    }

    Log log;
    PrefStore next(path, log);
    int acknowledged = 0;
    for (int c = 0; c < 2; ++c) {
      const std::string key = "child" + std::to_string(c);
      if (!reports[c].acknowledged) continue;
      ++acknowledged;
      if (next.get(key) != trial + 1) {
        ++lost;
        ADD_FAILURE() << key << " flushed and acknowledged, then missing";
      }
    }
    EXPECT_GE(acknowledged, 1) << "one of the two must be able to save";
    if (acknowledged == 2) ++bothAcknowledged;
    for (const ChildReport& r : reports) {
      // The one that did not get the store says so in one line and saves nothing.
      EXPECT_EQ(r.heldElsewhere, !r.acknowledged);
      EXPECT_EQ(r.logLines, r.heldElsewhere ? 1 : 0);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(movedAside(folder), std::vector<std::string>());
    if (HasFailure()) break;
  }
  RecordProperty("lost", lost);
  RecordProperty("both_acknowledged", bothAcknowledged);
}

}  // namespace
}  // namespace sl
