// Stepped fault injection: an SQLite VFS over the default one fails the k-th write (whole, or torn
// with part of it reaching the file), sync, truncation, deletion, read, open, lock or
// shared-memory call, for every k through a flush (and the close after it) and through the first
// open of a new store. After each fault the files must hold the previous commit or the new one,
// never a mix and never less than what flush acknowledged. The crash image left at each step is
// also started again, faulted again, written, crashed and started once more.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "store/pref_store.h"

namespace fs = std::filesystem;

namespace sl {
namespace {

enum class Op { Write, TornWrite, Sync, Truncate, Delete, Read, Open, Lock, ShmMap, ShmLock };

/// The default VFS with one kind of call failing: the k-th one, or the k-th and every later one.
class FaultyVfs {
 public:
  static constexpr const char* kName = "strikeline-faults";

  FaultyVfs() : real_(sqlite3_vfs_find(nullptr)), vfs_(*real_) {
    vfs_.zName = kName;
    vfs_.pNext = nullptr;
    vfs_.pAppData = this;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &FaultyVfs::openFile;
    vfs_.xDelete = &FaultyVfs::deleteFile;
    methods_.iVersion = 3;
    methods_.xClose = [](sqlite3_file* f) {
      std::erase(owner(f).open_, reinterpret_cast<File*>(f));
      return real(f)->pMethods->xClose(real(f));
    };
    methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
      if (int rc = owner(f).fault(Op::Read)) return rc;
      return real(f)->pMethods->xRead(real(f), out, n, at);
    };
    methods_.xWrite = [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
      // A torn write: its first half reaches the file, and the crash image holds that half.
      FaultyVfs& vfs = owner(f);
      const Op op = vfs.armedFor(Op::TornWrite) ? Op::TornWrite : Op::Write;
      if (op == Op::TornWrite && vfs.firing(op) && n > 1) {
        real(f)->pMethods->xWrite(real(f), in, n / 2, at);
      }
      if (int rc = vfs.fault(op)) return rc;
      reinterpret_cast<File*>(f)->unsynced = true;
      return real(f)->pMethods->xWrite(real(f), in, n, at);
    };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      if (int rc = owner(f).fault(Op::Truncate)) return rc;
      return real(f)->pMethods->xTruncate(real(f), size);
    };
    methods_.xSync = [](sqlite3_file* f, int flags) {
      if (int rc = owner(f).fault(Op::Sync)) return rc;
      int rc = real(f)->pMethods->xSync(real(f), flags);
      if (rc == SQLITE_OK) reinterpret_cast<File*>(f)->unsynced = false;
      return rc;
    };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return real(f)->pMethods->xFileSize(real(f), size);
    };
    methods_.xLock = [](sqlite3_file* f, int level) {
      if (int rc = owner(f).fault(Op::Lock)) return rc;
      return real(f)->pMethods->xLock(real(f), level);
    };
    methods_.xUnlock = [](sqlite3_file* f, int level) {
      return real(f)->pMethods->xUnlock(real(f), level);
    };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return real(f)->pMethods->xCheckReservedLock(real(f), out);
    };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return real(f)->pMethods->xFileControl(real(f), op, arg);
    };
    methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      if (int rc = owner(f).fault(Op::ShmMap)) return rc;
      return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    };
    methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      // Releasing cannot fail in SQLite's eyes; taking can.
      if ((flags & SQLITE_SHM_LOCK) != 0) {
        if (int rc = owner(f).fault(Op::ShmLock)) return rc;
      }
      return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    };
    methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
    methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
      return real(f)->pMethods->xShmUnmap(real(f), remove);
    };
    methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
      return real(f)->pMethods->xFetch(real(f), at, n, out);
    };
    methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
      return real(f)->pMethods->xUnfetch(real(f), at, p);
    };
    registered_ = sqlite3_vfs_register(&vfs_, 0) == SQLITE_OK;
  }
  ~FaultyVfs() {
    if (registered_) sqlite3_vfs_unregister(&vfs_);
  }
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  bool registered() const { return registered_; }

  /// From now on the k-th call of op fails with rc (and every later one when sticky); rc OK
  /// fails nothing. atFault runs at the k-th call, before it fails: the moment a kill would take.
  void arm(Op op, int k, int rc, bool sticky, std::function<void()> atFault = {}) {
    op_ = op;
    k_ = k;
    rc_ = rc;
    sticky_ = sticky;
    atFault_ = std::move(atFault);
    calls_ = 0;
    fired_ = false;
    armed_ = true;
  }
  /// Every call succeeds again.
  void disarm() {
    armed_ = false;
    atFault_ = {};
  }
  /// Whether a call failed since arm().
  bool fired() const { return fired_; }
  /// The open files written to since their last sync.
  std::vector<std::string> unsynced() const {
    std::vector<std::string> out;
    for (const File* f : open_) {
      if (f->unsynced) out.emplace_back(f->name != nullptr ? f->name : "(temporary)");
    }
    return out;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, right behind this one
    FaultyVfs* owner;
    const char* name;  // SQLite keeps it valid until the file is closed
    bool unsynced;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static FaultyVfs& owner(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->owner; }

  static int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                      int* outFlags) {
    auto& self = *static_cast<FaultyVfs*>(vfs->pAppData);
    auto* wrapped = reinterpret_cast<File*>(file);
    if (int rc = self.fault(Op::Open)) {
      wrapped->base.pMethods = nullptr;
      return rc;
    }
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    wrapped->owner = &self;
    wrapped->name = name;
    wrapped->unsynced = false;
    int rc = self.real_->xOpen(self.real_, name, wrapped->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open.
    wrapped->base.pMethods = wrapped->real->pMethods != nullptr ? &self.methods_ : nullptr;
    if (wrapped->base.pMethods != nullptr) self.open_.push_back(wrapped);
    return rc;
  }
  static int deleteFile(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto& self = *static_cast<FaultyVfs*>(vfs->pAppData);
    if (int rc = self.fault(Op::Delete)) return rc;
    return self.real_->xDelete(self.real_, name, syncDir);
  }

  bool armedFor(Op op) const { return armed_ && op == op_; }
  /// Whether the next call of op is the k-th (a torn write puts its half down first).
  bool firing(Op op) const { return armedFor(op) && calls_ + 1 == k_; }

  int fault(Op op) {
    if (!armed_ || op != op_) return SQLITE_OK;
    ++calls_;
    if (calls_ == k_) {
      fired_ = true;
      if (atFault_) std::exchange(atFault_, {})();
      return rc_;
    }
    return sticky_ && fired_ ? rc_ : SQLITE_OK;
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  sqlite3_io_methods methods_{};
  std::vector<File*> open_;
  bool registered_ = false;
  bool armed_ = false;
  Op op_ = Op::Write;
  int k_ = 0;
  int rc_ = SQLITE_OK;
  bool sticky_ = false;
  std::function<void()> atFault_;
  int calls_ = 0;
  bool fired_ = false;
};

struct FaultCase {
  const char* name;
  Op op;
  int rc;
  bool sticky;  // the disk stays broken for the rest of the window
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kKeys = 30;
constexpr int kMaxCalls = 200;  // far more calls than one window makes

std::string key(int i) {
  return "progress key " + std::to_string(i);
}

class FaultyDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vfs_.registered());
    // The VFS tracks what was synced itself; memory-backed files keep thousands of starts within
    // seconds.
    std::error_code ec;
    const std::string base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                 ? "/dev/shm/"
                                 : testing::TempDir();
    std::string pattern = base + "store-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// A fresh folder for one k, with the store path in it.
  fs::path freshStorePath(int k) {
    const fs::path folder = dir_ / std::to_string(k);
    fs::create_directory(folder);
    return folder / "prefs.sqlite3";
  }

  /// The files as a kill at this moment would leave them, in a folder of their own.
  static fs::path crashCopy(const fs::path& path) {
    return imageInto(path, path.parent_path() / "crash");
  }

  /// The same into folder (replacing an earlier image there).
  static fs::path imageInto(const fs::path& path, const fs::path& folder) {
    fs::create_directories(folder);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      const fs::path from = path.string() + suffix;
      const fs::path to = folder / (path.filename().string() + suffix);
      std::error_code ec;
      fs::remove(to, ec);
      if (fs::exists(from)) fs::copy_file(from, to);
    }
    return folder / path.filename();
  }

  FaultyVfs vfs_;
  fs::path dir_;
};

