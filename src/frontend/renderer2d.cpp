/*
 * Draws flat shapes, images and text by gathering them as quads and sending them to GL in batches
 * through one shader, which picks the look of each quad from a mode number. The drawing calls
 * check and pack their parameters, then Quad turns corners into clip space and appends four
 * vertices. Flush draws what has gathered, in call order, when the texture, the depth test or the
 * blending has to change, when the batch is full, and at End. Init must succeed first, with a GL
 * context current. After that each frame runs Begin, the drawing calls, then End.
 */
#include "frontend/renderer2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace frontend {

using namespace gl;
using platform::Color;
using platform::Vec2;

namespace {

// Positions arrive already in clip space, because Quad applies the matrix on the CPU. Quads with
// different transforms can therefore share one draw call. The position keeps its own w, so GL
// interpolates the other values with correct perspective on panels placed in the world.
const char* kVertex = R"(
in vec4 aPos;
in vec2 aUv;
in vec4 aColor;
in vec2 aLocal;
in vec4 aShape;
in vec4 aParam;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vParam;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vParam = aParam;
  gl_Position = aPos;
}
)";

// Modes (vShape.w): 0 rounded rectangle, 1 texture, 2 glyph, 3 ellipse or ring, 4 dimming with a hole,
// 5 shine band. Shapes 0 and 3 take a fill mask in vParam: (method, amount, origin code, ring inner); the
// origin code is (origin + 1), negative for counter-clockwise. Local y runs down the rectangle.
const char* kFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vParam;
uniform sampler2D uTexture;
out vec4 fragColor;

// Coverage of a signed distance (negative inside) with a one-pixel soft edge at any scale.
float Coverage(float d) {
  float aa = max(fwidth(d), 1e-5);
  return clamp(0.5 - d / aa, 0.0, 1.0);
}

float RoundedRect(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float FillMask(vec2 n) {  // n: -1..1 across the rectangle, y up
  float method = vParam.x, amount = vParam.y;
  if (method < 0.5 || amount >= 1.0) return 1.0;
  int origin = int(abs(vParam.z) + 0.5) - 1;
  float t;
  if (method < 1.5) {
    t = n.x * 0.5 + 0.5;
    if (origin == 1) t = 1.0 - t;
  } else if (method < 2.5) {
    t = n.y * 0.5 + 0.5;
    if (origin == 1) t = 1.0 - t;
  } else {
    const float TAU = 6.28318530718;
    float start = origin == 0 ? -0.25 : origin == 1 ? 0.0 : origin == 2 ? 0.25 : 0.5;  // turns
    float a = atan(n.y, n.x) / TAU;
    t = vParam.z > 0.0 ? start - a : a - start;
    t = fract(t);
  }
  return t <= amount ? 1.0 : 0.0;
}

void main() {
  vec4 c = vColor;
  float mode = vShape.w;
  vec2 h = max(vShape.xy, vec2(1e-5));
  if (mode > 1.5 && mode < 2.5) {
    c.w *= texture(uTexture, vUv).r;
  } else if (mode > 0.5 && mode < 1.5) {
    c *= texture(uTexture, vUv);
  } else if (mode > 3.5 && mode < 4.5) {
    vec2 r = max(vParam.zw, vec2(1e-5));
    if (vParam.z > 0.0 && vParam.w > 0.0) {
      float q = length((vLocal - vParam.xy) / r);
      float s = vShape.z;
      float a = s > 0.001 ? smoothstep(1.0 - s, 1.0, q) : clamp((q - 1.0) / max(fwidth(q), 1e-5) + 0.5, 0.0, 1.0);
      c.w *= a;
    }
  } else {
    float d;
    if (mode > 2.5 && mode < 3.5) {
      float l = length(vLocal / h);
      float m = min(h.x, h.y);
      d = (l - 1.0) * m;
      if (vParam.w > 0.0) d = max(d, (vParam.w - l) * m);
    } else {
      d = RoundedRect(vLocal, h, min(vShape.z, min(h.x, h.y)));
    }
    c.w *= Coverage(d);
    vec2 n = vec2(vLocal.x / h.x, -vLocal.y / h.y);
    if (mode > 4.5) {
      // The band leans forward: its top runs ahead of its bottom.
      float x = n.x * 0.5 + 0.5 + n.y * 0.15;
      float along = abs(x - (vParam.x * 1.6 - 0.3)) / max(vParam.y * 0.5, 1e-3);
      c.w *= 1.0 - smoothstep(0.0, 1.0, along);
    } else {
      c.w *= FillMask(n);
    }
  }
  if (c.w <= 0.0) discard;
  fragColor = c;
}
)";

