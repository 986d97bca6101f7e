/*
 * Sweeps flat or box-shaped strips along a spline route and gives triangle meshes cut into chunks
 * by distance. BuildRibbon picks shared cross-sections with Sections, then for each chunk and
 * strip gathers the frames in range and passes them to LayPiece, which emits vertices and quads
 * through ChunkBuilder. RibbonRenderer caches the result and rebuilds it when mesh() is called
 * after the style, the route or the route's version changed. Renderers and their registry point at
 * each other, so whichever goes first must clear the link.
 */
#include "platform/ribbon.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The route's frame at one distance, local space.
struct Frame {
  float distance;
  Vec3 position, tangent, right, normal;
};

Frame FrameAt(const SplineRoute& route, float d) {
  RoutePoint p = route.EvaluateLocal(d);
  Vec3 r = p.right();
  Vec3 n = glm::cross(p.tangent, r);
  // When tangent and right are nearly parallel or zero, the cross product has no usable direction,
  // so straight up stands in and no division by zero occurs.
  n = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0);
  return {d, p.position, p.tangent, r, n};
}

// Where cross-sections go: every turn of maxTurn degrees, every maxStep, and both ends.
std::vector<Frame> Sections(const SplineRoute& route, const RibbonStyle& style) {
  const float length = route.length();
  // The lower bound keeps the gap-filling loop below moving: with a step of zero it would never
  // end.
  const float maxStep = std::max(style.maxStep, 0.01f);
  const float minCos = std::cos(glm::radians(std::clamp(style.maxTurn, 0.1f, 90.0f)));
  std::vector<Frame> out;
  out.push_back(FrameAt(route, 0.0f));
  for (float s : route.sampleDistances()) {
    // Skips repeated samples and one at zero. Distances must strictly increase, because
    // BuildRibbon searches this list by distance.
    if (s <= out.back().distance) continue;
    while (s - out.back().distance > maxStep) out.push_back(FrameAt(route, out.back().distance + maxStep));
    Frame f = FrameAt(route, s);
    // The turn is measured from the last kept section, so small bends add up: with maxTurn at 5
    // degrees and samples turning 2 degrees each, the third one is kept. A smaller cosine means a
    // larger turn.
    if (s - out.back().distance >= maxStep || glm::dot(f.tangent, out.back().tangent) < minCos || s >= length)
      out.push_back(f);
  }
  // Covers a route whose samples stop short of its length.
  if (out.back().distance < length) out.push_back(FrameAt(route, length));
  return out;
}

class ChunkBuilder {
 public:
  explicit ChunkBuilder(RibbonChunk& chunk) : c_(chunk) {}

  uint32_t Vertex(Vec3 p, Vec3 n, Color color) {
    c_.vertices.push_back({p, n, color});
    // The first vertex sets the box, so the bounds do not take in a point that is not part of the
    // chunk.
    if (c_.vertices.size() == 1) {
      c_.bounds = {p, p};
    } else {
      c_.bounds.min = glm::min(c_.bounds.min, p);
      c_.bounds.max = glm::max(c_.bounds.max, p);
    }
    return static_cast<uint32_t>(c_.vertices.size() - 1);
  }

  // Two triangles; each turned so that it faces along its vertices' normal.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }

 private:
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const auto& va = c_.vertices[a];
    const auto& vb = c_.vertices[b];
    const auto& vc = c_.vertices[c];
    Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // Triangles with almost no area are dropped, as their facing cannot be told. Their vertices
    // stay in the chunk, so indices already handed out remain right.
    if (glm::dot(face, face) < 1e-14f) return;
    // Swapping two corners reverses the winding. Callers therefore only need to give Quad its
    // corners in order around the edge, in either direction.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
    c_.indices.insert(c_.indices.end(), {a, b, c});
  }

  RibbonChunk& c_;
};

