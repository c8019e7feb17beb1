#include "engine/label_metrics.h"

#include <algorithm>
#include <cstddef>

#include "label_font_advances.h"

namespace sl {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// One code point of UTF-8 at `i`; a bad byte reads as itself, one byte long.
std::size_t decode(std::string_view t, std::size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(t[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + static_cast<std::size_t>(len) > t.size()) len = 1;
  if (len == 1) {
    c = b;
    return 1;
  }
  c = b & (0x7f >> len);
  for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3f);
  return static_cast<std::size_t>(len);
}

int unitsOf(char32_t c) {
  int a = 0;
  if (c >= 0x20 && c <= 0xff) {
    a = kLabelFontAdvances[c - 0x20].advance;
  } else {
    for (int k = 0xff - 0x20 + 1; k < kLabelFontAdvanceCount; ++k)
      if (kLabelFontAdvances[k].codepoint == c) a = kLabelFontAdvances[k].advance;
  }
  return a > 0 ? a : kLabelFontAdvances['?' - 0x20].advance;
}

bool blank(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Where the line that starts at `s` breaks when it may be `wrap` font units wide: the end of
// the last word that fits, or inside a word longer than the whole line.
std::size_t wrapEnd(std::string_view t, std::size_t s, float wrap) {
  float line = 0, word = 0, blanks = 0;
  std::size_t wordEnd = s, prevWordEnd = kNone;
  bool inWord = true;
  std::size_t i = s;
  while (i < t.size()) {
    char32_t c;
    const std::size_t next = i + decode(t, i, c);
    if (c == '\n') {
      line = word = blanks = 0;
      inWord = true;
      i = next;
      continue;
    }
    if (c == '\r') {
      i = next;
      continue;
    }
    const auto w = static_cast<float>(unitsOf(c));
    if (blank(c)) {
      if (inWord) {
        line += blanks;
        blanks = 0;
        wordEnd = i;
      }
      blanks += w;
      inWord = false;
    } else {
      word += w;
      if (inWord) {
        wordEnd = next;
      } else {
        prevWordEnd = wordEnd;
        line += word + blanks;
        word = blanks = 0;
      }
      // A line may break after punctuation.
      inWord = c != '.' && c != ',' && c != ';' && c != '!' && c != '?' && c != '"';
    }
    // Blanks at the end of a line do not count.
    if (line + word > wrap) {
      if (word < wrap) i = prevWordEnd != kNone ? prevWordEnd : wordEnd;
      break;
    }
    i = next;
  }
  return i;
}

}  // namespace

float labelGlyphAdvance(char32_t c, float pixelSize) {
  return static_cast<float>(unitsOf(c)) * pixelSize / static_cast<float>(kLabelFontHeightUnits);
}

LabelExtent measureLabel(std::string_view t, float pixelSize, float wrapWidth) {
  const float scale = pixelSize / static_cast<float>(kLabelFontHeightUnits);
  LabelExtent e;
  float line = 0;
  std::size_t eol = kNone;
  std::size_t i = 0;
  while (i < t.size()) {
    if (wrapWidth > 0) {
      if (eol == kNone) {
        eol = wrapEnd(t, i, (wrapWidth - line) / scale);
        if (eol == i) ++eol;  // a glyph wider than the line still takes one
      }
      if (i >= eol) {
        e.width = std::max(e.width, line);
        e.height += pixelSize;
        line = 0;
        eol = kNone;
        // The blanks at a break, and one line end, are skipped.
        while (i < t.size()) {
          if (t[i] == ' ' || t[i] == '\t') {
            ++i;
          } else {
            if (t[i] == '\n') ++i;
            break;
          }
        }
        continue;
      }
    }
    char32_t c;
    i += decode(t, i, c);
    if (c == '\n') {
      e.width = std::max(e.width, line);
      e.height += pixelSize;
      line = 0;
      continue;
    }
    if (c == '\r') continue;
    line += static_cast<float>(unitsOf(c)) * scale;
  }
  e.width = std::max(e.width, line);
  if (line > 0 || e.height == 0) e.height += pixelSize;
  e.lines = pixelSize > 0 ? static_cast<int>(e.height / pixelSize + 0.5f) : 0;
  return e;
}

}  // namespace sl
