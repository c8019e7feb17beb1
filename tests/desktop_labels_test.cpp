// requires: sl_desktop
// The headless label measure against the client's own text measuring: the same font file, the
// same atlas the client builds, every label of the shipped scenes at the sizes they are drawn
// in, and the wrapping cases that decide how many lines a label takes.

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "engine/label_metrics.h"

namespace sl::test {
namespace {

// What the client does: desktop.json's font, rasterised at 64 pixels, Latin-1 and the star.
constexpr float kAtlasPixels = 64;

struct Label {
  std::string text;
  float size, width;
};

void collect(const nlohmann::json& j, std::vector<Label>& out) {
  if (j.is_object()) {
    if (j.contains("components") && j["components"].is_array()) {
      std::string text;
      float size = 0, width = 100;
      for (const auto& c : j["components"]) {
        if (c.value("type", "") == "Text") {
          text = c.value("text", "");
          size = c.value("fontSize", 24.0f);
        }
        if (c.value("type", "") == "RectLayout" && c.contains("size"))
          width = c["size"][0].get<float>();
      }
      if (!text.empty()) out.push_back({text, size, width});
    }
    for (const auto& [k, v] : j.items()) collect(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) collect(v, out);
  }
}

class DesktopLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream cfg(std::filesystem::path(SL_CONTENT_DIR) / "settings" / "desktop.json");
    const std::string path = nlohmann::json::parse(cfg).value("font", "");
    if (!std::filesystem::is_regular_file(path)) GTEST_SKIP() << "no label font at " << path;
    static const ImWchar kGlyphs[] = {0x0020, 0x00ff, 0x2605, 0x2605, 0};
    font = atlas.AddFontFromFileTTF(path.c_str(), kAtlasPixels, nullptr, kGlyphs);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(atlas.Build());
  }
  void expectSame(const std::string& text, float size, float wrap) {
    const float w = std::max(wrap, size);
    const ImVec2 client =
        font->CalcTextSizeA(size, FLT_MAX, w, text.data(), text.data() + text.size());
    const LabelExtent ours = measureLabel(text, size, w);
    EXPECT_NEAR(ours.width, client.x, 0.05f) << '"' << text << "\" at " << size << " in " << w;
    EXPECT_FLOAT_EQ(ours.height, client.y) << '"' << text << "\" at " << size << " in " << w;
  }
  ImFontAtlas atlas;
  ImFont* font = nullptr;
};

TEST_F(DesktopLabels, EveryShippedLabelMeasuresAsTheClientDrawsIt) {
  std::vector<Label> labels;
  for (const auto& f :
       std::filesystem::directory_iterator(std::filesystem::path(SL_CONTENT_DIR) / "scenes")) {
    std::ifstream in(f.path());
    collect(nlohmann::json::parse(in), labels);
  }
  ASSERT_GT(labels.size(), 50u);
  // At the reference size and at the scales of the other screens checked.
  for (const Label& l : labels)
    for (float scale : {1.0f, 0.924f, 1.5f, 1.656f})
      expectSame(l.text, l.size * scale, l.width * scale);
}

TEST_F(DesktopLabels, WrappingBreaksWhereTheClientBreaks) {
  const char* const cases[] = {
      "Clear all 20 missions of episode 1 to open episode 2",
      "word, word. word! word? \"quoted\" word;word",
      "one.two.three.four,five;six!seven?eight\"nine",
      "a  few   blanks    between",
      "trailing blanks at the break          next",
      "Averyveryverylongwordthatcannotfitononeline at all",
      "two\nlines",
      "\n",
      "stars \u2605\u2605\u2605 and \u00e9t\u00e9",
      "an unknown \u20ac glyph",
  };
  for (const char* c : cases)
    for (float wrap : {0.0f, 40.0f, 120.0f, 260.0f, 1000.0f}) expectSame(c, 24, wrap);
}

}  // namespace
}  // namespace sl::test
