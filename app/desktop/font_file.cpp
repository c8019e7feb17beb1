/*
 * Decides whether a font's bytes can be handed to stb_truetype. checkFontBytes works from the
 * outside in: signature, table directory, required tables, then the contents of cmap, hmtx and
 * loca, and last a trial stbtt_InitFont. The order matters, since later steps build on sizes that
 * earlier ones have tested. Reads go through Bytes, and the first failed check fills error and
 * ends the work. readFontFile puts the file read in front.
 */
#include "desktop/font_file.h"

#include <cstdint>
#include <cstring>

#include <stb_truetype.h>

#include "engine/content_file.h"

namespace sl {

namespace {

// Big-endian reads that never leave `bytes`: 0 past the end (the callers check sizes first).
class Bytes {
 public:
  explicit Bytes(const std::string& b) : b_(b) {}
  uint64_t size() const { return b_.size(); }
  uint32_t u16(uint64_t at) const {
    if (at + 2 > b_.size()) return 0;
    return (byte(at) << 8) | byte(at + 1);
  }
  uint32_t u32(uint64_t at) const {
    if (at + 4 > b_.size()) return 0;
    return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
  }
  bool tag(uint64_t at, const char* t) const {
    return at + 4 <= b_.size() && std::memcmp(b_.data() + at, t, 4) == 0;
  }

 private:
  // Goes through unsigned char because plain char may be signed: 0x80 would otherwise widen to
  // 0xffffff80 and spoil the bits the shifts put together.
  uint32_t byte(uint64_t at) const { return static_cast<unsigned char>(b_[at]); }
  // Held by reference, so the string must outlive this reader and keep its contents meanwhile.
  const std::string& b_;
};

struct Table {
  uint64_t offset = 0, length = 0;
  bool present = false;
};

bool fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

}  // namespace

bool checkFontBytes(const std::string& bytes, std::string& error) {
  const Bytes b(bytes);
  if (b.size() < 12) return fail(error, "too short for a font");
  if (b.size() > 0x7fffffff) return fail(error, "too large for a font");
  // The rasteriser trusts the offsets inside the file, so the table directory and the tables it
  // reads while building the atlas are checked against the file's size first.
  uint64_t font = 0;
  if (b.tag(0, "ttcf")) {
    // The offset of the first font fills bytes 12 to 15, and so far only 12 bytes are known to
    // exist.
    if (b.u32(8) == 0 || b.size() < 16) return fail(error, "a font collection with no fonts");
    font = b.u32(12);
  } else if (!(b.u32(0) == 0x00010000 || b.tag(0, "true") || b.tag(0, "OTTO") ||
               b.tag(0, "typ1"))) {
    return fail(error, "not a TrueType or OpenType font");
  }
  if (font + 12 > b.size()) return fail(error, "its font directory lies past the end of the file");
  const uint64_t count = b.u16(font + 4);
  // The sums are 64-bit, so a 32-bit offset from the file cannot wrap round and pass. With font at
  // 0 and 10 tables the file needs 12 + 160 = 172 bytes.
  if (font + 12 + 16 * count > b.size())
    return fail(error, "its table directory lies past the end of the file");
  Table cmap, head, hhea, hmtx, maxp, loca, glyf, cff;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t rec = font + 12 + 16 * i;
    const Table t{b.u32(rec + 8), b.u32(rec + 12), true};
    if (t.offset + t.length > b.size())
      return fail(error, "a table lies past the end of the file (the file is cut short)");
    // Records with other tags are dropped here, but their bounds were tested above like the rest.
    for (auto [name, slot] : {std::pair{"cmap", &cmap},
                              {"head", &head},
                              {"hhea", &hhea},
                              {"hmtx", &hmtx},
                              {"maxp", &maxp},
                              {"loca", &loca},
                              {"glyf", &glyf},
                              {"CFF ", &cff}})
      if (b.tag(rec, name)) *slot = t;
  }
  if (!cmap.present || !head.present || !hhea.present || !hmtx.present)
    return fail(error, "a font needs cmap, head, hhea and hmtx tables");
  if (!cff.present && !(loca.present && glyf.present))
    return fail(error, "no glyph outlines (glyf and loca, or CFF)");
  // These sizes cover the fixed fields read below: head at 50, hhea at 34 and maxp at 4, two bytes
  // each.
  if (head.length < 54 || hhea.length < 36 || (maxp.present && maxp.length < 6))
    return fail(error, "a head, hhea or maxp table too short");
  // Character map: every subtable inside the table.
  const uint64_t maps = b.u16(cmap.offset + 2);
  if (4 + 8 * maps > cmap.length) return fail(error, "a cmap table too short for its maps");
  for (uint64_t i = 0; i < maps; ++i) {
    const uint64_t sub = b.u32(cmap.offset + 4 + 8 * i + 4);
    const uint32_t format = b.u16(cmap.offset + sub);
    // Where each format keeps its length: 16 bits after the format, 32 bits after a reserved
    // word, or (variation sequences) 32 bits right after the format.
    const uint64_t length = format == 14  ? b.u32(cmap.offset + sub + 2)
                            : format >= 8 ? b.u32(cmap.offset + sub + 4)
                                          : b.u16(cmap.offset + sub + 2);
    // An offset beyond the file has already been read as zeros by Bytes, and is refused here.
    if (sub + 4 > cmap.length || sub + length > cmap.length)
      return fail(error, "a character map lies outside its table");
  }
  // Without maxp the count is taken as 65535, so the tables must be long enough for that many
  // glyphs.
  const uint64_t glyphs = maxp.present ? b.u16(maxp.offset + 4) : 0xffff;
  const uint64_t longMetrics = b.u16(hhea.offset + 34);
  // Testing longMetrics against glyphs first keeps the unsigned subtraction from wrapping. For 100
  // glyphs with 60 long metrics, hmtx needs 4 * 60 + 2 * 40 = 320 bytes.
  if (longMetrics == 0 || longMetrics > glyphs ||
      4 * longMetrics + 2 * (glyphs - longMetrics) > hmtx.length)
    return fail(error, "an hmtx table too short for its glyphs");
  if (!cff.present) {
    const bool longOffsets = b.u16(head.offset + 50) != 0;
    const uint64_t entry = longOffsets ? 4 : 2;
    // loca has one entry more than there are glyphs, the last marking the end of the final glyph:
    // 100 glyphs take 202 bytes short or 404 long.
    if ((glyphs + 1) * entry > loca.length) return fail(error, "a loca table too short");
    for (uint64_t g = 0; g <= glyphs; ++g) {
      const uint64_t at = loca.offset + g * entry;
      // Short entries store half the offset, so 300 stands for byte 600 of glyf.
      const uint64_t off = longOffsets ? b.u32(at) : 2 * static_cast<uint64_t>(b.u16(at));
      if (off > glyf.length) return fail(error, "a glyph lies outside the glyf table");
    }
  }
  // The same checks the interface library asserts on.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  stbtt_fontinfo info;
  if (offset < 0 || !stbtt_InitFont(&info, data, offset))
    return fail(error, "the font rasteriser cannot use it");
  return true;
}

bool readFontFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
  return readRegularFile(path, bytes, error) && checkFontBytes(bytes, error);
}

}  // namespace sl
