#pragma once
// The shipped mission tables (content/missions.json), read once as the controllers read them.

#include <gtest/gtest.h>

#include <string>

#include "level/mission_table.h"

namespace sl::test {

inline const missions::MissionTable& shippedTable() {
  static const missions::MissionTable table = [] {
    std::string error;
    missions::MissionTable t =
        missions::MissionTable::read(std::string(SL_CONTENT_DIR) + "/missions.json", error);
    EXPECT_EQ(error, "");
    return t;
  }();
  return table;
}

}  // namespace sl::test