// Clamps before scaling, so a colour outside 0..1 saturates instead of wrapping round in the byte:
// 1.2 gives 255, and 0.5 gives 127.5, rounded to 128.
uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Renderer2D::~Renderer2D() {
  // The GL functions are pointers, and a null one means they were never loaded, so there is
  // nothing to free. If they are loaded but Init did not finish, names that are still zero are
  // ignored by GL's delete calls.
  if (!glDeleteBuffers) return;
  GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &atlasTexture_);
  if (!textures_.empty()) glDeleteTextures(GLsizei(textures_.size()), textures_.data());
  glDeleteProgram(program_);
}

bool Renderer2D::Init(const std::string& fontDir, std::string& error) {
  // Fonts come first, so a failed load returns before any GL object is made.
  if (!atlas_.Load(fontDir + "/DejaVuSans.ttf", fontDir + "/DejaVuSans-Bold.ttf", error)) return false;
  // The attribute names stand in the order of the locations 0 to 5 set up below. Changing one list
  // means changing the other, and the Vertex fields with them.
  program_ = BuildProgram(kVertex, kFragment, {"aPos", "aUv", "aColor", "aLocal", "aShape", "aParam"});
  uTexture_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  vertexBuffer_ = buffers[0];
  indexBuffer_ = buffers[1];
  // The index pattern is the same for each quad, so it is built once and never sent again. Quad 1
  // gets 4, 5, 6, 4, 6, 7. Indices are 16 bits wide, so kMaxQuads must not exceed 16384 (65536
  // vertices).
  std::vector<uint16_t> indices;
  indices.reserve(kMaxQuads * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    uint16_t b = uint16_t(q * 4);
    indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
  }
  // The vertex array object remembers this binding, so it has to happen while vao_ is bound. Flush
  // then gets the indices by binding vao_ alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, cx));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, u));
  glEnableVertexAttribArray(2);
  // Normalised, so the shader sees bytes 0..255 as 0..1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(Vertex, rgba));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, localX));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, halfW));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, p0));
  glBindVertexArray(0);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // Rows are tightly packed. GL assumes by default that rows start on multiples of 4 bytes, which
  // one-byte pixels need not satisfy.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas_.pixels());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlas_.MarkUploaded();
  vertices_.reserve(1024);
  return true;
}

// Expects width x height x 4 bytes, tightly packed. The returned id is the texture's position in
// textures_ plus one, so the first is 1 and 0 can mean "no texture". Entries must not be removed
// or reordered, or ids already handed out would name other textures.
TextureId Renderer2D::CreateTexture(const uint8_t* rgba, int width, int height, bool smooth) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  // There is only one mip level, and GL's default minifying filter needs the full chain, so the
  // filter must be set for the texture to be usable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  textures_.push_back(t);
  return TextureId(textures_.size());
}

void Renderer2D::Begin(int w, int h) {
  // At least one pixel each way, since PixelToClip divides by both. The size has to be set before
  // toClip_ is computed from it.
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  drawCalls_ = 0;
  vertices_.clear();
  batchTexture_ = 0;
  toClip_ = PixelToClip();
  transformed_ = false;
  depthTest_ = false;
  atlas_.BeginFrame();
}

// Three columns, for x, y and a constant 1, with y turned over because pixels run down and clip
// space runs up. On an 800 x 600 screen (0, 0) goes to (-1, 1) and (800, 600) to (-1 + 2, 1 - 2) =
// (1, -1).
LocalToClip Renderer2D::PixelToClip() const {
  LocalToClip m(0.0f);
  m[0] = glm::vec4(2.0f / float(width_), 0.0f, 0.0f, 0.0f);
  m[1] = glm::vec4(0.0f, -2.0f / float(height_), 0.0f, 0.0f);
  m[2] = glm::vec4(-1.0f, 1.0f, 0.0f, 1.0f);
  return m;
}

void Renderer2D::SetTransform(const LocalToClip& localToClip, bool depthTest) {
  // Only the depth test is GL state that a whole batch shares. A new matrix needs no flush, as
  // waiting vertices were already transformed with the old one.
  if (depthTest != depthTest_) Flush();
  depthTest_ = depthTest;
  toClip_ = localToClip;
  transformed_ = true;
}

