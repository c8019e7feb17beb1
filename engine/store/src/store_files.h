#pragma once
/// Checks on the store's files made before SQLite touches them: their kind, the header's page
/// count against the size, and whether a -wal belongs to its store file.

#include <cstdint>
#include <string>

namespace sl::store_detail {

/// What the store file's directory entry and header say.
struct FileFacts {
  bool exists = false;
  std::string
      odd;  // why the file must not be opened at all ("is a symbolic link, ..."); empty if fine
  std::uint64_t size = 0;
  bool header = false;          // starts with an SQLite header of a valid page size
  std::uint32_t pageSize = 0;   // bytes per page, from the header
  std::uint32_t pageCount = 0;  // pages the header counts; 0 when the header does not vouch for it
  std::uint32_t storeId = 0;    // the id every commit of ours writes; 0 in stores from before ids
};

/// Looks at path without following a link and without blocking: only a regular file is opened.
FileFacts inspectStoreFile(const std::string& path);

/// Why a side file (-wal, -shm, -journal) must not be used, or empty when it is absent or regular.
std::string oddSideFile(const std::string& path);

/// What a -wal would bring to its store file.
struct WalFacts {
  bool committed = false;  // holds at least one commit SQLite would replay
  std::string foreign;     // why its commits are not the store's own; empty if they are (or none)
};

/// Reads the -wal's header and frames as SQLite's recovery would, and compares the store id in
/// every committed copy of page 1 with the store file's.
WalFacts inspectWal(const std::string& walPath, const FileFacts& store);

/// Whether a -journal starts like one SQLite rolls back (its header is written and synced before
/// the store file is touched).
bool hotJournal(const std::string& journalPath);

/// Why the store file is shorter than its pages, or empty. replayPending: a -wal or -journal that
/// will be replayed may rightly end an interrupted write, so only the page grid is checked then;
/// rollbackPending: a journal will be rolled back, which restores the pages and the size.
std::string truncation(const FileFacts& store, bool replayPending, bool rollbackPending);

/// A store id for a new store: random and never 0.
std::uint32_t newStoreId();

}  // namespace sl::store_detail
