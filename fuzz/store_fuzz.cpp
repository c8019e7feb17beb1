// Fuzz target: the input is a store file, optionally followed by a marker line and the bytes of
// its -wal. The store must open it without crashing or hanging, read every key back as listed,
// and keep a value it acknowledged: after a clean close, and in the files as a kill right after
// the flush leaves them (copied while the store is still open, before any checkpoint).

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "store/pref_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  constexpr std::string_view kWalMarker = "\n--strikeline-wal--\n";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kWalMarker);
  const std::string_view file = input.substr(0, split);
  const bool hasWal = split != std::string_view::npos;
  const std::string_view wal =
      hasWal ? input.substr(split + kWalMarker.size()) : std::string_view();

  std::error_code ec;
  std::string folder = (fs::temp_directory_path(ec) / "store-fuzz-XXXXXX").string();
  if (ec || mkdtemp(folder.data()) == nullptr) return 0;
  const fs::path path = fs::path(folder) / "prefs.sqlite3";
  const auto put = [](const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  put(path, file);
  if (hasWal) put(path.string() + "-wal", wal);

  const fs::path crashed = fs::path(folder) / "crash" / "prefs.sqlite3";
  {
    sl::Log log;
    bool saved = false;
    std::int32_t written = 0;
    {
      sl::PrefStore store(path, log);
      for (const auto& [key, value] : store.entries()) {
        if (!store.contains(key) || store.get(key) != value) abort();
      }
      // One more than before, so that the write is never a no-op.
      written = static_cast<std::int32_t>(static_cast<std::uint32_t>(store.get("fuzz")) + 1u);
      store.set("fuzz", written);
      saved = store.flush();
      if (saved) {
        fs::create_directory(crashed.parent_path(), ec);
        for (const char* suffix : {"", "-wal", "-journal"}) {
          const fs::path from = path.string() + suffix;
          if (fs::exists(from, ec)) fs::copy_file(from, crashed.string() + suffix, ec);
        }
      }
    }
    if (saved) {
      sl::PrefStore again(path, log);
      if (again.get("fuzz") != written) abort();
      sl::PrefStore afterKill(crashed, log);
      if (afterKill.get("fuzz") != written) abort();
    }
  }
  fs::remove_all(folder, ec);
  return 0;
}
