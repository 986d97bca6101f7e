// ribbon_draw.h — draws the routes' roads and tracks (platform::RibbonRenderer): each chunk's geometry is
// uploaded once per mesh version and drawn with its route node's transform when its bounds are in view.
//
// Who calls it: Renderer3D::Draw, after the opaque primitives, with the same view and light.
#pragma once

#include <unordered_map>
#include <vector>

#include "frontend/gl.h"
#include "platform/ribbon.h"

namespace frontend {

struct LightSettings;

class RibbonDraw {
 public:
  RibbonDraw() = default;
  ~RibbonDraw();
  RibbonDraw(const RibbonDraw&) = delete;
  RibbonDraw& operator=(const RibbonDraw&) = delete;

  void Init();  // needs a current OpenGL context
  void Draw(const platform::World& world, const glm::mat4& viewProj, platform::Vec3 eye,
            const LightSettings& light);
  int lastChunksDrawn() const { return drawn_; }

 private:
  struct Chunk {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    platform::Bounds bounds;
  };
  struct Entry {
    platform::Ref<platform::RibbonRenderer> renderer;
    uint32_t version = 0;
    std::vector<Chunk> chunks;
    uint64_t seenFrame = 0;
  };
  void Upload(Entry& e, const platform::RibbonMesh& mesh);
  static void Release(Entry& e);
  GLuint program_ = 0;
  GLint uViewProj_ = -1, uModel_ = -1, uToSun_ = -1, uSun_ = -1, uSky_ = -1, uGround_ = -1, uEye_ = -1,
        uFogColor_ = -1, uFog_ = -1;
  std::unordered_map<const platform::RibbonRenderer*, Entry> entries_;
  uint64_t frame_ = 0;
  int drawn_ = 0;
};

}  // namespace frontend
