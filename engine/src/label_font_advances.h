#pragma once
// The label font's glyph advances, generated from the shipped font (label_font_advances.cpp).

namespace sl {

struct LabelGlyphAdvance {
  unsigned int codepoint;
  int advance;  // font units
};

extern const int kLabelFontHeightUnits;
extern const LabelGlyphAdvance kLabelFontAdvances[];
extern const int kLabelFontAdvanceCount;

}  // namespace sl
