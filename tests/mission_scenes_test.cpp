// requires: sl_game
// The three mission scenes against the mission tables. Every mission of every episode is loaded
// through the real application, with the saved choice the menu leaves behind, and after its
// first frame: only its own group is shown, the group holds the table's number of counted
// soldiers wired to the scene's head-shot banner, the player stands on the mission's start, and
// every soldier of the group stands on the floor, clear of every prop, on its walkable grid, able
// to reach the others and in sight of the start.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/application.h"
#include "engine/object.h"
#include "level/game_manager.h"
#include "level/mission_table.h"
#include "level/next_enemies.h"
#include "physics/physics.h"
#include "player/character_motor.h"
#include "progress/saved_keys.h"
#include "soldiers/enemy_hit_box.h"
#include "soldiers/nav_agent.h"
#include "soldiers/nav_surface.h"
#include "soldiers/soldier_health.h"
#include "soldiers/soldier_types.h"
#include "support/shipped_missions.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

struct Episode {
  int number;
  const char* scene;
  const SavedKey* missionKey;
};

const Episode kEpisodes[] = {
    {1, "episode1", &keys::nextlevel_load},
    {2, "episode2", &keys::nextlevel_load_epi_2},
    {3, "episode3", &keys::nextlevel_load_epi_3},
};

struct MissionCase {
  const Episode* episode;
  int mission;
};

void PrintTo(const MissionCase& c, std::ostream* os) {
  *os << c.episode->scene << " mission " << c.mission;
}

std::vector<MissionCase> allMissions() {
  std::vector<MissionCase> out;
  for (const Episode& e : kEpisodes)
    for (int k = 0; k < shippedTable().missionCount(e.number); ++k) out.push_back({&e, k});
  return out;
}

bool inSubtree(const GameObject* o, const GameObject& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

void soldiersUnder(GameObject& o, std::vector<GameObject*>& out) {
  if (o.getComponent<SoldierHealth>()) out.push_back(&o);
  for (GameObject* c : o.children()) soldiersUnder(*c, out);
}

EnemyHitBox* headBox(GameObject& o) {
  if (auto* b = o.getComponent<EnemyHitBox>(); b && b->damageMultiplier >= 4) return b;
  for (GameObject* c : o.children())
    if (EnemyHitBox* b = headBox(*c)) return b;
  return nullptr;
}

// The soldier's capsule, as spheres from above its feet to its head.
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeights[] = {0.5f, 0.9f, 1.3f};
// A downward ray from this far above the feet must meet the floor right at them.
constexpr float kProbeHeight = 2.5f;
// How far to either side of the start's eye the player may look from.
constexpr float kSideStep = 1.5f;

class MissionSceneTest : public ::testing::TestWithParam<MissionCase> {
 protected:
  void SetUp() override {
    AppOptions opt;
    opt.prefs = data_.path() / "prefs.sqlite3";
    opt.logToStderr = false;
    app_ = std::make_unique<Application>(opt);
    const MissionCase& c = GetParam();
    progress::set(&app_->prefs(), keys::episode, c.episode->number);
    progress::set(&app_->prefs(), *c.episode->missionKey, c.mission);
    ASSERT_TRUE(world().loadScene(c.episode->scene));
    world().step(1.0 / 60.0);
    gm_ = world().findObjectOfType<game_manager>();
    ASSERT_NE(gm_, nullptr);
  }

  World& world() { return app_->world(); }
  PhysicsWorld& physics() { return *PhysicsWorld::of(world()); }
  const std::vector<Ref<GameObject>>& groups() const {
    return GetParam().episode->number == 1 ? gm_->levels : gm_->levels_2;
  }

  /// True when a ray from `eye` toward the soldier's head first meets the soldier.
  bool seenFrom(const Vec3& eye, GameObject& soldier, const Vec3& head) {
    RaycastQuery q;
    q.maxDistance = (head - eye).length() + 0.5f;
    q.layerMask = static_cast<uint32_t>(kNotSoldierBodies);
    q.ignore = gm_->player.get();
    q.ignoreDescendants = true;
    RaycastHit hit;
    return physics().raycast(eye, (head - eye).normalized(), hit, q) &&
           inSubtree(hit.object, soldier);
  }

  TempDir data_;
  std::unique_ptr<Application> app_;
  game_manager* gm_ = nullptr;
};

TEST_P(MissionSceneTest, OnlyItsGroupIsShownAndHoldsTheTablesCountedSoldiers) {
  const MissionCase& c = GetParam();
  const auto row = shippedTable().start(c.episode->number, c.mission);
  ASSERT_TRUE(row);
  ASSERT_EQ(groups().size(),
            static_cast<std::size_t>(shippedTable().missionCount(c.episode->number)));
  for (std::size_t i = 0; i < groups().size(); ++i) {
    ASSERT_TRUE(groups()[i]) << "group " << i;
    EXPECT_EQ(groups()[i]->activeSelf(), static_cast<int>(i) == c.mission) << "group " << i;
  }
  std::vector<GameObject*> soldiers;
  soldiersUnder(*groups()[static_cast<std::size_t>(c.mission)].get(), soldiers);
  EXPECT_EQ(soldiers.size(), static_cast<std::size_t>(row->enemies));
  for (GameObject* s : soldiers) {
    SCOPED_TRACE(s->path());
    const NextEnemies* counter = s->getComponent<NextEnemies>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->bloodeffect);
    EXPECT_EQ(counter->ragdoll.get(), s->child(0));
    EXPECT_TRUE(counter->ragdoll && counter->ragdoll->getComponent<Rigidbody>());
    const EnemyHitBox* head = headBox(*s);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(gm_->headshot);
    EXPECT_EQ(head->headshot.get(), gm_->headshot.get());
  }
}

