// requires: sl_player
// The same seed and the same commands give the same run: the arena's fight, physics and AI
// included, hashed over every object's pose at the end, and that hash stays what it was.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <ios>
#include <string>

#include "common/application.h"
#include "engine/object.h"
#include "headless/console.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

/// FNV-1a over the bytes of every live object's name, activation and world pose.
uint64_t worldHash(const World& w) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (auto& o : w.objects()) {
    mix(o->name().data(), o->name().size());
    bool active = o->activeInHierarchy();
    mix(&active, sizeof active);
    Vec3 p = o->position();
    Quat q = o->rotation();
    mix(&p, sizeof p);
    mix(&q, sizeof q);
  }
  return h;
}

/// The hash of the arena script's fight with seed 7, the same in every build. This is the value
/// to update when gameplay changes on purpose (weapons, soldiers, physics, the arena or its
/// script), with the reason in the commit message; a change nobody meant is a bug.
constexpr uint64_t kArenaSeed7Hash = 0xbbde00b792227531ull;

uint64_t runArena(uint64_t seed, const std::filesystem::path& prefs) {
  AppOptions opt;
  opt.prefs = prefs;
  opt.seed = seed;
  opt.logToStderr = false;
  Application app(opt);
  Console console(app, 1.0 / 60.0);
  std::ifstream script(std::string(SL_CONTENT_DIR) + "/scripts/arena.console");
  std::string line;
  while (std::getline(script, line) && !console.quitRequested()) console.execute(line);
  return worldHash(app.world());
}

TEST(Determinism, SameSeedAndCommandsGiveTheSameArenaFight) {
  TempDir data;
  uint64_t a = runArena(7, data.path() / "a.sqlite3");
  uint64_t b = runArena(7, data.path() / "b.sqlite3");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, kArenaSeed7Hash) << "the arena fight of seed 7 now hashes to 0x" << std::hex << a;
  // The soldiers' aim is random, so another seed gives another fight.
  EXPECT_NE(runArena(8, data.path() / "c.sqlite3"), a);
}

}  // namespace
}  // namespace sl::test
