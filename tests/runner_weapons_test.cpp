// requires: sl_game
// The weapon roster driven through the real binary's console in episode 1: the shop's choice is
// raised at the one-second mark and the gun-change control cycles the whole loadout list.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/script_run.h"

namespace sl::test {
namespace {

TEST(RunnerWeapons, TheShopChoiceComesUpAtTheMarkAndTheGunChangeCyclesTheList) {
  const ScriptRun run = runShippedScript("weapons.console");
  EXPECT_EQ(run.exitCode, 0) << "every command of the script answered ok";
  std::vector<nlohmann::json> values;
  for (const auto& a : run.answers) {
    EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
    if (a.contains("value")) values.push_back(a["value"]);
  }

  std::vector<nlohmann::json> slots;  // the currentWeapon reads
  std::vector<std::string> inHand;    // the weaponInHand reads, by object name
  nlohmann::json list;
  for (const auto& v : values) {
    if (v.is_number_integer()) slots.push_back(v);
    if (v.is_array()) list = v;
    if (v.is_object()) {
      const std::string path = v["object"].get<std::string>();
      inHand.push_back(path.substr(path.rfind('/') + 1));
    }
  }
  // The nine set prefs (four of the shop, five lessons done), then: at load, before the mark,
  // after the mark, after the first press.
  constexpr std::size_t kSets = 9;
  ASSERT_GE(slots.size(), kSets + 4);
  EXPECT_EQ(slots[kSets], 7) << "the free default gun is raised at scene start";
  EXPECT_EQ(slots[kSets + 1], 7) << "nothing changes before the one-second mark";
  EXPECT_EQ(slots[kSets + 2], 5) << "the AK47 (shop item 2) at the mark";
  EXPECT_EQ(list, nlohmann::json({5, 3, 4, 7, 0}));
  EXPECT_EQ(inHand, (std::vector<std::string>{"AK47", "M4GOLD", "MP5", "SCARL", "AK47"}))
      << "through the whole list and back to its start";
  EXPECT_EQ(slots.back(), 0) << "gunindex back at the first entry";
}

}  // namespace
}  // namespace sl::test
