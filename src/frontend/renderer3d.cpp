#include "frontend/renderer3d.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/mesh.h"

namespace frontend {

using namespace gl;
using platform::Shape;

namespace {

const char* kMeshVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in float aCap;
in vec4 aModel0;
in vec4 aModel1;
in vec4 aModel2;
in vec4 aModel3;
in vec4 aColor;
uniform mat4 uViewProj;
uniform int uCapsule;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 m = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 ax = m[0].xyz;
  vec3 ay = m[1].xyz;
  vec3 az = m[2].xyz;
  // The cofactor matrix turns normals like the inverse transpose (up to scale), without an inverse.
  mat3 cof = mat3(cross(ay, az), cross(az, ax), cross(ax, ay));
  vec3 world;
  vec3 n;
  if (uCapsule == 1) {
    // Round caps whatever the scale: the caps' radius is half the x size, the straight part takes the rest.
    float r = 0.5 * length(ax);
    float h = length(ay);
    float halfLength = h > 0.0 ? max(0.0, 0.5 - r / h) : 0.0;
    vec3 axis = h > 0.0 ? ay / h : vec3(0.0, 1.0, 0.0);
    world = (m * vec4(aPos.x, aPos.y * halfLength, aPos.z, 1.0)).xyz + axis * (aCap * r);
    vec3 nh = cof * vec3(aNormal.x, 0.0, aNormal.z);
    float lh = length(nh);
    n = (lh > 1e-8 ? nh * (length(aNormal.xz) / lh) : vec3(0.0)) + axis * aNormal.y;
  } else {
    world = (m * vec4(aPos, 1.0)).xyz;
    n = cof * aNormal;
  }
  vNormal = n;
  vWorld = world;
  vColor = aColor;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kMeshFragment = R"(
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
  fragColor = vec4(mix(c, uFogColor, f * f), vColor.a);
}
)";

const char* kShadowVertex = R"(
in vec2 aCorner;
in vec4 aDisc;
in float aAlpha;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vAlpha;
void main() {
  vLocal = aCorner;
  vAlpha = aAlpha;
  vec3 world = vec3(aDisc.x + aCorner.x * aDisc.w, aDisc.y, aDisc.z + aCorner.y * aDisc.w);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kShadowFragment = R"(
precision highp float;
in vec2 vLocal;
in float vAlpha;
uniform float uStrength;
out vec4 fragColor;
void main() {
  float d = length(vLocal);
  float a = (1.0 - smoothstep(0.35, 1.0, d)) * uStrength * vAlpha;
  if (a <= 0.0) discard;
  fragColor = vec4(0.05, 0.08, 0.12, a);
}
)";

void Collect(const platform::Node& node, const glm::mat4& parent, float groundHeight, DrawList& out) {
  if (!node.activeSelf() || node.destroyed()) return;
  glm::mat4 world = parent * glm::translate(glm::mat4(1.0f), node.localPosition()) *
                    glm::mat4_cast(node.localRotation()) * glm::scale(glm::mat4(1.0f), node.localScale());
  for (const auto& c : node.components()) {
    if (c->destroyed() || !c->enabled()) continue;
    const auto* mesh = dynamic_cast<const platform::MeshRenderer*>(c.get());
    if (!mesh) continue;
    int shape = static_cast<int>(mesh->shape);
    if (shape < 0 || shape >= kShapeCount) continue;
    float extent = std::max(glm::length(glm::vec2(world[0].x, world[0].z)),
                            glm::length(glm::vec2(world[2].x, world[2].z)));
    int index = shape * kDetailCount + (extent >= kFineDetailSize ? 1 : 0);
    auto& bucket = mesh->color.w < 0.999f ? out.translucent[index] : out.opaque[index];
    bucket.push_back({world, mesh->color});
    if (mesh->castShadow) {
      // Sized by the renderer's horizontal extent; fainter and smaller the higher it is off the ground.
      float height = std::max(0.0f, world[3].y - groundHeight);
      float fade = glm::clamp(1.0f - height / 10.0f, 0.25f, 1.0f);
      out.shadows.push_back(
          {world[3].x, groundHeight + 0.02f, world[3].z, 0.75f * extent * (0.6f + 0.4f * fade), fade});
    }
  }
  for (const platform::Node* child : node.children()) Collect(*child, world, groundHeight, out);
}

}  // namespace

size_t DrawList::instanceCount() const {
  size_t n = 0;
  for (const auto& v : opaque) n += v.size();
  for (const auto& v : translucent) n += v.size();
  return n;
}

void DrawList::Clear() {
  for (auto& v : opaque) v.clear();
  for (auto& v : translucent) v.clear();
  shadows.clear();
}

void CollectDrawList(const platform::World& world, float groundHeight, DrawList& out) {
  out.Clear();
  const glm::mat4 identity(1.0f);
  for (const platform::Node* root : world.roots()) Collect(*root, identity, groundHeight, out);
}

Renderer3D::~Renderer3D() {
  if (!glDeleteBuffers) return;  // no context was ever made
  for (auto& m : meshes_) {
    GLuint buffers[3] = {m.vertexBuffer, m.indexBuffer, m.instanceBuffer};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &m.vao);
  }
  GLuint buffers[2] = {shadowQuad_, shadowInstances_};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &shadowVao_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(shadowProgram_);
}

