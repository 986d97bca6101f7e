/*
 * Decodes UTF-8 text, rasterises the glyphs it needs and reports their sizes. Glyph is the centre:
 * it looks in the map first, and on a miss renders through the face, finds room with Place, copies
 * the bitmap and widens the dirty rows. Measure takes the same path, so measuring text can also
 * fill the atlas. Load has to succeed before glyphs are requested, and BeginFrame may drop all
 * glyphs, so a GlyphInfo pointer should not be kept across frames.
 */
#include "frontend/font.h"

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/data_dir.h"

namespace frontend {

std::string FindFontDir() {
  constexpr const char* kSystemDejaVu = "/usr/share/fonts/truetype/dejavu";
  std::string shipped = platform::FindShippedDir("fonts");
  // The error_code overload reports a failed check as false instead of throwing, which leads to
  // the system folder.
  std::error_code ec;
  if (!shipped.empty() && std::filesystem::exists(shipped + "/DejaVuSans-Bold.ttf", ec)) return shipped;
  return kSystemDejaVu;
}

// currentPx is the size last set on the face; 0 means none yet, and since requested sizes are at
// least 1, the first use sets one.
struct GlyphAtlas::Face {
  FT_Face face = nullptr;
  int currentPx = 0;
};

// Needs i < s.size(). Each path moves i forward by at least one byte, so a loop over malformed
// text still ends.
char32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  // The lead byte's top bits give the number of continuation bytes: 0xC3 >> 5 is 6, so one
  // follows. A stray continuation byte gives -1.
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra <= 0) {
    ++i;
    return extra == 0 ? char32_t(b) : U'\uFFFD';
  }
  if (i + extra >= s.size()) {  // cut short at the end of the text
    i = s.size();
    return U'\uFFFD';
  }
  // Keeps the 5, 4 or 3 payload bits of the lead byte. For C3 A9 this is 3, and the loop makes (3
  // << 6) | 0x29 = 0xE9.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) {
      // Stops on the offending byte, not after it, so it is decoded next as a start of its own.
      i += k;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

GlyphAtlas::GlyphAtlas() : pixels_(size_t(kSize) * kSize, 0) {}

GlyphAtlas::~GlyphAtlas() {
  for (Face* f : faces_) {
    if (f && f->face) FT_Done_Face(f->face);
    delete f;
  }
  // Comes after the faces, because closing the library also destroys any face still open in it.
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool GlyphAtlas::Load(const std::string& regularPath, const std::string& boldPath, std::string& error) {
  if (!library_) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      error = "parkline: cannot start FreeType";
      return false;
    }
    library_ = lib;
  }
  const std::string* paths[2] = {&regularPath, &boldPath};
  for (int s = 0; s < 2; ++s) {
    auto* f = new Face;
    // Stored before opening, so the destructor frees it even when the font cannot be read.
    faces_[s] = f;
    if (FT_New_Face(static_cast<FT_Library>(library_), paths[s]->c_str(), 0, &f->face) != 0) {
      f->face = nullptr;
      error = "parkline: cannot read the font " + *paths[s];
      return false;
    }
  }
  return true;
}

// The pixel size is state of the FreeType face, so glyph loading, kerning and line metrics go
// through here first.
GlyphAtlas::Face& GlyphAtlas::FaceFor(FontStyle style, int px) {
  Face& f = *faces_[style == FontStyle::Bold ? 1 : 0];
  if (f.currentPx != px) {
    FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(px));
    f.currentPx = px;
  }
  return f;
}

void GlyphAtlas::Reset() {
  glyphs_.clear();
  std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = false;
  // Marks all rows as changed so that the cleared pixels are uploaded too.
  dirtyTop_ = 0;
  dirtyBottom_ = kSize;
}

void GlyphAtlas::BeginFrame() {
  if (full_) Reset();
}

// Packs glyphs left to right on shelves as high as their tallest glyph, with one spare pixel right
// and below. At shelfX_ 1015 a glyph 10 wide needs 1026 > 1024, so it opens a new shelf.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  constexpr int pad = 1;
  if (w + pad > kSize || h + pad > kSize) return false;
  if (shelfX_ + w + pad > kSize) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + pad > kSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + pad;
  shelfHeight_ = std::max(shelfHeight_, h + pad);
  return true;
}