class StoreFaultsTest : public FaultyDiskTest, public testing::WithParamInterface<FaultCase> {
 protected:
  void arm(int k, std::function<void()> atFault = {}) {
    vfs_.arm(GetParam().op, k, GetParam().rc, GetParam().sticky, std::move(atFault));
  }
};

enum class Round { Previous, New };

/// Opens path the normal way, as the next start of the game does, and says which whole round
/// it holds; fails the test on a mix, a log line or a file moved aside.
std::optional<Round> roundOnDisk(const fs::path& path) {
  Log log;
  PrefStore store(path, log);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  for (const auto& entry : fs::directory_iterator(path.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
        << entry.path();
  }
  bool previous = !store.contains("extra");
  bool next = store.get("extra") == 2 && !store.contains(key(kKeys - 1));
  for (int i = 0; i < kKeys; ++i) {
    previous = previous && store.get(key(i)) == 1;
    if (i < kKeys - 1) next = next && store.get(key(i)) == 2;
  }
  if (previous) return Round::Previous;
  if (next) return Round::New;
  std::string dump;
  for (const auto& [k, v] : store.entries()) {
    dump.append(k).append("=").append(std::to_string(v)).append(" ");
  }
  ADD_FAILURE() << "neither round whole: " << dump;
  return std::nullopt;
}

class FlushFaultsTest : public StoreFaultsTest {};
class FirstOpenFaultsTest : public StoreFaultsTest {};

TEST_F(FaultyDiskTest, AcknowledgedFlushHasSyncedEveryByteItWrote) {
  // What power loss keeps is what was synced: flush may say true only after the sync.
  const fs::path path = dir_ / "prefs.sqlite3";
  Log log;
  PrefStore store(path, log, FaultyVfs::kName);
  for (int round = 1; round <= 3; ++round) {
    for (int i = 0; i < kKeys; ++i) store.set(key(i), round);
    if (round == 3) store.erase(key(0));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(vfs_.unsynced(), std::vector<std::string>()) << "round " << round;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_P(FlushFaultsTest, FlushAndCloseLeaveOneWholeRoundAndKeepEveryAcknowledgedOne) {
  int k = 1;
  for (; k <= kMaxCalls; ++k) {
    SCOPED_TRACE("fault at call " + std::to_string(k));
    const fs::path path = freshStorePath(k);
    {
      Log log;
      PrefStore before(path, log);
      for (int i = 0; i < kKeys; ++i) before.set(key(i), 1);
      ASSERT_TRUE(before.flush());
    }

    Log log;
    auto store = std::make_unique<PrefStore>(path, log, FaultyVfs::kName);
    ASSERT_EQ(store->get(key(0)), 1);
    for (int i = 0; i < kKeys - 1; ++i) store->set(key(i), 2);
    store->erase(key(kKeys - 1));
    store->set("extra", 2);

    arm(k);
    const bool acknowledged = store->flush();
    const auto atCrash = roundOnDisk(crashCopy(path));
    if (acknowledged) {
      EXPECT_EQ(atCrash, Round::New);
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_TRUE(atCrash.has_value());
      // The game goes on from memory, with one line for the outage, and the retry succeeds.
      EXPECT_EQ(store->get(key(0)), 2);
      EXPECT_FALSE(store->contains(key(kKeys - 1)));
      EXPECT_GT(store->pendingCount(), 0u);
      EXPECT_EQ(log.lines().size(), 1u);
      vfs_.disarm();
      EXPECT_TRUE(store->flush());
      EXPECT_EQ(store->pendingCount(), 0u);
      EXPECT_EQ(log.lines().size(), 1u);
    }
    // Calls past the flush land in the close, which folds the -wal into the file.
    store.reset();
    const bool fired = vfs_.fired();
    vfs_.disarm();
    EXPECT_EQ(roundOnDisk(path), Round::New) << "acknowledged, so it must be on disk";
    if (!fired) break;
  }
  EXPECT_GT(k, 1) << "the fault never fired";
  EXPECT_LE(k, kMaxCalls);
  RecordProperty("calls", k - 1);
}

TEST_P(FirstOpenFaultsTest, LeavesNoStoreOrAnEmptyOneAndTheNextCommitSaves) {
  int k = 1;
  for (; k <= kMaxCalls; ++k) {
    SCOPED_TRACE("fault at call " + std::to_string(k));
    const fs::path path = freshStorePath(k);
    Log log;
    arm(k);
    auto store = std::make_unique<PrefStore>(path, log, FaultyVfs::kName);
    const bool fired = vfs_.fired();
    vfs_.disarm();
    ASSERT_LE(log.lines().size(), 1u);
    if (!fired) {
      EXPECT_TRUE(log.lines().empty());
    }
    if (!log.lines().empty()) {
      EXPECT_NE(log.lines().front().find("keeping progress in memory"), std::string::npos)
          << "a disk fault is not a broken file: " << log.lines().front();
    }
    {
      // A crash now: the next start finds nothing, or a new empty store; never a broken one.
      Log crashLog;
      const fs::path copy = crashCopy(path);
      PrefStore next(copy, crashLog);
      EXPECT_TRUE(next.entries().empty());
      EXPECT_TRUE(crashLog.lines().empty()) << crashLog.lines().front();
    }

    EXPECT_TRUE(store->entries().empty());
    for (int i = 0; i < kKeys; ++i) store->set(key(i), 1);
    EXPECT_TRUE(store->flush()) << "the commit after the outage creates the store";
    EXPECT_LE(log.lines().size(), 1u);
    store.reset();
    EXPECT_EQ(roundOnDisk(path), Round::Previous);
    if (!fired) break;
  }
  EXPECT_GT(k, 1) << "the fault never fired";
  EXPECT_LE(k, kMaxCalls);
  RecordProperty("calls", k - 1);
}

/// Files in folder, or below it, named like something the store moved aside.
std::vector<std::string> movedAsideUnder(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos ||
        name.find(".foreign-") != std::string::npos) {
      out.push_back(entry.path().string());
    }
  }
  return out;
}

/// Starts on path the normal way and checks that every key in kept is there with its value.
void expectKept(const fs::path& path, const std::vector<std::pair<std::string, int>>& kept) {
  Log log;
  PrefStore store(path, log);
  for (const auto& [k, v] : kept) EXPECT_EQ(store.get(k), v) << k << " was acknowledged";
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

class CrashRestartTest : public StoreFaultsTest {};

TEST_P(CrashRestartTest,
       EveryCrashImageOfAFirstStartStartsWritesCrashesAndKeepsWhatWasAcknowledged) {
  int k = 1;
  for (; k <= kMaxCalls; ++k) {
    SCOPED_TRACE("crash at call " + std::to_string(k));
    const fs::path base = dir_ / std::to_string(k);
    const fs::path first = base / "first" / "prefs.sqlite3";
    fs::create_directories(first.parent_path());
    std::vector<std::pair<std::string, int>> acknowledged;

    // A first start that writes, flushes and closes, killed at call k (with call k failing).
    fs::path image;
    arm(k, [&] { image = imageInto(first, base / "image1"); });
    {
      Log log;
      PrefStore store(first, log, FaultyVfs::kName);
      store.set("first", 1);
      if (store.flush() && image.empty()) acknowledged.emplace_back("first", 1);
    }
    const bool fired = vfs_.fired();
    vfs_.disarm();
    if (image.empty()) image = imageInto(first, base / "image1");  // it ended before call k

    // The next start on that image, faulted at call k again; it writes and flushes (the next
    // commit retries a failed one), is killed right after, and once more at call k.
    fs::path second;
    std::vector<std::pair<std::string, int>> atSecondCrash = acknowledged;
    arm(k, [&] { second = imageInto(image, base / "image2"); });
    {
      Log log;
      PrefStore store(image, log, FaultyVfs::kName);
      store.set("second", 2);
      bool saved = store.flush();
      if (!saved) {
        vfs_.disarm();
        saved = store.flush();
      }
      ASSERT_TRUE(saved) << (log.lines().empty() ? "" : log.lines().front());
      for (const auto& [key, value] : acknowledged) EXPECT_EQ(store.get(key), value) << key;
      if (second.empty()) atSecondCrash.emplace_back("second", 2);
      acknowledged.emplace_back("second", 2);
      expectKept(imageInto(image, base / "killed"), acknowledged);
    }
    vfs_.disarm();
    if (second.empty()) second = imageInto(image, base / "image2");
    expectKept(second, atSecondCrash);
    EXPECT_EQ(movedAsideUnder(base), std::vector<std::string>()) << "nothing of ours is foreign";
    if (HasFailure() || !fired) break;
  }
  EXPECT_GT(k, 1) << "the fault never fired";
  EXPECT_LE(k, kMaxCalls);
  RecordProperty("calls", k - 1);
}

const FaultCase kWriteSyncDelete[] = {
    {"WriteDiskFull", Op::Write, SQLITE_FULL, false},
    {"WriteDiskFullFromThenOn", Op::Write, SQLITE_FULL, true},
    {"WriteIoError", Op::Write, SQLITE_IOERR_WRITE, false},
    {"WriteIoErrorFromThenOn", Op::Write, SQLITE_IOERR_WRITE, true},
    {"Sync", Op::Sync, SQLITE_IOERR_FSYNC, false},
    {"SyncFromThenOn", Op::Sync, SQLITE_IOERR_FSYNC, true},
    {"Delete", Op::Delete, SQLITE_IOERR_DELETE, false},
    {"DeleteFromThenOn", Op::Delete, SQLITE_IOERR_DELETE, true},
};
// Only the checkpoint at close truncates; making a new store never does.
const FaultCase kTruncate[] = {
    {"Truncate", Op::Truncate, SQLITE_IOERR_TRUNCATE, false},
    {"TruncateFromThenOn", Op::Truncate, SQLITE_IOERR_TRUNCATE, true},
};

std::string caseName(const testing::TestParamInfo<FaultCase>& p) {
  return p.param.name;
}

// Reads and locks fail too; a torn write leaves half of itself.
const FaultCase kTornReadLock[] = {
    {"TornWrite", Op::TornWrite, SQLITE_IOERR_WRITE, false},
    {"TornWriteFromThenOn", Op::TornWrite, SQLITE_IOERR_WRITE, true},
    {"Read", Op::Read, SQLITE_IOERR_READ, false},
    {"ReadFromThenOn", Op::Read, SQLITE_IOERR_READ, true},
    {"Lock", Op::Lock, SQLITE_IOERR_LOCK, false},
    {"LockFromThenOn", Op::Lock, SQLITE_IOERR_LOCK, true},
};
// A flush opens no file; making a store takes no lock on the shared memory (the -wal is read
// first after the constructor).
const FaultCase kOpen[] = {
    {"Open", Op::Open, SQLITE_CANTOPEN, false},
    {"OpenFromThenOn", Op::Open, SQLITE_CANTOPEN, true},
};
const FaultCase kShmLock[] = {
    {"ShmLock", Op::ShmLock, SQLITE_IOERR_SHMLOCK, false},
    {"ShmLockFromThenOn", Op::ShmLock, SQLITE_IOERR_SHMLOCK, true},
};
// A kill at the k-th call with nothing failing, and each kind of call failing once at the kill.
const FaultCase kCrashes[] = {
    {"KillAtWrite", Op::Write, SQLITE_OK, false},
    {"KillAtSync", Op::Sync, SQLITE_OK, false},
    {"KillAtRead", Op::Read, SQLITE_OK, false},
    {"WriteIoError", Op::Write, SQLITE_IOERR_WRITE, false},
    {"TornWrite", Op::TornWrite, SQLITE_IOERR_WRITE, false},
    {"Sync", Op::Sync, SQLITE_IOERR_FSYNC, false},
    {"Truncate", Op::Truncate, SQLITE_IOERR_TRUNCATE, false},
    {"Delete", Op::Delete, SQLITE_IOERR_DELETE, false},
    {"Read", Op::Read, SQLITE_IOERR_READ, false},
    {"Open", Op::Open, SQLITE_CANTOPEN, false},
    {"Lock", Op::Lock, SQLITE_IOERR_LOCK, false},
    {"ShmMap", Op::ShmMap, SQLITE_IOERR_SHMMAP, false},
    {"ShmLock", Op::ShmLock, SQLITE_IOERR_SHMLOCK, false},
};

std::vector<FaultCase> everyFault() {
  std::vector<FaultCase> out(std::begin(kWriteSyncDelete), std::end(kWriteSyncDelete));
  out.insert(out.end(), std::begin(kTruncate), std::end(kTruncate));
  out.insert(out.end(), std::begin(kTornReadLock), std::end(kTornReadLock));
  out.insert(out.end(), std::begin(kShmLock), std::end(kShmLock));
  return out;
}

std::vector<FaultCase> firstOpenFaults() {
  std::vector<FaultCase> out(std::begin(kWriteSyncDelete), std::end(kWriteSyncDelete));
  out.insert(out.end(), std::begin(kTornReadLock), std::end(kTornReadLock));
  out.insert(out.end(), std::begin(kOpen), std::end(kOpen));
  return out;
}

INSTANTIATE_TEST_SUITE_P(Faults, FlushFaultsTest, testing::ValuesIn(everyFault()), caseName);
INSTANTIATE_TEST_SUITE_P(Faults, FirstOpenFaultsTest, testing::ValuesIn(firstOpenFaults()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Faults, CrashRestartTest, testing::ValuesIn(kCrashes), caseName);

}  // namespace
}  // namespace sl
