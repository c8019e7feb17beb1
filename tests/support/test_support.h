#pragma once
// Shared helpers for tests: a world over a temporary content folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace sl::test {

/// A unique empty folder under the test temp dir; removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  /// Writes `text` to `rel` under the folder (creating folders) and returns the full path.
  std::filesystem::path write(const std::string& rel, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

/// A 16-bit mono PCM WAV file of a square tone: `samples` samples at `rate` Hz, swinging
/// between +`amplitude` and -`amplitude` every 50 samples.
std::string squareWav(std::uint32_t rate, std::uint32_t samples, std::int16_t amplitude);

/// A world whose content folder is a temp dir, with the engine's own types registered and a
/// hook for the test's types.
class WorldFixture {
 public:
  WorldFixture();
  TypeRegistry registry;
  Log log;
  TempDir content;
  std::unique_ptr<World> world;

  /// Creates the world (after the test registered its types).
  World& make();
  /// Writes a one-scene build list with `sceneJson` at position 0 (and more scenes if given).
  void writeScenes(std::initializer_list<std::pair<std::string, std::string>> nameAndJson);
  /// Runs `n` frames of 1/60 s.
  void frames(int n, double dt = 1.0 / 60.0);
  /// True when some log line contains `text`.
  bool logged(const std::string& text) const;
};

}  // namespace sl::test
