#include "store_files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace sl::store_detail {

namespace {

constexpr char kHeaderMagic[] = "SQLite format 3";  // with its NUL: the first 16 bytes
constexpr std::uint32_t kWalMagic = 0x377f0682;     // low bit set: checksums over big-endian words
constexpr std::uint32_t kWalVersion = 3007000;
constexpr std::size_t kWalHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr std::size_t kStoreIdOffset = 68;  // the header's application id

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

bool validPageSize(std::uint32_t size) {
  return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

/// Closes the descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

/// Opens for reading without following a final link and without waiting for a FIFO's writer.
int openQuietly(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
}

/// Reads exactly size bytes at offset; false on a short file or an error.
bool readAt(int fd, unsigned char* out, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "is a symbolic link, which the store does not follow";
  const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISDIR(mode)  ? "a folder"
                                      : "of an unknown kind";
  return std::string("is not a regular file (") + kind + ")";
}

/// SQLite's -wal checksum: pairs of 32-bit words, carried on from the previous value.
void walChecksum(bool bigEndianWords, const unsigned char* data, std::size_t size,
                 std::uint32_t sum[2]) {
  std::uint32_t s1 = sum[0];
  std::uint32_t s2 = sum[1];
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint32_t a = be32(data + i);
    std::uint32_t b = be32(data + i + 4);
    if (!bigEndianWords) {
      a = __builtin_bswap32(a);
      b = __builtin_bswap32(b);
    }
    s1 += a + s2;
    s2 += b + s1;
  }
  sum[0] = s1;
  sum[1] = s2;
}

}  // namespace

FileFacts inspectStoreFile(const std::string& path) {
  FileFacts facts;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    // Anything but absence is left to SQLite, which names the error when it opens the file.
    facts.exists = errno != ENOENT;
    return facts;
  }
  facts.exists = true;
  // Devices and FIFOs are not even opened: opening some of them has effects of its own.
  if (!S_ISREG(st.st_mode)) {
    facts.odd = kindOf(st.st_mode);
    return facts;
  }
  Fd fd(openQuietly(path));
  if (fd.get() < 0) {
    if (errno == ELOOP) facts.odd = kindOf(S_IFLNK);  // swapped for a link since the lstat
    facts.exists = errno != ENOENT;
    return facts;
  }
  if (fstat(fd.get(), &st) != 0) return facts;
  if (!S_ISREG(st.st_mode)) {
    facts.odd = kindOf(st.st_mode);
    return facts;
  }
  facts.size = static_cast<std::uint64_t>(st.st_size);
  unsigned char header[100];
  if (!readAt(fd.get(), header, sizeof header, 0) ||
      std::memcmp(header, kHeaderMagic, sizeof kHeaderMagic) != 0) {
    return facts;  // not a database: SQLite says so when it opens it
  }
  std::uint32_t pageSize = (std::uint32_t{header[16]} << 8) | header[17];
  if (pageSize == 1) pageSize = 65536;
  if (!validPageSize(pageSize)) return facts;
  facts.header = true;
  facts.pageSize = pageSize;
  // The count is valid only when the change counter matches the version-valid-for number.
  if (std::memcmp(header + 24, header + 92, 4) == 0) facts.pageCount = be32(header + 28);
  facts.storeId = be32(header + kStoreIdOffset);
  return facts;
}

std::string oddSideFile(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return kindOf(st.st_mode);
}

