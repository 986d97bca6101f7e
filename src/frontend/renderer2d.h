// renderer2d.h — flat drawing on top of the 3D view: rectangles (square or rounded corners), circles,
// textured quads and text, in drawable pixels with the origin at the top left and y down.
//
// Who calls it: the frame loop (the debug overlay) and, next, the interface drawer that walks the UI
// tree. Between Begin and End every call appends to one vertex batch; the batch is drawn when the texture
// changes, when it is full and at End, in call order (later calls draw on top). Colours are straight
// (not premultiplied) RGBA in [0, 1].
#pragma once

#include <string_view>
#include <vector>

#include "frontend/font.h"
#include "frontend/gl.h"
#include "platform/scene.h"

namespace frontend {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels; top-left corner and size
};

enum class Align { Start, Center, End };

using TextureId = int;  // 0 = none

class Renderer2D {
 public:
  Renderer2D() = default;
  ~Renderer2D();
  Renderer2D(const Renderer2D&) = delete;
  Renderer2D& operator=(const Renderer2D&) = delete;

  // Needs a current OpenGL context. Loads DejaVu Sans and DejaVu Sans Bold from `fontDir`. Returns false
  // with one line in `error` when a font is missing; throws std::runtime_error when a shader fails.
  bool Init(const std::string& fontDir, std::string& error);

  // An RGBA8 image (rows top first) as a texture for DrawImage.
  TextureId CreateTexture(const uint8_t* rgba, int width, int height, bool smooth = true);

  void Begin(int drawableWidth, int drawableHeight);
  void FillRect(Rect r, platform::Color color) { FillRoundedRect(r, 0.0f, color); }
  void FillRoundedRect(Rect r, float cornerRadius, platform::Color color);  // radius clamped to half the size
  void FillCircle(platform::Vec2 centre, float radius, platform::Color color);
  void DrawImage(TextureId texture, Rect r, platform::Color tint = {1, 1, 1, 1}, Rect uv = {0, 0, 1, 1});
  // Text with its line box's top-left corner at `topLeft`; '\n' starts a new line.
  void DrawText(FontStyle style, float pixelSize, std::string_view utf8, platform::Vec2 topLeft,
                platform::Color color);
  // Text placed inside a box: each line aligned horizontally, the block aligned vertically.
  void DrawTextIn(FontStyle style, float pixelSize, std::string_view utf8, Rect box, Align horizontal,
                  Align vertical, platform::Color color);
  TextMetrics MeasureText(FontStyle style, float pixelSize, std::string_view utf8) {
    return atlas_.Measure(style, pixelSize, utf8);
  }
  void End();

  GlyphAtlas& atlas() { return atlas_; }
  int lastDrawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t rgba[4];
    float localX, localY;              // pixels from the rectangle's centre
    float halfW, halfH, radius, mode;  // mode: 0 shape, 1 texture, 2 glyph
  };
  static constexpr int kMaxQuads = 8192;  // per batch; 16-bit indices

  void Quad(Rect r, Rect uv, platform::Color color, float radius, float mode, TextureId texture);
  void Flush();
  void UploadAtlas();
  float LineWidth(FontStyle style, float pixelSize, std::string_view line);
  void DrawLine(FontStyle style, float pixelSize, std::string_view line, float x, float baseline,
                platform::Color color);

  GlyphAtlas atlas_;
  std::vector<Vertex> vertices_;
  std::vector<GLuint> textures_;  // TextureId - 1 -> texture name
  GLuint program_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, atlasTexture_ = 0;
  GLint uScreen_ = -1, uTexture_ = -1;
  GLuint batchTexture_ = 0;
  size_t bufferCapacity_ = 0;
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0;
};

}  // namespace frontend
