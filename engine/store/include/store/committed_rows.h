#pragma once
/// What a store file holds on disk, read apart from the store that owns it: what the next start
/// would read (the console's `committed` check).

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace sl {

/// The keys and values of the store file at `path`, sorted by key, through a read-only
/// connection of its own (replaying what its -wal committed, as the next start would).
/// `onDisk` is false when no regular file is there: a link, FIFO or folder is never opened, as
/// the store never opens one. False with `error` when the file cannot be read.
bool readCommittedRows(const std::filesystem::path& path,
                       std::vector<std::pair<std::string, std::int32_t>>& rows, bool& onDisk,
                       std::string& error);

}  // namespace sl