WalFacts inspectWal(const std::string& walPath, const FileFacts& store) {
  WalFacts facts;
  Fd fd(openQuietly(walPath));
  struct stat st {};
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return facts;

  // A header SQLite would reject makes the -wal empty to it: nothing would be replayed.
  unsigned char header[kWalHeaderBytes];
  if (!readAt(fd.get(), header, sizeof header, 0)) return facts;
  const std::uint32_t magic = be32(header);
  const std::uint32_t pageSize = be32(header + 8);
  if ((magic & ~1u) != kWalMagic || be32(header + 4) != kWalVersion || !validPageSize(pageSize)) {
    return facts;
  }
  const bool bigEndianWords = (magic & 1u) != 0;
  std::uint32_t sum[2] = {0, 0};
  walChecksum(bigEndianWords, header, 24, sum);
  if (sum[0] != be32(header + 24) || sum[1] != be32(header + 28)) return facts;

  // Frames count while their salts match the header and their checksums chain; SQLite replays
  // up to the last commit frame among them.
  std::vector<unsigned char> frame(kFrameHeaderBytes + pageSize);
  std::vector<std::uint32_t> pendingIds;    // page 1's ids since the last commit frame
  std::vector<std::uint32_t> committedIds;  // page 1's ids in replayed commits
  for (off_t at = kWalHeaderBytes; readAt(fd.get(), frame.data(), frame.size(), at);
       at += static_cast<off_t>(frame.size())) {
    const unsigned char* f = frame.data();
    const std::uint32_t page = be32(f);
    if (page == 0 || std::memcmp(f + 8, header + 16, 8) != 0) break;
    walChecksum(bigEndianWords, f, 8, sum);
    walChecksum(bigEndianWords, f + kFrameHeaderBytes, pageSize, sum);
    if (sum[0] != be32(f + 16) || sum[1] != be32(f + 20)) break;
    if (page == 1) pendingIds.push_back(be32(f + kFrameHeaderBytes + kStoreIdOffset));
    if (be32(f + 4) != 0) {
      facts.committed = true;
      committedIds.insert(committedIds.end(), pendingIds.begin(), pendingIds.end());
      pendingIds.clear();
    }
  }
  if (!facts.committed) return facts;

  if (store.exists && store.size == 0) {
    // Every store of ours writes its first page to the file itself before using a -wal.
    facts.foreign = "it holds commits for an empty store file";
    return facts;
  }
  // Stores from before ids have nothing to compare (they get one at their first commit); a file
  // that is no database is SQLite's to refuse.
  if (!store.header || store.storeId == 0) return facts;
  if (pageSize != store.pageSize) {
    facts.foreign = "its pages are " + std::to_string(pageSize) + " bytes, the store's " +
                    std::to_string(store.pageSize);
    return facts;
  }
  // Every commit of ours rewrites the id on page 1, so a -wal of ours holds page 1 with our id.
  if (committedIds.empty()) {
    facts.foreign = "none of its commits carries the store's id";
    return facts;
  }
  for (std::uint32_t id : committedIds) {
    if (id != store.storeId) {
      facts.foreign = "its commits carry store id " + std::to_string(id) + ", the store file " +
                      std::to_string(store.storeId);
      return facts;
    }
  }
  return facts;
}

bool hotJournal(const std::string& journalPath) {
  static constexpr unsigned char kJournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  Fd fd(openQuietly(journalPath));
  struct stat st {};
  unsigned char head[sizeof kJournalMagic];
  return fd.get() >= 0 && fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
         readAt(fd.get(), head, sizeof head, 0) &&
         std::memcmp(head, kJournalMagic, sizeof head) == 0;
}

std::string truncation(const FileFacts& store, bool replayPending, bool rollbackPending) {
  // The rollback puts back every page the cut-short transaction touched, and the size from
  // before it: a page torn by that transaction is one of them.
  if (!store.header || rollbackPending) return {};
  // SQLite rounds a short last page up and reads zeros for the missing bytes: the values there
  // would load wrong without a word.
  if (store.size % store.pageSize != 0) {
    return "the file is " + std::to_string(store.size) + " bytes, not a whole number of its " +
           std::to_string(store.pageSize) + "-byte pages";
  }
  const std::uint64_t expected = std::uint64_t{store.pageCount} * store.pageSize;
  if (!replayPending && store.size < expected) {
    return "the file is " + std::to_string(store.size) + " bytes, its header counts " +
           std::to_string(store.pageCount) + " pages of " + std::to_string(store.pageSize);
  }
  return {};
}

std::uint32_t newStoreId() {
  std::uint32_t id = 0;
  while (id == 0) sqlite3_randomness(sizeof id, &id);
  return id;
}

}  // namespace sl::store_detail
