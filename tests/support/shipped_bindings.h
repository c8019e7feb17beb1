#pragma once
// A fixture holding the shipped key and pad table, content/settings/bindings.json, and an input
// state for it to write.

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/input_bindings.h"
#include "engine/input.h"
#include "engine/log.h"

namespace sl::test {

class ShippedBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log log;
    ASSERT_TRUE(
        b.loadFile(std::filesystem::path(SL_CONTENT_DIR) / "settings" / "bindings.json", log))
        << (log.lines().empty() ? "" : log.lines().back());
  }
  InputBindings b;
  InputState in;
};

}  // namespace sl::test