void Renderer2D::ResetTransform() {
  if (depthTest_) Flush();
  depthTest_ = false;
  toClip_ = PixelToClip();
  transformed_ = false;
}

// `params` holds whatever the mode's branch in the fragment shader reads from vParam. `radius`
// travels in vShape.z and serves as the softness for mode 4.
void Renderer2D::Quad(Rect r, Rect uv, Color c, float radius, float mode, TextureId texture,
                      const float (&params)[4]) {
  GLuint t = mode == 2.0f ? atlasTexture_ : texture > 0 ? textures_[size_t(texture - 1)] : 0;
  // A quad without a texture fits any batch, since its mode never samples one. A panel, its label
  // and another panel go out in one draw call, while an image between two labels splits them into
  // three.
  if (t != 0 && batchTexture_ != 0 && t != batchTexture_) Flush();
  if (vertices_.size() >= size_t(kMaxQuads) * 4) Flush();
  // Set after both possible flushes, because Flush resets it to 0.
  if (t != 0) batchTexture_ = t;

  float hw = r.w * 0.5f, hh = r.h * 0.5f;
  // Room for the soft edge outside a shape: one pixel, in local units.
  float grow = 0.0f;
  // Images and glyphs keep their exact size, so their texture coordinates stay inside `uv`. For
  // the rest, px is the number of screen pixels one local unit covers at the rectangle's centre,
  // taking the larger of the two axes. The clip range is 2 wide, hence the 0.5: with the pixel
  // transform at width 800, 2 / 800 x 800 x 0.5 = 1, so grow is 1.
  if (mode != 1.0f && mode != 2.0f) {
    glm::vec4 o = toClip_ * glm::vec3(r.x + hw, r.y + hh, 1.0f);
    glm::vec4 dx = toClip_ * glm::vec3(1.0f, 0.0f, 0.0f), dy = toClip_ * glm::vec3(0.0f, 1.0f, 0.0f);
    float w = std::max(std::abs(o.w), 1e-6f);
    float px = std::max(std::hypot(dx.x * float(width_), dx.y * float(height_)),
                        std::hypot(dy.x * float(width_), dy.y * float(height_))) *
               0.5f / w;
    grow = px > 1e-6f ? 1.0f / px : 0.0f;
  }
  float x0 = r.x - grow, y0 = r.y - grow, x1 = r.x + r.w + grow, y1 = r.y + r.h + grow;
  float cx = r.x + hw, cy = r.y + hh;
  float du = uv.w / std::max(r.w, 1e-6f), dv = uv.h / std::max(r.h, 1e-6f);
  uint8_t rgba[4] = {Byte(c.x), Byte(c.y), Byte(c.z), Byte(c.w)};
  // hw and hh stay those of the shape itself, not the grown quad, so the shader measures distances
  // from the true edge and fades within the margin. Local coordinates run from the centre, y down.
  auto add = [&](float x, float y) {
    glm::vec4 p = toClip_ * glm::vec3(x, y, 1.0f);
    Vertex v{p.x,
             p.y,
             p.z,
             p.w,
             uv.x + (x - r.x) * du,
             uv.y + (y - r.y) * dv,
             {rgba[0], rgba[1], rgba[2], rgba[3]},
             x - cx,
             y - cy,
             hw,
             hh,
             radius,
             mode,
             params[0],
             params[1],
             params[2],
             params[3]};
    vertices_.push_back(v);
  };
  // Clockwise from the top left in local units, the order the index pattern expects: the triangles
  // share the diagonal from the first corner to the third.
  add(x0, y0);
  add(x1, y0);
  add(x1, y1);
  add(x0, y1);
}

void Renderer2D::FillRoundedRect(Rect r, float radius, Color color) {
  if (r.w <= 0 || r.h <= 0 || color.w <= 0.0f) return;
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.w, r.h));
  Quad(r, {0, 0, 0, 0}, color, radius, 0.0f, 0, {0, 0, 0, 0});
}

