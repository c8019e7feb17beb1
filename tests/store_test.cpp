/*
 * Runs PrefStore, a string-to-int32 store kept in a SQLite file, against real files in a temporary
 * folder. The fixture gives a test a new folder; the test prepares files there, opens a store and
 * checks its values, its log lines and the bytes left on disk, often through another store on the
 * same path. The inner blocks matter: a store owns its file until it is destroyed, and one opened
 * before that is read-only. Damaged, odd and foreign files come from functions in case lists that
 * feed a shared test body. Kills and possible hangs are confined to forked children.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "store/pref_store.h"

namespace fs = std::filesystem;

namespace sl {
namespace {

// mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name afterwards. A
// failure is recorded but does not stop the caller, which still gets a path back.
fs::path makeTempDir() {
  std::string pattern = testing::TempDir() + "store-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  return pattern;
}

// A file that is missing or cannot be opened reads as an empty string, just like an empty one, so
// a test comparing bytes must first make sure it has some.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  // The stream is a temporary that closes at the end of this statement, so the bytes have reached
  // the file before the function returns.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs sql on a database file directly, the way a foreign tool or an older build would.
void rawSql(const fs::path& p, const std::string& sql) {
  sqlite3* db = nullptr;
  // ASSERT_EQ returns from this helper only. A caller that must stop as well wraps the call in
  // ASSERT_NO_FATAL_FAILURE, as the parameterised tests do around their make functions.
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  // Runs the statements in order and stops at the first that fails, so callers can join several
  // with semicolons.
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before its buffer is freed, and the connection is closed before the
  // result is asserted, because a failing ASSERT_EQ would return early and leak both.
  std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The table and version that the store accepts as its own. Cases append SQL to this string to
// spoil exactly one thing, so whatever makes the store refuse the file is that addition.
constexpr const char* kOurSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// Each test gets its own folder, so side files, locks and copies moved aside by one test cannot be
// counted by another.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    path_ = dir_ / "prefs.sqlite3";
  }
  void TearDown() override {
    std::error_code ec;
    // A test may have taken write permission from the folder, and without it the entries inside
    // could not be removed. The error_code overloads keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  /// Files in the folder named like a store moved aside.
  std::vector<fs::path> movedAside() const {
    // A store moved aside together with its -wal or -shm counts once, since the names with those
    // endings are skipped. The order of the result is whatever the directory iterator gives.
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        out.push_back(entry.path());
      }
    }
    return out;
  }

  fs::path dir_;
  fs::path path_;
  // Shared by the stores a test opens with it, so line counts add up: a check for one line after a
  // reopen also proves that the reopen logged nothing.
  Log log_;
};

TEST_F(StoreTest, KeysAreExactBytesAndValuesKeepTheirFullRange) {
  // The keys with an embedded NUL pass their length of 10 explicitly. Built from a plain C string
  // both would end at the NUL and become the same key "nul", and the collision the test looks for
  // could not be told from a mistake here.
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"Level", 1},
      {"level", 2},
      {"LEVEL", 3},
      {"with space.and.dots", 4},
      {"", 5},
      {std::string("nul\0inside", 10), 6},
      {std::string("nul\0other!", 10), 7},
      {"\xff\xfe not utf-8", 8},
      {"min", INT32_MIN},
      {"max", INT32_MAX},
      {"zero", 0},
  };
  {
    PrefStore store(path_, log_);
    // An unset key reads as 0, so get alone cannot tell it from a stored zero; contains makes that
    // difference.
    EXPECT_EQ(store.get("Level"), 0);
    EXPECT_FALSE(store.contains("Level"));
    for (const auto& [key, value] : cases) store.set(key, value);
    for (const auto& [key, value] : cases) {
      EXPECT_EQ(store.get(key), value) << key;
      EXPECT_TRUE(store.contains(key)) << key;
    }
    EXPECT_FALSE(store.contains("nul")) << "a key must not end at an embedded NUL";
    EXPECT_TRUE(store.flush());
  }
  PrefStore reopened(path_, log_);
  auto sorted = cases;
  // Pairs sort by key, and std::string compares bytes as unsigned: the empty key comes first,
  // "LEVEL" before "Level" before "level", and the key starting with 0xff last. entries() has to
  // return this same order.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(reopened.entries(), sorted);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, FlushPersistsWritesAndDeletes) {
  {
    PrefStore store(path_, log_);
    store.set("coins", 10);
    store.set("stars", 3);
    store.set("gone", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.pendingCount(), 0u);
    // The second batch covers the three ways a change can meet the file: overwriting a saved key,
    // erasing a saved key, and erasing one that was never there, which must not make the flush
    // fail.
    store.set("coins", 25);
    store.erase("gone");
    store.erase("never-there");
    EXPECT_FALSE(store.contains("gone"));
    EXPECT_EQ(store.get("gone"), 0);
    ASSERT_TRUE(store.flush());
  }
  PrefStore reopened(path_, log_);
  EXPECT_EQ(reopened.entries(),
            (std::vector<std::pair<std::string, std::int32_t>>{{"coins", 25}, {"stars", 3}}));
}

TEST_F(StoreTest, CommitPutsWritesOnDiskWhileTheStoreStaysOpen) {
  PrefStore store(path_, log_);
  store.set("unlocked.level2", 1);
  store.set("coins", 7);
  // coins is set and erased before anything reaches the disk, so the later change to a key has to
  // win over the earlier one still waiting.
  store.erase("coins");
  ASSERT_TRUE(store.commit());
  // A second store sees the file itself, not the first store's memory (read-only: the first
  // owns the file).
  PrefStore other(path_, log_);
  EXPECT_TRUE(other.heldElsewhere());
  EXPECT_EQ(other.get("unlocked.level2"), 1);
  EXPECT_FALSE(other.contains("coins"));
}

TEST_F(StoreTest, FlushedValuesSurviveKillNine) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child builds its own log and store after the fork, so no SQLite connection is carried
    // from one process to the other.
    Log childLog;
    PrefStore store(path_, childLog);
    // The values run from -100 to 103 in steps of 7 and never hit 0 (-2 is followed by 5). A lost
    // key reads as 0, so it cannot pass for a saved one.
    for (int i = 0; i < 30; ++i) store.set("key" + std::to_string(i), i * 7 - 100);
    // _exit leaves the child without running the destructors and exit handlers inherited from the
    // test program. The codes 3 and 4 show up in the status message if the child ends other than
    // by the signal.
    if (!store.flush()) _exit(3);
    // SIGKILL cannot be caught, so the store's destructor never runs and only what flush already
    // put on disk can be found later.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  PrefStore reopened(path_, log_);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(reopened.get("key" + std::to_string(i)), i * 7 - 100);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, KillDuringFlushesLosesNoAcknowledgedRoundAndNeverTearsOne) {
  constexpr int kKeys = 30;
  // Killing at spread-out moments lands some kills inside a flush, where a commit that was not one
  // transaction would leave the round half written.
  for (int delayUs : {0, 50, 150, 300, 600, 1000, 2000, 4000}) {
    // Names the delay in failure messages, as the same checks run once for every entry in the
    // list.
    SCOPED_TRACE("kill " + std::to_string(delayUs) + " us after an acknowledgement");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child keeps only the writing end, so the parent sees the end of the pipe as soon as
      // the child is dead.
      close(pipeFds[0]);
      Log childLog;
      PrefStore store(path_, childLog);
      // Each child goes on from the round its predecessor left in the file. On the first pass key0
      // is missing and reads as 0, so counting starts at 1.
      for (std::int32_t round = store.get("key0") + 1;; ++round) {
        for (int i = 0; i < kKeys; ++i) store.set("key" + std::to_string(i), round);
        if (!store.flush()) _exit(3);
        // The number is sent only after flush reported success, so a round the parent has read is
        // one the store promised to keep. Writes this small reach a pipe whole, never in part.
        if (write(pipeFds[1], &round, sizeof round) != sizeof round) _exit(4);
      }
    }
    // Without this the parent would hold a writing end itself, and the loop that drains the pipe
    // below would wait forever instead of reaching the end.
    close(pipeFds[1]);
    std::int32_t acknowledged = 0;
    // Blocks until the first round is acknowledged, so the delay counts from a moment when the
    // child is known to be in its loop and the file is known to hold a round.
    ASSERT_EQ(read(pipeFds[0], &acknowledged, sizeof acknowledged), sizeof acknowledged);
    usleep(static_cast<useconds_t>(delayUs));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself, status " << status;
    // More rounds may have been acknowledged during the delay. Draining the pipe after the child's
    // death leaves the last of them in acknowledged.
    std::int32_t round = 0;
    while (read(pipeFds[0], &round, sizeof round) == sizeof round) acknowledged = round;
    close(pipeFds[0]);

    PrefStore reopened(path_, log_);
    // If round 41 was the last acknowledged, the file may hold 41, or 42 when the kill fell
    // between the end of that flush and its write to the pipe. The loop below then demands that
    // same number from the other 29 keys, so a mix of 41 and 42 fails.
    const std::int32_t first = reopened.get("key0");
    // The round in flight may have landed whole; never only part of it.
    EXPECT_TRUE(first == acknowledged || first == acknowledged + 1) << first << " " << acknowledged;
    for (int i = 1; i < kKeys; ++i) EXPECT_EQ(reopened.get("key" + std::to_string(i)), first);
  }
  // Checked once for all the delays together: a file left by a killed process must open without a
  // log line and without being taken for a broken one.
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_TRUE(movedAside().empty());
}

// One way to make a file the store must refuse. make puts it at file and may use dir for scratch
// work; withWal says that it also leaves a -wal whose bytes have to be kept.
struct CorruptCase {
  std::string name;
  std::function<void(const fs::path& dir, const fs::path& file)> make;
  bool withWal = false;
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const CorruptCase& c, std::ostream* os) {
  *os << c.name;
}

class CorruptStoreTest : public StoreTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStoreTest, IsMovedAsideKeptAndReplacedByAnEmptyStore) {
  // An ASSERT that fails inside make returns from make only. This wrapper turns it into the end of
  // the test, so no store is opened on a half-made file.
  ASSERT_NO_FATAL_FAILURE(GetParam().make(dir_, path_));
  // Taken before the store opens, since by then the file has been moved and another may stand in
  // its place.
  const std::string original = readBytes(path_);
  const std::string originalWal =
      GetParam().withWal ? readBytes(path_.string() + "-wal") : std::string();
  // readBytes gives an empty string for a missing file, so without this check a case that made
  // nothing would compare empty with empty and pass.
  ASSERT_FALSE(original.empty() && originalWal.empty());

  {
    PrefStore store(path_, log_);
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(log_.lines().size(), 1u);
    auto moved = movedAside();
    ASSERT_EQ(moved.size(), 1u);
    // The whole name must match, so a store moved aside for the first time gets just the two digit
    // groups and no further ending.
    EXPECT_TRUE(std::regex_match(moved[0].filename().string(),
                                 std::regex(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6})")))
        << moved[0];
    const std::string& line = log_.lines().front();
    // The space after the path matters: the name of the moved copy starts with the same text, so
    // without it the mention of the copy alone would satisfy this check.
    EXPECT_NE(line.find(path_.string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(moved[0].string()), std::string::npos) << line;
    EXPECT_EQ(readBytes(moved[0]), original) << "the unusable file must be kept as it was";
    if (GetParam().withWal) {
      EXPECT_EQ(readBytes(moved[0].string() + "-wal"), originalWal);
    }

    // The replacement has to be usable at once, not only after a restart. The reopen below then
    // proves that it is a valid store, as no second line is logged.
    store.set("coins", 3);
    ASSERT_TRUE(store.flush());
  }
  PrefStore reopened(path_, log_);
  EXPECT_EQ(reopened.get("coins"), 3);
  EXPECT_EQ(log_.lines().size(), 1u);
}

// Returns with the store closed, so the caller may cut, copy or patch the file without a live
// connection writing to it. Key i holds the value i, and the long keys spread the rows over many
// pages.
void writeValidStore(const fs::path& file, int keys) {
  Log log;
  PrefStore store(file, log);
  for (int i = 0; i < keys; ++i) store.set("a fairly long key name number " + std::to_string(i), i);
  ASSERT_TRUE(store.flush());
}

/// A 3,000-key store cut by 1 to 36 bytes: SQLite reads the short last page with zeros in place
/// of the missing bytes, so one value would load wrong without a word.
void cutLastPage(const fs::path& file, int bytes) {
  writeValidStore(file, 3000);
  // bytes has to be smaller than the file, as the subtraction is unsigned and would wrap. The page
  // size is larger than the cuts used, so the length stops being a whole number of pages while the
  // header stays intact.
  fs::resize_file(file, fs::file_size(file) - static_cast<std::uintmax_t>(bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptStoreTest,
    testing::Values(
        CorruptCase{"Garbage",
                    [](const fs::path&, const fs::path& f) {
                      // Whole phrases of 22 bytes are added until the size reaches 4096, which
                      // happens at 187 of them, or 4114 bytes.
                      std::string bytes;
                      while (bytes.size() < 4096) bytes += "not a database at all ";
                      writeBytes(f, bytes);
                    }},
        CorruptCase{"ShortGarbage",
                    [](const fs::path&, const fs::path& f) { writeBytes(f, "SQLite"); }},
        CorruptCase{"Truncated",
                    [](const fs::path&, const fs::path& f) {
                      writeValidStore(f, 2000);
                      // The header at the start survives, so the file still looks like a database;
                      // what it refers to in the second half is gone.
                      fs::resize_file(f, fs::file_size(f) / 2);
                    }},
        CorruptCase{"DamagedFreeList",
                    [](const fs::path&, const fs::path& f) {
                      // The table itself reads fine; only the list of free pages is broken.
                      {
                        // Saving 2000 keys and then erasing 1900 of them in a second flush empties
                        // pages that already exist in the file, which puts them on the free list.
                        // The block ends the store before the file is patched, so it cannot write
                        // over the patch.
                        Log log;
                        PrefStore store(f, log);
                        for (int i = 0; i < 2000; ++i) store.set("key " + std::to_string(i), i);
                        ASSERT_TRUE(store.flush());
                        for (int i = 100; i < 2000; ++i) store.erase("key " + std::to_string(i));
                        ASSERT_TRUE(store.flush());
                      }
                      std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
                      file.seekp(32);  // first free-list trunk page, big-endian
                      // Big-endian 0x0001869f is page 99999, far past the end of a file with 2000
                      // short rows. The length is passed because the bytes start with a NUL.
                      file.write("\x00\x01\x86\x9f", 4);
                    }},
        CorruptCase{"DamagedFreeListBeforeAnyTable",
                    [](const fs::path&, const fs::path& f) {
                      // Looks like a new store; saving into it would fail at the next start.
                      rawSql(f, "PRAGMA application_id = 5;");
                      std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
                      file.seekp(32);
                      // Claims a first free page of 0x16000000, or 369098752, in a file that has
                      // no such page.
                      file.write("\x16\x00\x00\x00", 4);
                    }},
        CorruptCase{"ForeignSchema",
                    [](const fs::path&, const fs::path& f) {
                      // A healthy database that belongs to something else: there is no prefs
                      // table, and user_version stays 0. It must be kept aside rather than have a
                      // table added to it.
                      rawSql(f, "CREATE TABLE scores(name TEXT, points INTEGER);");
                    }},
        CorruptCase{"NewerSchemaVersion",
                    [](const fs::path&, const fs::path& f) {
                      // The statements run in order, so the 7 replaces the 1 set by the schema,
                      // and the version is the only difference from a file the store would accept.
                      rawSql(f, std::string(kOurSchema) + "PRAGMA user_version = 7;");
                    }},
        CorruptCase{"SameNameOtherColumns",
                    [](const fs::path&, const fs::path& f) {
                      // Name and version both match, so only a look at the table's definition can
                      // tell this file apart: value is REAL, the NOT NULL rules are missing and
                      // the table has rowids.
                      rawSql(f,
                             "CREATE TABLE prefs(key TEXT PRIMARY KEY, value REAL);"
                             "PRAGMA user_version = 1;");
                    }},
        CorruptCase{"TextValue",
                    [](const fs::path&, const fs::path& f) {
                      // An INTEGER column turns text into a number only when it looks like one, so
                      // 'lots' stays text. The row 'ok' is valid, yet the test expects no entries
                      // at all: one bad row makes the whole file unusable, not just that row.
                      rawSql(f, std::string(kOurSchema) +
                                    "INSERT INTO prefs VALUES('ok', 1), ('coins', 'lots');");
                    }},
        CorruptCase{"BlobKey",
                    [](const fs::path&, const fs::path& f) {
                      // The blob holds the bytes of the word key. A TEXT column does not convert
                      // blobs, so a row is stored whose key would look right if only its bytes
                      // were read and not its type.
                      rawSql(f,
                             std::string(kOurSchema) + "INSERT INTO prefs VALUES(X'6b6579', 1);");
                    }},
        CorruptCase{"ValueBeyond32Bits",
                    [](const fs::path&, const fs::path& f) {
                      // The value is 2 to the power of 40, whose low 32 bits are all zero.
                      // Narrowed without a range check it would load as 0 coins.
                      rawSql(f, std::string(kOurSchema) +
                                    "INSERT INTO prefs VALUES('coins', 1099511627776);");
                    }},
        CorruptCase{"RealValue",
                    [](const fs::path&, const fs::path& f) {
                      // An INTEGER column keeps 1.5 as a real number because the conversion would
                      // lose the fraction. Read as an integer it would silently become 1.
                      rawSql(f,
                             std::string(kOurSchema) + "INSERT INTO prefs VALUES('coins', 1.5);");
                    }},
        CorruptCase{"TextValueStillInTheWal",
                    [](const fs::path& dir, const fs::path& f) {
                      // A crashed writer leaves its last commits in the -wal; copy the pair while
                      // the writer still holds it, so the bad row exists only there.
                      fs::path side = dir / "side";
                      // The writer works in a folder of its own, so the store's path receives only
                      // the two copied files and none of the writer's other side files.
                      fs::create_directory(side);
                      fs::path src = side / "prefs.sqlite3";
                      sqlite3* db = nullptr;
                      ASSERT_EQ(sqlite3_open(src.c_str(), &db), SQLITE_OK);
                      // With automatic checkpoints off, nothing moves from the -wal into the main
                      // file while the connection is open.
                      std::string sql =
                          std::string("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;") +
                          kOurSchema + "INSERT INTO prefs VALUES('coins', 'lots');";
                      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr),
                                SQLITE_OK);
                      // Both copies must be made before sqlite3_close: closing the last connection
                      // moves the -wal into the main file and deletes it, and the case would turn
                      // into a plain TextValue.
                      fs::copy_file(src, f);
                      fs::copy_file(src.string() + "-wal", f.string() + "-wal");
                      sqlite3_close(db);
                      fs::remove_all(side);
                    },
                    true}),
    [](const testing::TestParamInfo<CorruptCase>& p) { return p.param.name; });

// Runs the same test body on files that lost only the tail of their last page. The name function
// gives each test a readable ending, so case names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    CutFiles, CorruptStoreTest,
    testing::Values(CorruptCase{"TruncatedByOneByte",
                                [](const fs::path&, const fs::path& f) { cutLastPage(f, 1); }},
                    CorruptCase{"TruncatedBy26Bytes",
                                [](const fs::path&, const fs::path& f) { cutLastPage(f, 26); }},
                    CorruptCase{"TruncatedBy36Bytes",
                                [](const fs::path&, const fs::path& f) { cutLastPage(f, 36); }}),
    [](const testing::TestParamInfo<CorruptCase>& p) { return p.param.name; });

/// Runs fn in a child process and returns what it printed, or nothing when it did not end within
/// the limit (it is killed then): a store that blocks must fail the test, not hang it.
std::optional<std::string> runInChild(const std::function<std::string()>& fn) {
  // The pipe carries the child's answer as plain text. Expectations that fail inside the child
  // would be lost with it, so fn should report values and leave the checking to the parent.
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(fds[0]);
    const std::string out = fn();
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the loop goes on from where the last call
    // stopped.
    while (done < out.size()) {
      ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  bool ended = false;
  // waitpid with WNOHANG returns 0 while the child still runs. Polling every 5 ms up to 10000
  // makes 2000 tries, or about 10 seconds, before the child counts as blocked.
  for (int waited = 0; waited < 10000 && !ended; waited += 5) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) usleep(5000);
  }
  if (!ended) {
    kill(child, SIGKILL);
    // The second wait collects the killed child, so it does not stay behind as a zombie.
    waitpid(child, &status, 0);
  }
  // The pipe is read only once the child has ended, so fn's answer has to fit into the pipe's
  // buffer. A longer one would block the child in write until the limit and come back as nothing.
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  // Output counts only from a child that ended in time, by itself and with code 0; text from a
  // child that crashed halfway is dropped.
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

/// Every entry under dir with its kind, link target or bytes: what a run must leave as it was.
std::map<std::string, std::string> folderState(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(entry.path(), dir).string();
    // Links have to be tested first, because is_regular_file follows them and a link to a file
    // would be recorded as that file's content.
    if (entry.is_symlink()) {
      out[rel] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      const std::string bytes = readBytes(entry.path());
      // Size and hash stand in for the bytes, which keeps the output short when two states differ.
      // The hashes are compared only within one process, which is as far as std::hash promises
      // equal results.
      out[rel] = "file of " + std::to_string(bytes.size()) + " bytes, hash " +
                 std::to_string(std::hash<std::string>{}(bytes));
    } else {
      // FIFOs and folders end up here and are never opened; reading a FIFO that has no writer
      // would block the test itself.
      out[rel] = "kind " + std::to_string(static_cast<int>(entry.symlink_status().type()));
    }
  }
  return out;
}

// One kind of file the store must not open. In the log line, saying has to follow the path of the
// odd file, which is the store's path plus suffix; an empty suffix means the store file itself.
struct OddFileCase {
  std::string name;
  std::function<void(const fs::path& dir, const fs::path& file)> make;
  std::string saying;  // what the log line says about the file
  std::string suffix;  // which of the store's files is odd
};

void PrintTo(const OddFileCase& c, std::ostream* os) {
  *os << c.name;
}

class OddStoreFileTest : public StoreTest, public testing::WithParamInterface<OddFileCase> {};

TEST_P(OddStoreFileTest, IsNeitherOpenedNorFollowedAndTheGamePlaysFromMemory) {
  ASSERT_NO_FATAL_FAILURE(GetParam().make(dir_, path_));
  const auto before = folderState(dir_);
  std::error_code ec;
  // For a store path that is not a link this sets ec and gives an empty path, which switches off
  // the checks beside the target.
  const fs::path linkTarget = fs::read_symlink(path_, ec);
  const auto sideOfTarget = [&](const char* suffix) {
    return fs::path(linkTarget.string() + suffix);
  };
  // A link's target may sit outside the folder (a device): nothing may appear beside it either.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (!linkTarget.empty()) {
      // Makes sure that a side file found there after the run can only have come from the run.
      ASSERT_FALSE(fs::exists(fs::symlink_status(sideOfTarget(suffix))));
    }
  }

  // Opening a FIFO can wait forever for the other end, so the store runs in a child under a time
  // limit. The report is the number of entries, the flush result, the coins and then the log
  // lines. The inner block destroys the store first, so anything it logs while closing is
  // included.
  const auto out = runInChild([&] {
    Log log;
    std::ostringstream report;
    {
      PrefStore store(path_, log);
      report << store.entries().size() << "\n";
      store.set("coins", 3);
      report << store.flush() << "\n" << store.get("coins") << "\n";
    }
    for (const std::string& line : log.lines()) report << line << "\n";
    return report.str();
  });
  ASSERT_TRUE(out.has_value()) << "opening the store blocked (or the child failed)";
  std::istringstream in(*out);
  // The three start at values that the checks below reject, so an empty report cannot pass.
  std::size_t loaded = 99;
  bool flushed = true;
  std::int32_t coins = 0;
  in >> loaded >> flushed >> coins;
  // Skips the newline left after the coins. Otherwise the first getline would return an empty line
  // and the count of log lines would be one too high.
  in.ignore();
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  EXPECT_EQ(loaded, 0u) << "nothing is read through an odd file";
  EXPECT_FALSE(flushed);
  EXPECT_EQ(coins, 3) << "the game goes on from memory";
  ASSERT_EQ(lines.size(), 1u) << "one line for the whole outage";
  const std::string odd = path_.string() + GetParam().suffix;
  // The path, a space and the text are searched as one string, so the line has to blame the right
  // file: for the -wal or -lock cases the bare store path is not enough.
  EXPECT_NE(lines[0].find(odd + " " + GetParam().saying), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("keeping progress in memory"), std::string::npos) << lines[0];
  // The comparison covers names as well as contents, so the run may not even leave a new lock file
  // behind.
  EXPECT_EQ(folderState(dir_), before) << "nothing created, moved or written";
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (!linkTarget.empty()) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(sideOfTarget(suffix)))) << sideOfTarget(suffix);
    }
  }
}

void makeFifo(const fs::path& p) {
  ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << std::strerror(errno);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddStoreFileTest,
    testing::Values(
        OddFileCase{"Fifo", [](const fs::path&, const fs::path& f) { makeFifo(f); },
                    "is not a regular file", ""},
        OddFileCase{"LinkToFifo",
                    [](const fs::path& dir, const fs::path& f) {
                      // The target lies inside the test folder, so folderState watches it along
                      // with the link.
                      makeFifo(dir / "pipe");
                      fs::create_symlink(dir / "pipe", f);
                    },
                    "is a symbolic link", ""},
        OddFileCase{"LinkToDevNull",
                    [](const fs::path&, const fs::path& f) { fs::create_symlink("/dev/null", f); },
                    "is a symbolic link", ""},
        OddFileCase{"DanglingLink",
                    [](const fs::path& dir, const fs::path& f) {
                      // The target's folder exists but the target does not, so following the link
                      // while opening for writing would create a file there, and the folder
                      // comparison would show it.
                      fs::create_directory(dir / "elsewhere");
                      fs::create_symlink(dir / "elsewhere" / "prefs.sqlite3", f);
                    },
                    "is a symbolic link", ""},
        OddFileCase{"LinkToEmptyFile",
                    [](const fs::path& dir, const fs::path& f) {
                      fs::create_directory(dir / "elsewhere");
                      // SQLite takes an empty file for a new database, so following this link
                      // would seem to work and write into the target.
                      writeBytes(dir / "elsewhere" / "prefs.sqlite3", "");
                      fs::create_symlink(dir / "elsewhere" / "prefs.sqlite3", f);
                    },
                    "is a symbolic link", ""},
        // Links are never followed, even to a good store: its side files and a
        // moved-aside copy would land beside the target, outside the store's folder.
        OddFileCase{"LinkToAStore",
                    [](const fs::path& dir, const fs::path& f) {
                      fs::create_directory(dir / "elsewhere");
                      writeValidStore(dir / "elsewhere" / "prefs.sqlite3", 3);
                      fs::create_symlink(dir / "elsewhere" / "prefs.sqlite3", f);
                    },
                    "is a symbolic link", ""},
        OddFileCase{"FifoAsWal",
                    [](const fs::path&, const fs::path& f) {
                      // The store file is in perfect order and holds three keys, yet the test
                      // expects none to load: one odd side file is enough to leave the whole store
                      // unopened.
                      writeValidStore(f, 3);
                      makeFifo(f.string() + "-wal");
                    },
                    "is not a regular file", "-wal"},
        OddFileCase{"FifoAsLock",
                    [](const fs::path&, const fs::path& f) { makeFifo(f.string() + "-lock"); },
                    "is not a regular file", "-lock"},
        OddFileCase{"LinkAsLock",
                    [](const fs::path& dir, const fs::path& f) {
                      fs::create_directory(dir / "elsewhere");
                      // The link points to a file that does not exist; opening the lock through it
                      // with O_CREAT would create that file in the other folder.
                      fs::create_symlink(dir / "elsewhere" / "lock", f.string() + "-lock");
                    },
                    "is a symbolic link", "-lock"}),
    [](const testing::TestParamInfo<OddFileCase>& p) { return p.param.name; });

struct ForeignWalCase {
  std::string name;
  // Leaves a -wal beside side/prefs.sqlite3 and returns its bytes, taken while its writer is open.
  std::function<std::string(const fs::path& side)> make;
};

void PrintTo(const ForeignWalCase& c, std::ostream* os) {
  *os << c.name;
}

class ForeignWalTest : public StoreTest, public testing::WithParamInterface<ForeignWalCase> {};

/// Runs sql on side/prefs.sqlite3 in WAL mode and returns the -wal while the connection is open.
std::string walAfter(const fs::path& side, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string wal;
  if (sqlite3_open((side / "prefs.sqlite3").c_str(), &db) == SQLITE_OK &&
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
    // Read while the connection is open, since closing the last one removes the -wal. If the open
    // or the SQL fails the result is empty, and callers have to check for that.
    wal = readBytes(side / "prefs.sqlite3-wal");
  }
  sqlite3_close(db);
  return wal;
}

// Plants a -wal made by some other writer beside a closed store with coins 5 and stars 2. Two of
// the cases would raise coins to 999 from an outside tool and one from another store; none of it
// may show, and the planted file must be kept under another name.
TEST_P(ForeignWalTest, IsKeptAsideAndThePlayersValuesStay) {
  {
    PrefStore store(path_, log_);
    store.set("coins", 5);
    store.set("stars", 2);
    ASSERT_TRUE(store.flush());
  }
  const std::string original = readBytes(path_);
  const fs::path side = dir_ / "side";
  fs::create_directory(side);
  const std::string foreign = GetParam().make(side);
  // The make functions return an empty string when they fail, so this also stops a run that has
  // nothing to plant.
  ASSERT_GT(foreign.size(), 32u);
  fs::remove_all(side);
  writeBytes(path_.string() + "-wal", foreign);

  using Entries = std::vector<std::pair<std::string, std::int32_t>>;
  {
    PrefStore store(path_, log_);
    EXPECT_EQ(store.entries(), (Entries{{"coins", 5}, {"stars", 2}}));
    ASSERT_EQ(log_.lines().size(), 1u);
    // A -wal may exist at this path again, because the open store can have one of its own. Only
    // the foreign bytes must be gone from there.
    EXPECT_FALSE(fs::exists(path_.string() + "-wal") &&
                 readBytes(path_.string() + "-wal") == foreign);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // The dot in the prefix leaves out the live prefs.sqlite3-wal, which has a dash in that
      // place, so only a renamed copy is counted.
      if (name.starts_with("prefs.sqlite3.") && name.ends_with("-wal"))
        kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), foreign) << "the foreign -wal is kept as it was";
    const std::string& line = log_.lines().front();
    EXPECT_NE(line.find(path_.string() + "-wal "), std::string::npos) << line;
    EXPECT_NE(line.find(kept[0].string()), std::string::npos) << line;
    // Holds while the store is open and before anything is set: dealing with the -wal must not
    // change the main file.
    EXPECT_EQ(readBytes(path_), original) << "the store file is the player's and stays";
    // movedAside skips names ending in -wal, so an empty result means that the store file itself
    // was not moved.
    EXPECT_TRUE(movedAside().empty());
    store.set("coins", 6);
    ASSERT_TRUE(store.flush());
  }
  PrefStore reopened(path_, log_);
  EXPECT_EQ(reopened.entries(), (Entries{{"coins", 6}, {"stars", 2}}));
  EXPECT_EQ(log_.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Wals, ForeignWalTest,
    testing::Values(
        ForeignWalCase{"FromAnotherStore",
                       [](const fs::path& side) {
                         Log log;
                         PrefStore other(side / "prefs.sqlite3", log);
                         other.set("coins", 999);
                         // The bytes are read before other is destroyed at the end of the lambda,
                         // while its -wal still exists. A failed flush gives an empty string,
                         // which the size check in the test catches.
                         return other.flush() ? readBytes(side / "prefs.sqlite3-wal")
                                              : std::string();
                       }},
        // Only the table's page is in this -wal: the header page comes from the player's file.
        ForeignWalCase{"FromAToolWritingRowsOnly",
                       [](const fs::path& side) {
                         // The table is created over a separate connection that is closed first,
                         // so it is already in the main file when the WAL connection starts and
                         // inserts its row.
                         rawSql(side / "prefs.sqlite3", kOurSchema);
                         return walAfter(side,
                                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                         "INSERT INTO prefs VALUES('coins', 999);");
                       }},
        ForeignWalCase{"FromAToolCreatingTheTable",
                       [](const fs::path& side) {
                         // Here the table is created after the switch to WAL mode, so the pages
                         // that define it are in the -wal too, together with the row.
                         return walAfter(side, std::string("PRAGMA journal_mode=WAL; PRAGMA "
                                                           "wal_autocheckpoint=0;") +
                                                   kOurSchema +
                                                   "INSERT INTO prefs VALUES('coins', 999);");
                       }}),
    [](const testing::TestParamInfo<ForeignWalCase>& p) { return p.param.name; });

TEST_F(StoreTest, StoreFromBeforeStoreIdsKeepsTheCommitsInItsWal) {
  // Older builds wrote no id into the file; the -wal such a build left behind is still its own.
  rawSql(path_, kOurSchema);
  const fs::path side = dir_ / "side";
  fs::create_directory(side);
  fs::copy_file(path_, side / "prefs.sqlite3");
  const std::string wal = walAfter(side,
                                   "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; INSERT "
                                   "INTO prefs VALUES('coins', 4);");
  ASSERT_FALSE(wal.empty());
  // The path already holds the file made by rawSql, so without overwrite_existing the copy would
  // throw.
  fs::copy_file(side / "prefs.sqlite3", path_, fs::copy_options::overwrite_existing);
  writeBytes(path_.string() + "-wal", wal);
  fs::remove_all(side);
  {
    PrefStore store(path_, log_);
    EXPECT_EQ(store.get("coins"), 4);
    store.set("stars", 1);
    ASSERT_TRUE(store.flush());
  }
  PrefStore reopened(path_, log_);
  EXPECT_EQ(reopened.get("coins"), 4);
  EXPECT_EQ(reopened.get("stars"), 1);
  // Together with the check below, this tells the case from a foreign -wal, which is renamed and
  // costs one log line.
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_TRUE(movedAside().empty());
}

TEST_F(StoreTest, SecondStoreOnAFileInUseShowsItReadOnlyAndSavesNothing) {
  // A store from before ids: the owner's first commit gives it one, which the second must not
  // change under it.
  rawSql(path_, kOurSchema);
  PrefStore first(path_, log_);
  first.set("coins", 1);
  ASSERT_TRUE(first.flush());
  EXPECT_FALSE(first.heldElsewhere());
  // Taken after the owner's flush and compared after the second store is gone, so a write made
  // while that store opens, saves or closes would be noticed.
  const std::string fileBefore = readBytes(path_);
  const std::string walBefore = readBytes(path_.string() + "-wal");
  {
    // With a log of its own, the second store's message does not mix with log_, which has to stay
    // empty to the end of the test.
    Log secondLog;
    PrefStore second(path_, secondLog);
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_EQ(second.get("coins"), 1) << "the saved progress still shows";
    ASSERT_EQ(secondLog.lines().size(), 1u);
    EXPECT_NE(secondLog.lines()[0].find("another process holds the store " + path_.string()),
              std::string::npos)
        << secondLog.lines()[0];
    second.set("stars", 2);
    EXPECT_EQ(second.get("stars"), 2) << "the run goes on from memory";
    // A refused save must not drop the change: pendingCount stays at 1 and the two failed attempts
    // add no line to the one logged at opening.
    EXPECT_FALSE(second.flush()) << "nothing it holds is saved";
    EXPECT_FALSE(second.commit());
    EXPECT_EQ(second.pendingCount(), 1u);
    EXPECT_EQ(secondLog.lines().size(), 1u);
  }
  EXPECT_EQ(readBytes(path_), fileBefore);
  EXPECT_EQ(readBytes(path_.string() + "-wal"), walBefore);

  // The owner must still be able to save after a second store has come and gone.
  first.set("coins", 3);
  ASSERT_TRUE(first.flush());
  // As a crash of the owner would leave the pair.
  const fs::path copy = dir_ / "copy";
  fs::create_directory(copy);
  fs::copy_file(path_, copy / "prefs.sqlite3");
  fs::copy_file(path_.string() + "-wal", copy / "prefs.sqlite3-wal");
  PrefStore next(copy / "prefs.sqlite3", log_);
  // Only coins may appear: stars was set in the read-only store and must not have reached either
  // file.
  EXPECT_EQ(next.entries(), (std::vector<std::pair<std::string, std::int32_t>>{{"coins", 3}}));
  EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

TEST_F(StoreTest, StoreLockedByAnotherProcessIsNeitherMovedAsideNorWritten) {
  // Another run owns the store and is making it: what is there now may look broken.
  const std::string garbage(4096, 'x');
  writeBytes(path_, garbage);
  const int held = open((path_.string() + "-lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0) << std::strerror(errno);
  // An flock belongs to the open file, not to the process, so this lock shuts out the store even
  // though both live in the same test program.
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
  {
    PrefStore store(path_, log_);
    EXPECT_TRUE(store.heldElsewhere());
    EXPECT_TRUE(store.entries().empty());
    store.set("coins", 4);
    EXPECT_FALSE(store.flush());
  }
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("another process holds the store " + path_.string()),
            std::string::npos)
      << log_.lines()[0];
  // Without the lock these bytes would be moved aside as unusable, which is what happens further
  // down once the lock is released.
  EXPECT_EQ(readBytes(path_), garbage);
  EXPECT_TRUE(movedAside().empty());
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(fs::exists(path_.string() + suffix)) << suffix;
  }

  // Once the owner is gone, the next start deals with the file as usual.
  close(held);
  PrefStore next(path_, log_);
  EXPECT_FALSE(next.heldElsewhere());
  EXPECT_EQ(movedAside().size(), 1u);
  // One line from the store that was shut out and one from the store that moved the garbage aside.
  EXPECT_EQ(log_.lines().size(), 2u);
}

// The two stores open one right after the other, most likely within the same second, so a name
// built from the time alone would be taken already. The second copy has to get another name
// instead of replacing the first.
TEST_F(StoreTest, SecondUnusableFileDoesNotOverwriteTheFirstKeptCopy) {
  writeBytes(path_,
             "first broken file, long enough to hold a header ........................"
             "...........................................");
  { PrefStore store(path_, log_); }
  writeBytes(path_,
             "second broken file, long enough to hold a header ......................."
             "...........................................");
  { PrefStore store(path_, log_); }
  auto moved = movedAside();
  ASSERT_EQ(moved.size(), 2u);
  std::vector<std::string> kept = {readBytes(moved[0]), readBytes(moved[1])};
  // Sorted by content, because the directory gives its entries in no particular order.
  std::sort(kept.begin(), kept.end());
  EXPECT_TRUE(kept[0].starts_with("first") && kept[1].starts_with("second"));
  EXPECT_EQ(log_.lines().size(), 2u);
}

TEST_F(StoreTest, FolderThatCannotBeCreatedLogsOnceAndLaterCommitSucceeds) {
  // A regular file where a folder should be stops even root, unlike permission bits.
  const fs::path blocker = dir_ / "data";
  writeBytes(blocker, "in the way");
  // Two levels below the blocker, so the later commit has to create both folders before it can
  // create the file.
  const fs::path path = blocker / "strikeline" / "prefs.sqlite3";

  PrefStore store(path, log_);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines().front().find(path.parent_path().string()), std::string::npos)
      << log_.lines().front();
  store.set("coins", 12);
  EXPECT_EQ(store.get("coins"), 12);
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(store.commit());
  EXPECT_EQ(store.pendingCount(), 1u);
  EXPECT_EQ(log_.lines().size(), 1u) << "one line per outage, not one per attempt";

  fs::remove(blocker);
  // The same store object recovers without being reopened: once the obstacle is gone, commit tries
  // the location again and writes the change that was still pending.
  EXPECT_TRUE(store.commit());
  EXPECT_EQ(store.pendingCount(), 0u);
  Log otherLog;  // its one line says the first store owns the file
  PrefStore other(path, otherLog);
  EXPECT_EQ(other.get("coins"), 12);
  EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(StoreTest, ReadOnlyFolderStillShowsSavedProgressAndCommitsOnceWritable) {
  if (geteuid() == 0) {
    // GTEST_SKIP returns from the test, so nothing below runs for root.
    GTEST_SKIP() << "root writes through permission bits; the blocked-folder and full-disk "
                    "tests cover an unwritable location";
  }
  {
    PrefStore store(path_, log_);
    store.set("coins", 5);
    ASSERT_TRUE(store.flush());
  }
  fs::permissions(path_, fs::perms::owner_read);
  // Reading and searching stay allowed, so the file can be found and read, but without write
  // permission no lock or side file can be created next to it.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  {
    PrefStore store(path_, log_);
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(store.get("coins"), 5);
    store.set("stars", 2);
    EXPECT_FALSE(store.commit());
    EXPECT_TRUE(movedAside().empty()) << "a read-only file is not a broken one";

    // Permissions come back while the store is still open, so the commit below must save the
    // pending change from this object and not through a new one.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(store.commit());
  }
  PrefStore reopened(path_, log_);
  EXPECT_EQ(reopened.get("coins"), 5);
  EXPECT_EQ(reopened.get("stars"), 2);
  EXPECT_EQ(log_.lines().size(), 1u);
}

/// Makes every file write of this process fail as on a full disk, until destroyed.
class FullDisk {
 public:
  FullDisk() {
    // Going over the limit raises SIGXFSZ, which ends the process by default. It has to be ignored
    // before the limit is set, so that a write fails with an error instead.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit none = previous_;
    // Only the soft limit goes to zero. The hard limit stays, because a process without privileges
    // could not raise it again afterwards.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  // Undone in reverse order: the limit is lifted before the old handler returns, so no write can
  // meet the limit with the default action in place.
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }
  // A copy would restore the limit when destroyed and end the outage while the original still
  // stands.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

TEST_F(StoreTest, FullDiskKeepsChangesPendingAndLogsOncePerOutage) {
  PrefStore store(path_, log_);
  store.set("coins", 1);
  ASSERT_TRUE(store.flush());
  // Results are checked after each outage: while it lasts, output to a file would fail too.
  bool firstFlush = true;
  // The flags start as true and the numbers at 0, which the checks below reject, so each has to be
  // set by the run inside the outage.
  bool secondFlush = true;
  std::int32_t coinsDuringOutage = 0;
  std::size_t pendingDuringOutage = 0;
  {
    FullDisk full;
    store.set("coins", 2);
    store.set("stars", 9);
    firstFlush = store.flush();
    // A second failing attempt in the same outage, so that the single log line checked below
    // proves that repeats stay quiet.
    secondFlush = store.flush();
    coinsDuringOutage = store.get("coins");
    pendingDuringOutage = store.pendingCount();
  }
  EXPECT_FALSE(firstFlush);
  EXPECT_FALSE(secondFlush);
  EXPECT_EQ(coinsDuringOutage, 2);
  EXPECT_EQ(pendingDuringOutage, 2u);
  EXPECT_EQ(log_.lines().size(), 1u);
  // Both changes kept through the outage are written now; the store opened next reads them from
  // disk.
  EXPECT_TRUE(store.commit());
  {
    Log otherLog;  // its one line says the first store owns the file
    PrefStore other(path_, otherLog);
    EXPECT_EQ(other.get("coins"), 2);
    EXPECT_EQ(other.get("stars"), 9);
  }

  bool outageCommit = true;
  {
    FullDisk full;
    store.erase("stars");
    outageCommit = store.commit();
  }
  EXPECT_FALSE(outageCommit);
  EXPECT_EQ(log_.lines().size(), 2u) << "a new outage after a success is reported again";
  EXPECT_TRUE(store.commit());
  EXPECT_TRUE(movedAside().empty()) << "a full disk is not a broken file";
  Log otherLog;
  PrefStore other(path_, otherLog);
  // The erase made during the outage was kept pending as well, and the commit after it carried it
  // out on disk.
  EXPECT_FALSE(other.contains("stars"));
  EXPECT_EQ(other.get("coins"), 2);
}

// Changes to the environment last for the whole process, so the variables touched here are saved
// before the test and put back after it, also when the test fails.
class DefaultPathTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // The value is copied, as the pointer from getenv may stop being valid after setenv. An
      // unset variable is kept as nullopt, so TearDown can unset it again instead of leaving it
      // empty.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// XDG_DATA_HOME counts only when it is an absolute path. Unset, empty and relative values all fall
// back to .local/share under HOME, so "relative/dir" gives the same result as no value.
TEST_F(DefaultPathTest, FollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  setenv("HOME", "/home/player", 1);
  for (const Case& c :
       {Case{"/data/xdg", "/data/xdg/strikeline/prefs.sqlite3"},
        Case{nullptr, "/home/player/.local/share/strikeline/prefs.sqlite3"},
        Case{"", "/home/player/.local/share/strikeline/prefs.sqlite3"},
        Case{"relative/dir", "/home/player/.local/share/strikeline/prefs.sqlite3"}}) {
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(defaultPrefsPath(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace sl