void Renderer3D::Init() {
  meshProgram_ =
      BuildProgram(kMeshVertex, kMeshFragment,
                   {"aPos", "aNormal", "aCap", "aModel0", "aModel1", "aModel2", "aModel3", "aColor"});
  uViewProj_ = glGetUniformLocation(meshProgram_, "uViewProj");
  uCapsule_ = glGetUniformLocation(meshProgram_, "uCapsule");
  uToSun_ = glGetUniformLocation(meshProgram_, "uToSun");
  uSun_ = glGetUniformLocation(meshProgram_, "uSun");
  uSky_ = glGetUniformLocation(meshProgram_, "uSky");
  uGround_ = glGetUniformLocation(meshProgram_, "uGround");
  uEye_ = glGetUniformLocation(meshProgram_, "uEye");
  uFogColor_ = glGetUniformLocation(meshProgram_, "uFogColor");
  uFog_ = glGetUniformLocation(meshProgram_, "uFog");

  for (int b = 0; b < kBucketCount; ++b) {
    MeshData data =
        BuildPrimitive(static_cast<Shape>(b / kDetailCount), static_cast<Detail>(b % kDetailCount));
    ShapeMesh& m = meshes_[b];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    GLuint buffers[3];
    glGenBuffers(3, buffers);
    m.vertexBuffer = buffers[0];
    m.indexBuffer = buffers[1];
    m.instanceBuffer = buffers[2];
    glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, cap));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = GLsizei(data.indices.size());

    glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
    const GLsizei istride = sizeof(MeshInstance);
    for (int col = 0; col < 4; ++col) {
      glEnableVertexAttribArray(3 + col);
      glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, istride,
                            (void*)(offsetof(MeshInstance, model) + sizeof(glm::vec4) * col));
      glVertexAttribDivisor(3 + col, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, istride, (void*)offsetof(MeshInstance, color));
    glVertexAttribDivisor(7, 1);
  }

  ribbons_.Init();
  shadowProgram_ = BuildProgram(kShadowVertex, kShadowFragment, {"aCorner", "aDisc", "aAlpha"});
  uShadowViewProj_ = glGetUniformLocation(shadowProgram_, "uViewProj");
  uShadowStrength_ = glGetUniformLocation(shadowProgram_, "uStrength");
  glGenVertexArrays(1, &shadowVao_);
  glBindVertexArray(shadowVao_);
  GLuint sb[2];
  glGenBuffers(2, sb);
  shadowQuad_ = sb[0];
  shadowInstances_ = sb[1];
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a strip
  glBindBuffer(GL_ARRAY_BUFFER, shadowQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, shadowInstances_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), (void*)offsetof(ShadowInstance, x));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance),
                        (void*)offsetof(ShadowInstance, alpha));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
}

namespace {

// Streams `bytes` into `buffer`, growing it (doubling) only when it is too small; the old contents are
// orphaned each frame so the driver need not wait for last frame's draw.
void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

}  // namespace

void Renderer3D::DrawInstances(int bucket, const std::vector<MeshInstance>& instances) {
  if (instances.empty()) return;
  ShapeMesh& m = meshes_[bucket];
  Shape shape = static_cast<Shape>(bucket / kDetailCount);
  glBindVertexArray(m.vao);
  Stream(m.instanceBuffer, m.instanceCapacity, instances.data(), instances.size() * sizeof(MeshInstance));
  glUniform1i(uCapsule_, shape == Shape::Capsule ? 1 : 0);
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(instances.size()));
  ++drawCalls_;
}

void Renderer3D::Draw(const platform::World& world, const ViewPose& view, int width, int height) {
  CollectDrawList(world, light_.groundHeight, list_);
  drawCalls_ = 0;

  glViewport(0, 0, width, height);
  glClearColor(light_.clear.x, light_.clear.y, light_.clear.z, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glm::mat4 viewProj =
      ProjectionMatrix(view, height > 0 ? float(width) / float(height) : 1.0f) * ViewMatrix(view);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view matrix mirrors (see view.h), so outward faces arrive clockwise
  glDisable(GL_BLEND);

  glUseProgram(meshProgram_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(uToSun_, light_.toSun.x, light_.toSun.y, light_.toSun.z);
  glUniform3f(uSun_, light_.sun.x, light_.sun.y, light_.sun.z);
  glUniform3f(uSky_, light_.sky.x, light_.sky.y, light_.sky.z);
  glUniform3f(uGround_, light_.ground.x, light_.ground.y, light_.ground.z);
  glUniform3f(uEye_, view.position.x, view.position.y, view.position.z);
  glUniform3f(uFogColor_, light_.clear.x, light_.clear.y, light_.clear.z);
  glUniform2f(uFog_, light_.fogStart, light_.fogEnd);
  for (int b = 0; b < kBucketCount; ++b) DrawInstances(b, list_.opaque[b]);
  ribbons_.Draw(world, viewProj, view.position, light_);
  glUseProgram(meshProgram_);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (!list_.shadows.empty()) {
    glDisable(GL_CULL_FACE);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1f(uShadowStrength_, light_.shadowStrength);
    glBindVertexArray(shadowVao_);
    Stream(shadowInstances_, shadowCapacity_, list_.shadows.data(),
           list_.shadows.size() * sizeof(ShadowInstance));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(list_.shadows.size()));
    ++drawCalls_;
    glEnable(GL_CULL_FACE);
  }

  glUseProgram(meshProgram_);
  for (int b = 0; b < kBucketCount; ++b) DrawInstances(b, list_.translucent[b]);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace frontend