void Renderer2D::FillShape(Rect r, const ShapeStyle& s, Color color) {
  if (r.w <= 0 || r.h <= 0 || color.w <= 0.0f) return;
  // The shader keeps fragments whose position equals the amount, so a zero amount could still
  // leave a sliver along the starting edge.
  if (s.fill != ShapeStyle::Fill::None && s.fillAmount <= 0.0f) return;
  // Adding one before applying the sign lets origin 0 carry a direction too: origin 2 becomes 3
  // clockwise and -3 counter-clockwise.
  float origin = float(std::clamp(s.fillOrigin, 0, 3) + 1) * (s.clockwise ? 1.0f : -1.0f);
  float amount = s.fill == ShapeStyle::Fill::None ? 1.0f : std::clamp(s.fillAmount, 0.0f, 1.0f);
  // The enum's number goes straight to the shader, which takes 0 as uncut, 1 as horizontal, 2 as
  // vertical and anything above as radial. The order of ShapeStyle::Fill must match.
  float params[4] = {float(int(s.fill)), amount, origin, 0.0f};
  if (s.kind == ShapeStyle::Kind::Ellipse) {
    params[3] = std::clamp(s.ringInner, 0.0f, 0.999f);
    Quad(r, {0, 0, 0, 0}, color, 0.0f, 3.0f, 0, params);
  } else {
    float radius = std::clamp(s.cornerRadius, 0.0f, 0.5f * std::min(r.w, r.h));
    Quad(r, {0, 0, 0, 0}, color, radius, 0.0f, 0, params);
  }
}

void Renderer2D::FillWithHole(Rect r, Vec2 holeCentre, Vec2 holeRadius, float smoothness, Color color) {
  if (r.w <= 0 || r.h <= 0 || color.w <= 0.0f) return;
  float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  float params[4] = {holeCentre.x - cx, holeCentre.y - cy, std::max(holeRadius.x, 0.0f),
                     std::max(holeRadius.y, 0.0f)};
  Quad(r, {0, 0, 0, 0}, color, std::clamp(smoothness, 0.0f, 1.0f), 4.0f, 0, params);
}

// `location` 0..1 moves the band's centre from -0.3 to 1.3 of the widget's width, with 0.5 in the
// middle. The slant shifts the band by up to 0.15, so a `width` up to 0.3 is out of sight at both
// ends of the run.
void Renderer2D::Shine(Rect r, float cornerRadius, float location, float width, Color color) {
  if (r.w <= 0 || r.h <= 0 || color.w <= 0.0f || width <= 0.0f) return;
  float radius = std::clamp(cornerRadius, 0.0f, 0.5f * std::min(r.w, r.h));
  float params[4] = {location, width, 0.0f, 0.0f};
  Quad(r, {0, 0, 0, 0}, color, radius, 5.0f, 0, params);
}

void Renderer2D::FillCircle(Vec2 c, float radius, Color color) {
  FillRoundedRect({c.x - radius, c.y - radius, 2 * radius, 2 * radius}, radius, color);
}

void Renderer2D::DrawImage(TextureId texture, Rect r, Color tint, Rect uv) {
  // Zero and unknown ids draw nothing, which also keeps Quad's lookup of id - 1 within textures_.
  if (texture <= 0 || size_t(texture) > textures_.size() || r.w <= 0 || r.h <= 0) return;
  Quad(r, uv, tint, 0.0f, 1.0f, texture, {0, 0, 0, 0});
}

float Renderer2D::LineWidth(FontStyle style, float px, std::string_view line) {
  return atlas_.Measure(style, px, line).width;
}

void Renderer2D::DrawLine(FontStyle style, float px, std::string_view line, float x, float baseline,
                          Color color) {
  // Glyph quads start on whole pixels so the atlas is sampled texel for texel.
  auto snap = [this](float v) { return transformed_ ? v : std::round(v); };
  // The pen is rounded once here and then keeps its fractions. Each glyph is rounded separately
  // below, so the errors do not add up along the line. Under SetTransform nothing is rounded, as
  // local units are not pixels there.
  float pen = snap(x);
  baseline = snap(baseline);
  const GlyphInfo* previous = nullptr;
  const float texel = 1.0f / float(GlyphAtlas::kSize);
  for (size_t i = 0; i < line.size();) {
    char32_t cp = NextCodepoint(line, i);
    const GlyphInfo* g = atlas_.Glyph(style, px, cp);
    // A code point without a glyph takes no room and leaves `previous` alone, so its neighbours
    // are kerned against each other.
    if (!g) continue;
    if (previous) pen += atlas_.Kerning(style, px, *previous, *g);
    // A glyph without a bitmap, such as a space, adds no quad but still advances the pen.
    if (g->width > 0) {
      Rect r{snap(pen + g->bearingX), baseline - g->bearingY, float(g->width), float(g->height)};
      Rect uv{float(g->x) * texel, float(g->y) * texel, float(g->width) * texel, float(g->height) * texel};
      Quad(r, uv, color, 0.0f, 2.0f, 0, {0, 0, 0, 0});
    }
    pen += g->advance;
    previous = g;
  }
}

