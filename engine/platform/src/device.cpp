/*
 * Reads the machine's memory size and kernel description when a Device is built; overrides hide
 * these values until cleared. Natively, /proc/meminfo is parsed first and sysconf is asked when
 * that yields nothing, while a browser build asks the page's script. The real values stay
 * untouched under an override, so clearing needs no second read.
 */
#include "platform/device.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

namespace sl {

// Rounds down to whole MB: "MemTotal: 2097000 kB" gives 2097000 / 1024 = 2047.
std::optional<int> parseMemTotalMb(std::string_view meminfo) {
  constexpr std::string_view kLabel = "MemTotal:";
  std::size_t at = 0;
  // The label must start a line, or a field like "HugeMemTotal:" would match.
  while ((at = meminfo.find(kLabel, at)) != std::string_view::npos) {
    if (at == 0 || meminfo[at - 1] == '\n') break;
    // Steps past the rejected match; otherwise find would return it forever.
    at += kLabel.size();
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = meminfo.substr(at + kLabel.size());
  // With nothing but blanks left, find_first_not_of gives npos; min cuts that to the size, since
  // remove_prefix must not exceed it.
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  unsigned long long kb = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kb);
  if (ec != std::errc() || end == rest.data()) return std::nullopt;
  std::string_view unit = rest.substr(static_cast<std::size_t>(end - rest.data()));
  unit.remove_prefix(std::min(unit.find_first_not_of(" \t"), unit.size()));
  if (unit.substr(0, 2) != "kB") return std::nullopt;
  unsigned long long mb = kb / 1024;
  if (mb > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
  return static_cast<int>(mb);
}

int readMemoryMb() {
#ifdef __EMSCRIPTEN__
  // A page sees no /proc: navigator.deviceMemory gives the memory in GB, rounded and capped at
  // 8. Browsers without it (Firefox, Safari) count as kBrowserDefaultMemoryMb.
  const int mb = EM_ASM_INT({
    const gb = typeof navigator != "undefined" ? Number(navigator.deviceMemory) : NaN;
    return isFinite(gb) && gb > 0 ? Math.round(gb * 1024) : 0;
  });
  return mb > 0 ? mb : kBrowserDefaultMemoryMb;
#else
  // A file that cannot be opened leaves the text empty, which fails to parse and leads to sysconf.
  std::ifstream file("/proc/meminfo");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (auto mb = parseMemTotalMb(text)) return *mb;
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, so a 32-bit long cannot overflow: 524288 pages of 4096 bytes give
  // 2048.
  long long mb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
  return mb > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                              : static_cast<int>(mb);
#endif
}

std::string readOperatingSystem() {
  utsname info{};
  if (uname(&info) != 0) return "unknown";
  return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

Device::Device() : memoryMb_(readMemoryMb()), os_(readOperatingSystem()) {}

void Device::clearOverrides() {
  memoryOverride_.reset();
  osOverride_.reset();
  reachabilityOverride_.reset();
}

}  // namespace sl
