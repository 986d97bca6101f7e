// font.h — text in a real font: FreeType rasterises glyphs on first use into one greyscale atlas.
//
// Who calls it: Renderer2D (which uploads the atlas and draws the glyph quads) and any layout code that
// needs a text's size before drawing it (labels, buttons, alignment). No OpenGL here.
//
// Sizes are pixels of the drawable; a glyph is rasterised once per (style, whole pixel size, code point).
// When the atlas fills up, glyphs that do not fit are skipped for the rest of the frame and the atlas
// starts over at the next BeginFrame (every glyph is rasterised again as it is drawn).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace frontend {

enum class FontStyle { Regular, Bold };

// The folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf: the program's shipped "fonts" folder
// (platform/data_dir.h: beside the program, or share/parkline/fonts of an install), else the system's
// DejaVu folder (Debian's fonts-dejavu-core).
std::string FindFontDir();

struct GlyphInfo {
  int x = 0, y = 0, width = 0, height = 0;  // atlas pixels
  float bearingX = 0.0f;                    // pen to the bitmap's left edge, pixels
  float bearingY = 0.0f;                    // baseline up to the bitmap's top edge, pixels
  float advance = 0.0f;                     // pen advance, pixels
  unsigned glyphIndex = 0;                  // FreeType glyph index (for kerning)
};

struct LineMetrics {
  float ascent = 0.0f;      // baseline to the top of the line box, pixels
  float descent = 0.0f;     // baseline to the bottom of the line box, pixels (positive)
  float lineHeight = 0.0f;  // distance between two baselines, pixels
};

struct TextMetrics {
  float width = 0.0f;   // widest line, pixels
  float height = 0.0f;  // lines x line height, pixels
  float ascent = 0.0f;  // first line's baseline from the top, pixels
  int lines = 0;
};

// Decodes one UTF-8 code point at text[i] and advances i; a malformed byte gives U+FFFD.
char32_t NextCodepoint(std::string_view text, size_t& i);

class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;  // the atlas is kSize x kSize, one byte per pixel

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Opens both faces. Returns false with one line in `error` when a file cannot be read as a font.
  bool Load(const std::string& regularPath, const std::string& boldPath, std::string& error);

  // Starts over if the atlas filled up during the last frame.
  void BeginFrame();

  // The glyph for a code point at a pixel size (rounded to whole pixels, at least 1); null when the
  // atlas is full this frame. Falls back to '?' for a code point the face lacks.
  const GlyphInfo* Glyph(FontStyle style, float pixelSize, char32_t codepoint);
  float Kerning(FontStyle style, float pixelSize, const GlyphInfo& left, const GlyphInfo& right);
  LineMetrics Line(FontStyle style, float pixelSize);
  TextMetrics Measure(FontStyle style, float pixelSize, std::string_view utf8);

  const uint8_t* pixels() const { return pixels_.data(); }
  // Rows [dirtyTop, dirtyBottom) changed since the last MarkUploaded (empty when top >= bottom).
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  void MarkUploaded() { dirtyTop_ = kSize, dirtyBottom_ = 0; }

 private:
  struct Face;
  Face& FaceFor(FontStyle style, int px);
  bool Place(int w, int h, int& x, int& y);
  void Reset();

  Face* faces_[2] = {nullptr, nullptr};
  void* library_ = nullptr;
  std::vector<uint8_t> pixels_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
  int dirtyTop_ = kSize, dirtyBottom_ = 0;
};

}  // namespace frontend
