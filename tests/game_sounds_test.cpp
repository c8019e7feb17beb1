// requires: sl_game
// The sounds of a fight in the shipped arena, heard by a listener that notes every play and
// one-shot of every audio source each frame: shots landing on a wall and on a soldier, the
// player's footsteps, the soldiers' own shots, and a grenade's throw and explosion, each
// with the clip the content names, from where it happened.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/application.h"
#include "engine/object.h"
#include "engine/presentation.h"
#include "engine/world.h"
#include "headless/console.h"
#include "soldiers/soldier_ai.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

struct Heard {
  std::string clip;
  std::string source;  ///< path of the object that played it
  Vec3 at;
  float spatialBlend = 0;
  /// From the nearest soldier's gun (its origin plus eye offset), and from its origin.
  float fromGun = 0, fromSoldier = 0;
};

/// Notes every new play and one-shot of every audio source, once per frame.
class Ear : public WorldSystem {
 public:
  explicit Ear(World& w) : world_(w) {}
  std::vector<Heard> heard;

  void afterUpdate() override {
    for (const auto& o : world_.objects())
      for (const auto& c : o->components()) {
        auto* s = dynamic_cast<const AudioSource*>(c.get());
        if (!s) continue;
        auto [it, fresh] = seen_.try_emplace(s, s->playSerial, s->oneShotSerial);
        if (fresh) continue;
        if (s->playSerial != it->second.first) note(*s, s->clip);
        if (s->oneShotSerial != it->second.second) note(*s, s->lastOneShot);
        it->second = {s->playSerial, s->oneShotSerial};
      }
  }

  std::vector<Heard> of(const std::string& clip) const {
    std::vector<Heard> out;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(out),
                 [&](const Heard& h) { return h.clip == clip; });
    return out;
  }

 private:
  void note(const AudioSource& s, const std::string& clip) {
    Heard h{clip, s.gameObject().path(), s.gameObject().position(), s.spatialBlend};
    h.fromGun = h.fromSoldier = std::numeric_limits<float>::max();
    std::vector<SoldierAI*> soldiers;
    world_.findObjectsOfType(soldiers, false);
    for (SoldierAI* ai : soldiers) {
      const Vec3 p = ai->gameObject().position();
      h.fromGun = std::min(h.fromGun, (p + ai->eyeOffset - h.at).length());
      h.fromSoldier = std::min(h.fromSoldier, (p - h.at).length());
    }
    heard.push_back(h);
  }

  World& world_;
  std::unordered_map<const AudioSource*, std::pair<uint32_t, uint32_t>> seen_;
};

TEST(GameSounds, AFightInTheArenaSoundsWhereItHappens) {
  TempDir data;
  AppOptions opt;
  opt.prefs = data.path() / "prefs.sqlite3";
  opt.seed = 7;
  opt.logToStderr = false;
  Application app(opt);
  Console console(app, 1.0 / 60.0);
  Ear ear(app.world());
  app.world().addSystem(&ear);
  const char* const script[] = {
      "load arena",
      "set @Player:PlayerCharacter.invulnerable true",
      // The roster takes no weapon input for the first 2 seconds.
      "frames 130",
      "aim @WallSouth",
      "input fire frames=3",
      "aim @Enemy2/Body/Head",
      "input fire frames=40",
      "input forward frames=90",
      // Long enough for the others to close in and shoot.
      "run 5",
      "until @Player/CameraRoot/MainCamera/Weapons:PlayerWeapons.switching == false max=2",
      "input weapon8",
      "frames 40",
      "aim @WallNorth",
      "input fire frames=30",
      "frames 240",
  };
  for (const char* line : script) {
    const std::string answer = console.execute(line).value_or("");
    ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << line << ": " << answer;
  }

  // Shots on the wall behind the start (4.5 m back) and on a soldier, heard where they land.
  const auto wall = ear.of("hit_surface");
  ASSERT_FALSE(wall.empty());
  EXPECT_NEAR(wall.front().at.z, -20, 0.1);
  EXPECT_EQ(wall.front().spatialBlend, 1);
  const auto flesh = ear.of("hit_flesh");
  ASSERT_FALSE(flesh.empty());
  EXPECT_LT(flesh.front().fromSoldier, 2.5f);

  // Walking plays steps on the player itself, a couple of metres apart: 1.5 s at 4 m/s.
  const auto steps = ear.of("footstep");
  EXPECT_GE(steps.size(), 2u);
  EXPECT_LE(steps.size(), 4u);
  for (const Heard& h : steps) EXPECT_EQ(h.source, "Player");

  // The soldiers' shots come from their guns.
  const auto enemy = ear.of("enemy_fire");
  ASSERT_FALSE(enemy.empty());
  for (const Heard& h : enemy) {
    EXPECT_LT(h.fromGun, 0.01f);
    EXPECT_EQ(h.spatialBlend, 1);
  }

  // The grenade: its throw from the hand, then the explosion out by the far wall.
  const auto thrown = ear.of("grenade_throw");
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(thrown.front().source, "Player/CameraRoot/MainCamera/Weapons/FragGrenade");
  const auto boom = ear.of("explosion");
  ASSERT_FALSE(boom.empty());
  EXPECT_GT(boom.back().at.z, 0);
}

}  // namespace
}  // namespace sl::test