void Renderer2D::DrawText(FontStyle style, float px, std::string_view text, Vec2 topLeft, Color color) {
  DrawTextIn(style, px, text, {topLeft.x, topLeft.y, 0, 0}, Align::Start, Align::Start, color);
}

void Renderer2D::DrawTextIn(FontStyle style, float px, std::string_view text, Rect box, Align horizontal,
                            Align vertical, Color color) {
  if (color.w <= 0.0f || text.empty()) return;
  TextMetrics total = atlas_.Measure(style, px, text);
  LineMetrics line = atlas_.Line(style, px);
  float top = box.y;
  if (vertical == Align::Center) top = box.y + (box.h - total.height) * 0.5f;
  if (vertical == Align::End) top = box.y + box.h - total.height;
  float baseline = top + line.ascent;
  size_t start = 0;
  // `<=` lets a text ending in '\n' have its last, empty line. The loop still ends, because the
  // final line sets start to size + 1.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view one = text.substr(start, end - start);
    float x = box.x;
    if (horizontal != Align::Start) {
      float w = LineWidth(style, px, one);
      x = horizontal == Align::Center ? box.x + (box.w - w) * 0.5f : box.x + box.w - w;
    }
    DrawLine(style, px, one, x, baseline, color);
    baseline += line.lineHeight;
    start = end + 1;
  }
}

// Sends only the changed rows, at full width: dirtyTop is included and dirtyBottom is not, so 10
// and 14 send four rows. Running it from Flush groups the glyphs added since the last draw into
// one upload, ahead of the quads that sample them.
void Renderer2D::UploadAtlas() {
  if (atlas_.dirtyTop() >= atlas_.dirtyBottom()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int top = atlas_.dirtyTop(), rows = atlas_.dirtyBottom() - top;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, GlyphAtlas::kSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                  atlas_.pixels() + size_t(top) * GlyphAtlas::kSize);
  atlas_.MarkUploaded();
}

void Renderer2D::Flush() {
  if (vertices_.empty()) return;
  UploadAtlas();
  // All the state the draw depends on is set here, since other drawing may have changed it. It is
  // not restored: after a flush depth writes and culling stay off and blending stays on. Code that
  // clears or writes depth next must call glDepthMask(GL_TRUE) first, as the mask affects glClear
  // too.
  if (depthTest_) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // When multiplying, the screen's colour is scaled by the quad's colour and its alpha is kept.
  // Otherwise it is ordinary blending with straight alpha, where the screen's own alpha builds up:
  // 0.5 over 0.5 gives 0.5 + 0.5 x 0.5 = 0.75.
  if (multiply_)
    glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width_, height_);
  glUseProgram(program_);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : atlasTexture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  size_t bytes = vertices_.size() * sizeof(Vertex);
  // Grows at least twofold, so a slowly rising load does not resize each time. The glBufferData
  // call with no data gives the buffer fresh storage, so the driver need not wait for an earlier
  // draw still reading the old contents.
  if (bytes > bufferCapacity_) bufferCapacity_ = std::max(bytes, bufferCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bufferCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
  glDrawElements(GL_TRIANGLES, GLsizei(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  vertices_.clear();
  batchTexture_ = 0;
  glBindVertexArray(0);
}

// The first Flush draws waiting quads with normal blending, and the second draws the rectangle
// while multiply_ is still set. The rectangle is in pixels, so the pixel transform must be current
// for it to cover the screen. Colours are clamped to 0..1 on the way, so a factor can darken but
// not brighten.
void Renderer2D::MultiplyScreen(platform::Color factor) {
  Flush();
  multiply_ = true;
  FillRect({0.0f, 0.0f, float(width_), float(height_)}, {factor.x, factor.y, factor.z, 1.0f});
  Flush();
  multiply_ = false;
}

// Without this last flush the quads still waiting would be lost, because the next Begin clears
// them.
void Renderer2D::End() { Flush(); }

}  // namespace frontend
