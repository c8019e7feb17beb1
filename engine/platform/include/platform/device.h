#pragma once
/// Facts about the machine the game runs on, each of which a test can override.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sl {

/// How the device reaches the network.
enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

/// Total memory in MB from a /proc/meminfo text, or nothing when MemTotal is missing or odd.
std::optional<int> parseMemTotalMb(std::string_view meminfo);

/// What a browser that does not tell its memory (no navigator.deviceMemory) counts as: a
/// phone of today's middle range, above the ad gate's small-memory limits.
constexpr int kBrowserDefaultMemoryMb = 4096;

/// Total memory in MB: /proc/meminfo, else sysconf; 0 when neither answers. In the browser:
/// navigator.deviceMemory, else kBrowserDefaultMemoryMb.
int readMemoryMb();

/// The kernel as uname reports it, e.g. "Linux 6.1.0-18-amd64 x86_64".
std::string readOperatingSystem();

/// The device facts the game asks for; the real ones are read once, at construction.
class Device {
 public:
  /// Reads the real memory size and operating system.
  Device();

  /// Memory in MB (the override when set).
  int memoryMb() const { return memoryOverride_.value_or(memoryMb_); }
  /// Operating-system description (the override when set).
  const std::string& operatingSystem() const { return osOverride_ ? *osOverride_ : os_; }
  /// Network reachability; a desktop counts as on a local network unless overridden.
  NetworkReachability networkReachability() const {
    return reachabilityOverride_.value_or(NetworkReachability::ReachableViaLocalAreaNetwork);
  }

  /// Makes memoryMb() report mb.
  void overrideMemoryMb(int mb) { memoryOverride_ = mb; }
  /// Makes operatingSystem() report os.
  void overrideOperatingSystem(std::string os) { osOverride_ = std::move(os); }
  /// Makes networkReachability() report reachability.
  void overrideNetworkReachability(NetworkReachability reachability) {
    reachabilityOverride_ = reachability;
  }
  /// Returns to the real values.
  void clearOverrides();

 private:
  int memoryMb_;
  std::string os_;
  std::optional<int> memoryOverride_;
  std::optional<std::string> osOverride_;
  std::optional<NetworkReachability> reachabilityOverride_;
};

}  // namespace sl
