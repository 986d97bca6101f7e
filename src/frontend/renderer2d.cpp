#include "frontend/renderer2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace frontend {

using namespace gl;
using platform::Color;
using platform::Vec2;

namespace {

const char* kVertex = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
in vec2 aLocal;
in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (vShape.w > 1.5) {
    c.w *= texture(uTexture, vUv).r;
  } else if (vShape.w > 0.5) {
    c *= texture(uTexture, vUv);
  } else {
    // Signed distance to a rounded rectangle; one pixel of soft edge.
    vec2 q = abs(vLocal) - vShape.xy + vec2(vShape.z);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    c.w *= clamp(0.5 - d, 0.0, 1.0);
  }
  if (c.w <= 0.0) discard;
  fragColor = c;
}
)";

uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Renderer2D::~Renderer2D() {
  if (!glDeleteBuffers) return;
  GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &atlasTexture_);
  if (!textures_.empty()) glDeleteTextures(GLsizei(textures_.size()), textures_.data());
  glDeleteProgram(program_);
}

bool Renderer2D::Init(const std::string& fontDir, std::string& error) {
  if (!atlas_.Load(fontDir + "/DejaVuSans.ttf", fontDir + "/DejaVuSans-Bold.ttf", error)) return false;
  program_ = BuildProgram(kVertex, kFragment, {"aPos", "aUv", "aColor", "aLocal", "aShape"});
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTexture_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  vertexBuffer_ = buffers[0];
  indexBuffer_ = buffers[1];
  std::vector<uint16_t> indices;
  indices.reserve(kMaxQuads * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    uint16_t b = uint16_t(q * 4);
    indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, x));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, u));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(Vertex, rgba));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, localX));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, halfW));
  glBindVertexArray(0);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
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

TextureId Renderer2D::CreateTexture(const uint8_t* rgba, int width, int height, bool smooth) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  textures_.push_back(t);
  return TextureId(textures_.size());
}

void Renderer2D::Begin(int w, int h) {
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  drawCalls_ = 0;
  vertices_.clear();
  batchTexture_ = 0;
  atlas_.BeginFrame();
}

void Renderer2D::Quad(Rect r, Rect uv, Color c, float radius, float mode, TextureId texture) {
  GLuint t = mode == 2.0f ? atlasTexture_ : texture > 0 ? textures_[size_t(texture - 1)] : 0;
  if (t != 0 && batchTexture_ != 0 && t != batchTexture_) Flush();
  if (vertices_.size() >= size_t(kMaxQuads) * 4) Flush();
  if (t != 0) batchTexture_ = t;

  float hw = r.w * 0.5f, hh = r.h * 0.5f;
  float grow = mode == 0.0f ? 1.0f : 0.0f;  // room for the soft edge outside the shape
  float x0 = r.x - grow, y0 = r.y - grow, x1 = r.x + r.w + grow, y1 = r.y + r.h + grow;
  float cx = r.x + hw, cy = r.y + hh;
  float du = uv.w / std::max(r.w, 1e-6f), dv = uv.h / std::max(r.h, 1e-6f);
  uint8_t rgba[4] = {Byte(c.x), Byte(c.y), Byte(c.z), Byte(c.w)};
  auto add = [&](float x, float y) {
    Vertex v{x,
             y,
             uv.x + (x - r.x) * du,
             uv.y + (y - r.y) * dv,
             {rgba[0], rgba[1], rgba[2], rgba[3]},
             x - cx,
             y - cy,
             hw,
             hh,
             radius,
             mode};
    vertices_.push_back(v);
  };
  add(x0, y0);
  add(x1, y0);
  add(x1, y1);
  add(x0, y1);
}

void Renderer2D::FillRoundedRect(Rect r, float radius, Color color) {
  if (r.w <= 0 || r.h <= 0 || color.w <= 0.0f) return;
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.w, r.h));
  Quad(r, {0, 0, 0, 0}, color, radius, 0.0f, 0);
}

void Renderer2D::FillCircle(Vec2 c, float radius, Color color) {
  FillRoundedRect({c.x - radius, c.y - radius, 2 * radius, 2 * radius}, radius, color);
}

void Renderer2D::DrawImage(TextureId texture, Rect r, Color tint, Rect uv) {
  if (texture <= 0 || size_t(texture) > textures_.size() || r.w <= 0 || r.h <= 0) return;
  Quad(r, uv, tint, 0.0f, 1.0f, texture);
}

float Renderer2D::LineWidth(FontStyle style, float px, std::string_view line) {
  return atlas_.Measure(style, px, line).width;
}

void Renderer2D::DrawLine(FontStyle style, float px, std::string_view line, float x, float baseline,
                          Color color) {
  // Glyph quads start on whole pixels so the atlas is sampled texel for texel.
  float pen = std::round(x);
  baseline = std::round(baseline);
  const GlyphInfo* previous = nullptr;
  const float texel = 1.0f / float(GlyphAtlas::kSize);
  for (size_t i = 0; i < line.size();) {
    char32_t cp = NextCodepoint(line, i);
    const GlyphInfo* g = atlas_.Glyph(style, px, cp);
    if (!g) continue;
    if (previous) pen += atlas_.Kerning(style, px, *previous, *g);
    if (g->width > 0) {
      Rect r{std::round(pen + g->bearingX), baseline - g->bearingY, float(g->width), float(g->height)};
      Rect uv{float(g->x) * texel, float(g->y) * texel, float(g->width) * texel, float(g->height) * texel};
      Quad(r, uv, color, 0.0f, 2.0f, 0);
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
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width_, height_);
  glUseProgram(program_);
  glUniform2f(uScreen_, float(width_), float(height_));
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : atlasTexture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > bufferCapacity_) bufferCapacity_ = std::max(bytes, bufferCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bufferCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
  glDrawElements(GL_TRIANGLES, GLsizei(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  vertices_.clear();
  batchTexture_ = 0;
  glBindVertexArray(0);
}

void Renderer2D::End() { Flush(); }

}  // namespace frontend