static int WholePixels(float size) { return std::max(1, int(std::lround(size))); }

const GlyphInfo* GlyphAtlas::Glyph(FontStyle style, float pixelSize, char32_t cp) {
  int px = WholePixels(pixelSize);
  // Style, size and code point occupy separate bits: bold 'A' at 16 pixels is 0x0100001000000041.
  uint64_t key = (uint64_t(style == FontStyle::Bold) << 56) | (uint64_t(px) << 32) | uint64_t(cp);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  // Tested after the lookup, so glyphs already stored are still returned while the atlas is full.
  if (full_ || !faces_[0]) return nullptr;

  Face& f = FaceFor(style, px);
  FT_UInt index = FT_Get_Char_Index(f.face, FT_ULong(cp));
  // The test against '?' ends the recursion when the face lacks that too; glyph 0 is then drawn.
  if (index == 0 && cp != U'?') return Glyph(style, pixelSize, U'?');
  if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
  FT_GlyphSlot slot = f.face->glyph;
  const FT_Bitmap& bm = slot->bitmap;

  GlyphInfo g;
  g.width = int(bm.width);
  g.height = int(bm.rows);
  g.bearingX = float(slot->bitmap_left);
  g.bearingY = float(slot->bitmap_top);
  // FreeType gives 26.6 fixed point: 704 / 64 = 11 pixels.
  g.advance = float(slot->advance.x) / 64.0f;
  g.glyphIndex = index;
  // A space has no bitmap but is still stored for its advance.
  if (g.width > 0 && g.height > 0) {
    if (!Place(g.width, g.height, g.x, g.y)) {
      full_ = true;
      return nullptr;
    }
    for (int row = 0; row < g.height; ++row) {
      // Rows are pitch bytes apart, which can be more than the width.
      const uint8_t* src = bm.buffer + row * bm.pitch;
      std::copy(src, src + g.width, pixels_.begin() + size_t(g.y + row) * kSize + g.x);
    }
    dirtyTop_ = std::min(dirtyTop_, g.y);
    dirtyBottom_ = std::max(dirtyBottom_, g.y + g.height);
  }
  return &glyphs_.emplace(key, g).first->second;
}

float GlyphAtlas::Kerning(FontStyle style, float pixelSize, const GlyphInfo& left, const GlyphInfo& right) {
  Face& f = FaceFor(style, WholePixels(pixelSize));
  if (!FT_HAS_KERNING(f.face)) return 0.0f;
  FT_Vector k{};
  FT_Get_Kerning(f.face, left.glyphIndex, right.glyphIndex, FT_KERNING_DEFAULT, &k);
  return float(k.x) / 64.0f;
}

LineMetrics GlyphAtlas::Line(FontStyle style, float pixelSize) {
  if (!faces_[0]) return {};
  Face& f = FaceFor(style, WholePixels(pixelSize));
  const FT_Size_Metrics& m = f.face->size->metrics;
  LineMetrics out;
  out.ascent = float(m.ascender) / 64.0f;
  // FreeType's descender is negative below the baseline, hence the sign change.
  out.descent = -float(m.descender) / 64.0f;
  out.lineHeight = float(m.height) / 64.0f;
  return out;
}

// Empty text counts as one line, and "a\n" as two.
TextMetrics GlyphAtlas::Measure(FontStyle style, float pixelSize, std::string_view text) {
  LineMetrics line = Line(style, pixelSize);
  TextMetrics out;
  out.ascent = line.ascent;
  float pen = 0.0f;
  const GlyphInfo* previous = nullptr;
  out.lines = 1;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = NextCodepoint(text, i);
    if (cp == U'\n') {
      out.width = std::max(out.width, pen);
      pen = 0.0f;
      previous = nullptr;
      ++out.lines;
      continue;
    }
    const GlyphInfo* g = Glyph(style, pixelSize, cp);
    // A skipped glyph adds no width and leaves `previous` alone, so kerning pairs the glyphs on
    // either side of it.
    if (!g) continue;
    if (previous) pen += Kerning(style, pixelSize, *previous, *g);
    pen += g->advance;
    previous = g;
  }
  out.width = std::max(out.width, pen);
  out.height = line.lineHeight * float(out.lines);
  return out;
}

}  // namespace frontend
