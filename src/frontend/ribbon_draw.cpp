/*
 * Keeps GPU copies of the ribbon renderers' chunks and draws the ones in view, shaded with sun,
 * ambient and fog. Init has to run before Draw, because it builds the program and finds the
 * uniforms that Draw fills. Draw walks the world's registry, uploads a mesh when its entry is new
 * or its version has moved on, then tests each chunk's bounds before drawing it. A frame counter
 * stamped on the entries lets the same call release those whose renderer is no longer listed.
 */
#include "frontend/ribbon_draw.h"

#include <cstddef>

#include "frontend/renderer3d.h"

namespace frontend {

using namespace gl;

namespace {

// The normal leaves here unnormalised, since interpolation would change its length anyway; the
// fragment shader normalises it.
const char* kVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vNormal = mat3(uModel) * aNormal;
  vWorld = world.xyz;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Back faces flip their normal, so a strip seen from below is lit as a surface facing the viewer.
// Fog grows with the square of the distance share: with fogStart 60 and fogEnd 220, a point 140
// away has f = 0.5 and takes 0.25 of the fog colour. Output alpha is fixed at 1, so vertex alpha
// has no effect.
const char* kFragment = R"(
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float sun = max(dot(n, uToSun), 0.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 c = vColor.rgb * (ambient + uSun * sun);
  float f = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(c, uFogColor, f * f), 1.0);
}
)";

// Outside the view when all eight corners lie beyond one clip plane.
bool OutOfView(const glm::mat4& clip, const platform::Bounds& b) {
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick min or max per axis: i = 5 gives max.x, min.y, max.z.
    glm::vec4 p = clip * glm::vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                   i & 4 ? b.max.z : b.min.z, 1.0f);
    // Comparing with w instead of dividing by it keeps the test right for corners behind the eye,
    // where w is negative.
    outside[0] += p.x<-p.w, outside[1] += p.x> p.w;
    outside[2] += p.y<-p.w, outside[3] += p.y> p.w;
    outside[4] += p.z<-p.w, outside[5] += p.z> p.w;
  }
  // A box with corners beyond different planes is kept, so a chunk may be drawn needlessly but a
  // visible one is not dropped.
  for (int n : outside)
    if (n == 8) return true;
  return false;
}

}  // namespace

// Release makes OpenGL calls, so the context must still be current while entries remain.
RibbonDraw::~RibbonDraw() {
  for (auto& [r, e] : entries_) Release(e);
}

void RibbonDraw::Init() {
  program_ = BuildProgram(kVertex, kFragment, {"aPos", "aNormal", "aColor"});
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uModel_ = glGetUniformLocation(program_, "uModel");
  uToSun_ = glGetUniformLocation(program_, "uToSun");
  uSun_ = glGetUniformLocation(program_, "uSun");
  uSky_ = glGetUniformLocation(program_, "uSky");
  uGround_ = glGetUniformLocation(program_, "uGround");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFog_ = glGetUniformLocation(program_, "uFog");
}

// Clearing the list leaves no stale names behind, so a second call does nothing.
void RibbonDraw::Release(Entry& e) {
  for (Chunk& c : e.chunks) {
    GLuint buffers[2] = {c.vbo, c.ibo};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &c.vao);
  }
  e.chunks.clear();
}

void RibbonDraw::Upload(Entry& e, const platform::RibbonMesh& mesh) {
  Release(e);
  for (const platform::RibbonChunk& src : mesh.chunks) {
    // A chunk without indices draws nothing, so it gets no buffers.
    if (src.indices.empty()) continue;
    Chunk c;
    glGenVertexArrays(1, &c.vao);
    glBindVertexArray(c.vao);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    c.vbo = buffers[0];
    c.ibo = buffers[1];
    glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(src.vertices.size() * sizeof(platform::RibbonVertex)),
                 src.vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(platform::RibbonVertex);
    // Slots 0, 1 and 2 follow the order of the attribute names passed to BuildProgram in Init.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(platform::RibbonVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(platform::RibbonVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(platform::RibbonVertex, color));
    // The vertex array records this binding, so it must be made while c.vao is bound; Draw then
    // binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(src.indices.size() * sizeof(uint32_t)),
                 src.indices.data(), GL_STATIC_DRAW);
    c.count = GLsizei(src.indices.size());
    c.bounds = src.bounds;
    e.chunks.push_back(c);
  }
  // Unbinding keeps later index buffer bindings from changing the last chunk's vertex array.
  glBindVertexArray(0);
}

void RibbonDraw::Draw(const platform::World& world, const glm::mat4& viewProj, platform::Vec3 eye,
                      const LightSettings& light) {
  ++frame_;
  drawn_ = 0;
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(uToSun_, light.toSun.x, light.toSun.y, light.toSun.z);
  glUniform3f(uSun_, light.sun.x, light.sun.y, light.sun.z);
  glUniform3f(uSky_, light.sky.x, light.sky.y, light.sky.z);
  glUniform3f(uGround_, light.ground.x, light.ground.y, light.ground.z);
  glUniform3f(uEye_, eye.x, eye.y, eye.z);
  glUniform3f(uFogColor_, light.clear.x, light.clear.y, light.clear.z);
  glUniform2f(uFog_, light.fogStart, light.fogEnd);
  glDisable(GL_CULL_FACE);  // a strip's underside shows where a bend folds it
  const auto* registry = world.TryGet<platform::RibbonRegistry>();
  // Stands in when the world has no registry, so the loop runs zero times and the sweep below
  // still frees old entries.
  static const std::vector<platform::RibbonRenderer*> kNone;
  for (platform::RibbonRenderer* r : registry ? registry->renderers() : kNone) {
    Entry& e = entries_[r];
    e.seenFrame = frame_;
    const platform::RibbonMesh& mesh = r->mesh();
    // A fresh entry has no renderer yet, which forces the first upload even if the mesh version
    // equals the default 0.
    if (!e.renderer || e.version != r->meshVersion()) {
      e.renderer = r;
      e.version = r->meshVersion();
      Upload(e, mesh);
    }
    const glm::mat4 model = r->node().localToWorld();
    // Takes local bounds straight to clip space, so the boxes need no world-space copy.
    const glm::mat4 clip = viewProj * model;
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, &model[0][0]);
    for (const Chunk& c : e.chunks) {
      if (OutOfView(clip, c.bounds)) continue;
      glBindVertexArray(c.vao);
      glDrawElements(GL_TRIANGLES, c.count, GL_UNSIGNED_INT, nullptr);
      ++drawn_;
    }
  }
  // Routes gone (a level removed) give their buffers back.
  for (auto it = entries_.begin(); it != entries_.end();)
    if (it->second.seenFrame != frame_) {
      Release(it->second);
      // erase returns the next entry, so only the other branch advances the iterator.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace frontend