// One piece of a strip over the given frames (at least two, in order along the route).
void LayPiece(ChunkBuilder& out, const RibbonStrip& strip, std::span<const Frame> frames) {
  // A strip without thickness is a top surface only. With thickness it also gets two sides and two
  // end caps, but no underside: two frames then make 20 vertices and 10 triangles, against 4 and 2
  // when flat.
  const bool sides = strip.thickness > 0.0f;
  uint32_t prevTop = 0, prevLeft = 0, prevRight = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    Vec3 up = f.normal * strip.height, down = f.normal * (strip.height - strip.thickness);
    Vec3 tl = f.position + f.right * strip.left + up, tr = f.position + f.right * strip.right + up;
    Vec3 bl = f.position + f.right * strip.left + down, br = f.position + f.right * strip.right + down;
    // Only the first index of each pair is kept; the second corner is always the next index, which
    // the quads below rely on.
    uint32_t top = out.Vertex(tl, f.normal, strip.color);
    out.Vertex(tr, f.normal, strip.color);
    uint32_t left = 0, right = 0;
    if (sides) {
      // The corners are added again for the sides and caps because each face needs its own normal;
      // shared vertices would shade the edges as if they were round.
      left = out.Vertex(tl, -f.right, strip.color);
      out.Vertex(bl, -f.right, strip.color);
      right = out.Vertex(tr, f.right, strip.color);
      out.Vertex(br, f.right, strip.color);
      bool first = i == 0, last = i + 1 == frames.size();
      if (first || last) {  // end caps
        Vec3 n = first ? -f.tangent : f.tangent;
        uint32_t a = out.Vertex(tl, n, strip.color), b = out.Vertex(tr, n, strip.color);
        uint32_t c = out.Vertex(br, n, strip.color), d = out.Vertex(bl, n, strip.color);
        out.Quad(a, b, c, d);
      }
    }
    if (i > 0) {
      out.Quad(prevTop, prevTop + 1, top + 1, top);
      if (sides) {
        out.Quad(prevLeft, prevLeft + 1, left + 1, left);
        out.Quad(prevRight, prevRight + 1, right + 1, right);
      }
    }
    prevTop = top, prevLeft = left, prevRight = right;
  }
}

}  // namespace

// The paint lies 0.01 above the asphalt so the two surfaces do not fall in one plane. A width of 6
// puts the left edge line from -2.85 to -2.7.
RibbonStyle RibbonStyle::Road(float width) {
  const float half = std::max(width, 0.5f) * 0.5f;
  const Color asphalt{0.27f, 0.28f, 0.31f, 1.0f}, paint{0.94f, 0.94f, 0.90f, 1.0f};
  RibbonStyle s;
  s.strips = {
      {.left = -half, .right = half, .height = 0.02f, .color = asphalt},
      {.left = -half + 0.15f, .right = -half + 0.3f, .height = 0.03f, .color = paint},
      {.left = half - 0.3f, .right = half - 0.15f, .height = 0.03f, .color = paint},
      {.left = -0.08f, .right = 0.08f, .height = 0.03f, .dash = 2.0f, .gap = 2.5f, .color = paint},
  };
  return s;
}

// The gauge is measured between rail centres. Heights stack: the sleepers' underside is at 0.1 -
// 0.08 = 0.02, on the ballast, and the rails' is at 0.2 - 0.1 = 0.1, on the sleepers. Changing one
// height means changing those that rest on it.
RibbonStyle RibbonStyle::Track(float gauge) {
  const float g = std::max(gauge, 0.3f) * 0.5f;
  const Color ballast{0.47f, 0.43f, 0.38f, 1.0f}, sleeper{0.40f, 0.27f, 0.16f, 1.0f},
      steel{0.66f, 0.67f, 0.71f, 1.0f};
  RibbonStyle s;
  s.strips = {
      {.left = -g - 0.85f, .right = g + 0.85f, .height = 0.02f, .color = ballast},
      {.left = -g - 0.5f,
       .right = g + 0.5f,
       .height = 0.1f,
       .thickness = 0.08f,
       .dash = 0.3f,
       .gap = 0.5f,
       .color = sleeper},
      {.left = -g - 0.04f, .right = -g + 0.04f, .height = 0.2f, .thickness = 0.1f, .color = steel},
      {.left = g - 0.04f, .right = g + 0.04f, .height = 0.2f, .thickness = 0.1f, .color = steel},
  };
  return s;
}

size_t RibbonMesh::vertexCount() const {
  size_t n = 0;
  for (auto& c : chunks) n += c.vertices.size();
  return n;
}

size_t RibbonMesh::triangleCount() const {
  size_t n = 0;
  for (auto& c : chunks) n += c.indices.size() / 3;
  return n;
}