TEST_P(MissionSceneTest, ThePlayerStandsOnTheStart) {
  const MissionCase& c = GetParam();
  const auto row = shippedTable().start(c.episode->number, c.mission);
  ASSERT_TRUE(row);
  Vec3 where = row->position;
  Vec3 facing = Quat::euler(0, row->yaw, 0) * Vec3::forward();
  if (row->startPoint >= 0) {
    ASSERT_LT(static_cast<std::size_t>(row->startPoint), gm_->spawnsPoints.size());
    const GameObject* point = gm_->spawnsPoints[static_cast<std::size_t>(row->startPoint)].get();
    ASSERT_NE(point, nullptr);
    where = point->position();
    facing = point->forward();
  }
  GameObject* player = gm_->player.get();
  ASSERT_NE(player, nullptr);
  const Vec3 at = player->position();
  EXPECT_NEAR(at.x, where.x, 1e-3);
  EXPECT_NEAR(at.z, where.z, 1e-3);
  // Standing: the motor found ground under the start and the start's height is where it stands.
  EXPECT_NEAR(at.y, where.y, 0.02);
  const CharacterMotor* motor = player->getComponent<CharacterMotor>();
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE(motor->grounded);
  EXPECT_GT(Vec3::dot(player->forward(), facing), 0.9999f);
}

TEST_P(MissionSceneTest, SoldiersStandOnTheFloorClearOfPropsReachableAndInSight) {
  const MissionCase& c = GetParam();
  std::vector<GameObject*> soldiers;
  soldiersUnder(*groups()[static_cast<std::size_t>(c.mission)].get(), soldiers);
  ASSERT_FALSE(soldiers.empty());
  GameObject* cam = world().mainCamera();
  ASSERT_NE(cam, nullptr);
  const Vec3 eye = cam->position();
  const Vec3 side = gm_->player->right();
  std::vector<Collider*> touching;
  std::vector<Vec3> corners;
  const Vec3 first = soldiers.front()->position();
  for (GameObject* s : soldiers) {
    SCOPED_TRACE(s->path());
    const Vec3 feet = s->position();

    RaycastQuery down;
    down.maxDistance = kProbeHeight + 1;
    down.ignore = s;
    down.ignoreDescendants = true;
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(feet + Vec3{0, kProbeHeight, 0}, -Vec3::up(), hit, down))
        << "nothing under the soldier";
    EXPECT_NEAR(hit.distance, kProbeHeight, 0.05) << "first met " << hit.object->path();

    for (float h : kCapsuleHeights) {
      physics().overlapSphere(feet + Vec3{0, h, 0}, kCapsuleRadius, touching);
      for (const Collider* col : touching)
        EXPECT_TRUE(inSubtree(&col->gameObject(), *s))
            << "the capsule at " << h << " touches " << col->gameObject().path();
    }

    const NavAgent* agent = s->getComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    NavSurface* surface = agent->surface.get();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->walkable(feet));
    EXPECT_TRUE(surface->findPath(feet, first, corners));

    GameObject* head = headBox(*s) ? &headBox(*s)->gameObject() : nullptr;
    ASSERT_NE(head, nullptr);
    const Vec3 target = head->position();
    EXPECT_TRUE(seenFrom(eye, *s, target) || seenFrom(eye + side * kSideStep, *s, target) ||
                seenFrom(eye - side * kSideStep, *s, target))
        << "the head is hidden from the start";
  }
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionSceneTest, ::testing::ValuesIn(allMissions()),
                         [](const ::testing::TestParamInfo<MissionCase>& p) {
                           return std::string(p.param.episode->scene) + "_mission" +
                                  std::to_string(p.param.mission);
                         });

}  // namespace
}  // namespace sl::test
