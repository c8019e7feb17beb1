#pragma once
/// Measures a label as the desktop client draws it with its label font: the glyph advances of
/// the shipped font, wrapped at the label's width the way the client's text drawing wraps (at
/// blanks and after punctuation, a word longer than a line cut where it meets the edge, blanks
/// at a break not counted). Headless and client agree, so a check of text against its box can
/// run without a window.

#include <string_view>

namespace sl {

struct LabelExtent {
  float width = 0;   ///< the widest line, in pixels
  float height = 0;  ///< lines times the pixel size
  int lines = 0;
};

/// The advance of one code point at `pixelSize`; a code point the font's atlas lacks measures as
/// the client's stand-in glyph ('?').
float labelGlyphAdvance(char32_t c, float pixelSize);

/// `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: no wrapping).
LabelExtent measureLabel(std::string_view text, float pixelSize, float wrapWidth);

}  // namespace sl