RibbonMesh BuildRibbon(const SplineRoute& route, const RibbonStyle& style) {
  RibbonMesh mesh;
  // Written as a negated comparison so that a NaN length also gives an empty mesh.
  if (!route.valid() || !(route.length() > 0.0f)) return mesh;
  const float length = route.length();
  const std::vector<Frame> sections = Sections(route, style);
  // Rounded up and then shared out evenly, so chunks are never longer than asked, apart from
  // rounding: a length of 45 with chunkLength 20 gives three chunks of 15.
  const size_t chunkCount =
      static_cast<size_t>(std::max(1.0f, std::ceil(length / std::max(style.chunkLength, 1.0f))));
  mesh.chunks.resize(chunkCount);
  std::vector<Frame> piece;
  for (size_t k = 0; k < chunkCount; ++k) {
    RibbonChunk& chunk = mesh.chunks[k];
    const float c0 = length * static_cast<float>(k) / chunkCount;
    // The last chunk takes the exact length, so rounding cannot leave the end of the route
    // uncovered.
    const float c1 = k + 1 == chunkCount ? length : length * static_cast<float>(k + 1) / chunkCount;
    chunk.startDistance = c0;
    chunk.endDistance = c1;
    ChunkBuilder out(chunk);
    // The frames strictly inside (a, b), with frames made at both ends.
    auto lay = [&](const RibbonStrip& strip, float a, float b) {
      // Also drops reversed ranges, which come up when a dash ends before the chunk begins.
      if (b - a < 1e-4f) return;
      piece.clear();
      // Neighbouring chunks compute their common border from the same expression and make a frame
      // there, so their edges meet without a gap.
      piece.push_back(FrameAt(route, a));
      auto from = std::upper_bound(sections.begin(), sections.end(), a,
                                   [](float d, const Frame& f) { return d < f.distance; });
      for (auto it = from; it != sections.end() && it->distance < b; ++it) piece.push_back(*it);
      piece.push_back(FrameAt(route, b));
      LayPiece(out, strip, piece);
    };
    for (const RibbonStrip& strip : style.strips) {
      if (!(strip.right > strip.left)) continue;
      if (strip.dash > 0.0f) {
        // Dashes are counted from the start of the route, not of the chunk, so the pattern runs on
        // across borders. With dash 2 and gap 2.5, a chunk starting at 10 begins its search at 9
        // and lays 10 to 11; the chunk before it lays 9 to 10.
        const float period = strip.dash + std::max(strip.gap, 0.0f);
        for (float start = std::floor(c0 / period) * period; start < c1; start += period)
          lay(strip, std::max(start, c0), std::min(start + strip.dash, c1));
      } else {
        lay(strip, c0, c1);
      }
    }
  }
  return mesh;
}

// ---------------------------------------------------------------------------------------------------------

RibbonRenderer::~RibbonRenderer() {
  // A world torn down "as if killed" frees its components without OnDisable; the registry outlives them.
  OnDisable();
}

void RibbonRenderer::OnEnable() {
  // A set registry_ means this renderer is already listed, so a repeated call cannot list it
  // twice.
  if (registry_) return;
  registry_ = &world().Get<RibbonRegistry>();
  registry_->renderers_.push_back(this);
}

void RibbonRenderer::OnDisable() {
  // Makes the destructor's call harmless after a normal disable. It also ensures the search below
  // finds this renderer, as erasing the end position would be undefined.
  if (!registry_) return;
  auto& list = registry_->renderers_;
  list.erase(std::find(list.begin(), list.end(), this));  // a level holds one or two: order kept
  registry_ = nullptr;
}

RibbonRegistry::~RibbonRegistry() {
  // Renderers that are still listed forget the registry, so their own destructors do not reach
  // into freed memory.
  for (RibbonRenderer* r : renderers_) r->registry_ = nullptr;
}

void RibbonRenderer::SetStyle(RibbonStyle style) {
  // An equal style changes nothing, so setting the same one every frame does not force a rebuild.
  if (style == style_) return;
  style_ = std::move(style);
  styleChanged_ = true;
}

// The assigned route wins over one on the same node. It is looked up on each call, so a swapped
// route is noticed; the result can be null.
SplineRoute* RibbonRenderer::Route() const {
  if (SplineRoute* r = route.get()) return r;
  return node().GetComponent<SplineRoute>();
}

const RibbonMesh& RibbonRenderer::mesh() {
  SplineRoute* r = Route();
  // Having no route is a cached state too: the empty mesh is built once and then returned until a
  // route appears.
  bool stale = styleChanged_ || builtRoute_.get() != r || (r && builtRouteVersion_ != r->version());
  if (!stale) return mesh_;
  mesh_ = r ? BuildRibbon(*r, style_) : RibbonMesh{};
  builtRoute_ = r;
  builtRouteVersion_ = r ? r->version() : 0;
  styleChanged_ = false;
  // Goes up once per rebuild and stays the same when the cached mesh is returned.
  ++meshVersion_;
  return mesh_;
}

}  // namespace platform
