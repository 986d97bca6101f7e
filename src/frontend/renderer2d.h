// renderer2d.h — flat drawing on top of the 3D view: rectangles (square or rounded corners), ellipses and
// rings, fill masks (horizontal, vertical, radial), a dimming layer with a soft hole, a shine band,
// textured quads and text, in drawable pixels with the origin at the top left and y down.
//
// Who calls it: the frame loop (the debug overlay) and the interface drawer (frontend/interface.h).
// Between Begin and End every call appends to one vertex batch; the batch is drawn when the texture or the
// depth test changes, when it is full and at End, in call order (later calls draw on top). Colours are
// straight (not premultiplied) RGBA in [0, 1].
//
// A transform maps the coordinates given to every call ("local" units, y down) to clip space, so the same
// calls draw a flat panel standing in the 3D world (a price plate on the ground) in perspective; edges stay
// one pixel soft whatever the scale.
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

// How a shape is cut and masked.
struct ShapeStyle {
  enum class Kind { RoundedRect, Ellipse };
  enum class Fill { None, Horizontal, Vertical, Radial };
  Kind kind = Kind::RoundedRect;
  float cornerRadius = 0.0f;  ///< RoundedRect: local units, clamped to half the smaller side
  float ringInner = 0.0f;     ///< Ellipse: inner edge as a share of the radius; 0 = a full disc [0, 1)
  Fill fill = Fill::None;
  float fillAmount = 1.0f;  ///< share shown [0, 1]
  int fillOrigin = 0;       ///< Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom,
                            ///< 1 right, 2 top, 3 left
  bool clockwise = true;    ///< Radial only
};

// Local coordinates (x, y, 1) to clip space; the columns are the images of x, y and the origin.
using LocalToClip = glm::mat3x4;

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
  void FillShape(Rect r, const ShapeStyle& style, platform::Color color);
  // Covers `r` with `color` except an elliptical hole (centre and radii in local units); `smoothness` 0 is a
  // hard edge, 1 fades the dimming across the whole radius.
  void FillWithHole(Rect r, platform::Vec2 holeCentre, platform::Vec2 holeRadius, float smoothness,
                    platform::Color color);
  // A bright diagonal band across `r` (clipped to its rounded corners): `location` 0..1 from left to right,
  // `width` the share of the rectangle it covers.
  void Shine(Rect r, float cornerRadius, float location, float width, platform::Color color);
  // Multiplies every pixel already drawn by `factor` (rgb): a full-screen colour filter.
  void MultiplyScreen(platform::Color factor);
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

  // Every later call is drawn through `localToClip` (with the scene's depth test when `depthTest`, so a
  // panel in the world hides behind what stands in front of it) until ResetTransform. Text is not snapped
  // to whole pixels while a transform is set.
  void SetTransform(const LocalToClip& localToClip, bool depthTest);
  void ResetTransform();
  bool transformed() const { return transformed_; }
  const LocalToClip& transform() const { return toClip_; }
  bool depthTested() const { return depthTest_; }
  // The plain mapping of drawable pixels (top-left origin, y down) to clip space.
  LocalToClip PixelToClip() const;

  GlyphAtlas& atlas() { return atlas_; }
  int lastDrawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    float cx, cy, cz, cw;  // clip space
    float u, v;
    uint8_t rgba[4];
    float localX, localY;              // local units from the rectangle's centre
    float halfW, halfH, radius, mode;  // mode: see the fragment shader
    float p0, p1, p2, p3;              // the mode's parameters
  };
  static constexpr int kMaxQuads = 8192;  // per batch; 16-bit indices

  void Quad(Rect r, Rect uv, platform::Color color, float radius, float mode, TextureId texture,
            const float (&params)[4]);
  void Flush();
  void UploadAtlas();
  float LineWidth(FontStyle style, float pixelSize, std::string_view line);
  void DrawLine(FontStyle style, float pixelSize, std::string_view line, float x, float baseline,
                platform::Color color);

  GlyphAtlas atlas_;
  std::vector<Vertex> vertices_;
  std::vector<GLuint> textures_;  // TextureId - 1 -> texture name
  GLuint program_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, atlasTexture_ = 0;
  GLint uTexture_ = -1;
  GLuint batchTexture_ = 0;
  bool multiply_ = false;  // the batch multiplies what is below instead of blending over it
  size_t bufferCapacity_ = 0;
  int width_ = 1, height_ = 1;
  LocalToClip toClip_{1.0f};
  bool transformed_ = false;
  bool depthTest_ = false;  // of the pending vertices
  int drawCalls_ = 0;
};

}  // namespace frontend
