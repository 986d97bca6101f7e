// Footprints of the declared sources and the Recast build of one tile. The pipeline is the usual one for a
// tiled mesh: surfaces are rasterised into voxels over the tile plus a border and compacted into open space
// (kept per tile: the ground), obstacles are cut out of a copy of the ground's areas (before erosion, so the
// agent radius is kept clear of them as of any edge), then layer regions, contours, polygons and the Detour
// tile data. An obstacle switched on or off therefore costs the second half only.
#include "platform/nav_bake.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/log.h"

namespace platform::navbake {

namespace {

// Recast reports a failure through its context; the game's log hears it.
class LogContext : public rcContext {
 public:
  LogContext() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    Log::Warning("navigation: " + std::string(msg, static_cast<size_t>(std::max(len, 0))));
  }
};

template <class T, void (*Free)(T*)>
struct RcDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;

constexpr unsigned short kWalkableFlag = 1;  // every walkable polygon; the query filter includes it

float Cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Outline (convex hull) of points seen from above, monotone chain; counter-clockwise, no repeated points.
int Hull(std::array<Vec2, 8> pts, int n, Vec2* out) {
  std::sort(pts.begin(), pts.begin() + n,
            [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  int k = 0;
  Vec2 h[16];
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && Cross2(h[k - 2], h[k - 1], pts[i]) <= 0.0f) --k;
    h[k++] = pts[i];
  }
  for (int i = n - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && Cross2(h[k - 2], h[k - 1], pts[i]) <= 0.0f) --k;
    h[k++] = pts[i];
  }
  int count = std::max(k - 1, 0);
  std::copy(h, h + count, out);
  return count;
}

void SetBounds(Footprint& f, const Vec2* pts, int n) {
  f.minX = f.maxX = pts[0].x;
  f.minZ = f.maxZ = pts[0].y;
  for (int i = 1; i < n; ++i) {
    f.minX = std::min(f.minX, pts[i].x);
    f.maxX = std::max(f.maxX, pts[i].x);
    f.minZ = std::min(f.minZ, pts[i].y);
    f.maxZ = std::max(f.maxZ, pts[i].y);
  }
}

bool Finite(const Footprint& f) {
  for (int i = 0; i < f.nverts * 3; ++i)
    if (!std::isfinite(f.verts[i])) return false;
  return std::isfinite(f.ymin) && std::isfinite(f.ymax) && std::isfinite(f.radius);
}

}  // namespace

Footprint SurfaceFootprint(const glm::mat4& toWorld, Vec2 size, Vec3 center) {
  Footprint f;
  f.kind = Kind::Surface;
  Vec2 h = glm::max(size, Vec2(0.0f)) * 0.5f;
  // Counter-clockwise seen from above (x right, z up the page): the triangles face up.
  const Vec2 corners[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
  Vec2 flat[4];
  for (int i = 0; i < 4; ++i) {
    Vec3 p = Vec3(toWorld * glm::vec4(center.x + corners[i].x, center.y, center.z + corners[i].y, 1.0f));
    f.verts[i * 3 + 0] = p.x;
    f.verts[i * 3 + 1] = p.y;
    f.verts[i * 3 + 2] = p.z;
    flat[i] = Vec2(p.x, p.z);
  }
  f.nverts = 4;
  SetBounds(f, flat, 4);
  f.ymin = std::min({f.verts[1], f.verts[4], f.verts[7], f.verts[10]});
  f.ymax = std::max({f.verts[1], f.verts[4], f.verts[7], f.verts[10]});
  f.empty = !(h.x > 0.0f && h.y > 0.0f) || !Finite(f);
  return f;
}

Footprint ObstacleFootprint(const glm::mat4& toWorld, const NavObstacle::Spec& spec) {
  Footprint f;
  Vec3 h = glm::max(spec.size, Vec3(0.0f)) * 0.5f;
  if (spec.shape == NavObstacle::Shape::Cylinder) {
    f.kind = Kind::Cylinder;
    Vec3 c = Vec3(toWorld * glm::vec4(spec.center, 1.0f));
    Vec3 sx = Vec3(toWorld[0]), sy = Vec3(toWorld[1]), sz = Vec3(toWorld[2]);
    f.radius = h.x * std::max(glm::length(sx), glm::length(sz));
    float halfHeight = h.y * glm::length(sy);
    f.centerX = c.x;
    f.centerZ = c.z;
    f.ymin = c.y - halfHeight;
    f.ymax = c.y + halfHeight;
    f.minX = c.x - f.radius;
    f.maxX = c.x + f.radius;
    f.minZ = c.z - f.radius;
    f.maxZ = c.z + f.radius;
    f.empty = !(f.radius > 0.0f) || !Finite(f);
    return f;
  }
  f.kind = Kind::Box;
  std::array<Vec2, 8> flat;
  f.ymin = INFINITY;
  f.ymax = -INFINITY;
  for (int i = 0; i < 8; ++i) {
    Vec3 local = spec.center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    Vec3 p = Vec3(toWorld * glm::vec4(local, 1.0f));
    flat[static_cast<size_t>(i)] = Vec2(p.x, p.z);
    f.ymin = std::min(f.ymin, p.y);
    f.ymax = std::max(f.ymax, p.y);
  }
  Vec2 outline[8];
  f.nverts = Hull(flat, 8, outline);
  for (int i = 0; i < f.nverts; ++i) {
    f.verts[i * 3 + 0] = outline[i].x;
    f.verts[i * 3 + 1] = f.ymin;
    f.verts[i * 3 + 2] = outline[i].y;
  }
  if (f.nverts > 0) SetBounds(f, outline, f.nverts);
  f.empty = f.nverts < 3 || !Finite(f);
  return f;
}

TileGrid TileGrid::From(const NavConfig& c) {
  TileGrid g;
  g.cs = c.cellSize > 0.0f ? c.cellSize : 0.15f;
  g.ch = c.cellHeight > 0.0f ? c.cellHeight : 0.1f;
  g.tileCells = std::max(8, static_cast<int>(std::lround(c.tileSize / g.cs)));
  g.tileWidth = static_cast<float>(g.tileCells) * g.cs;
  g.walkableHeight = std::max(3, static_cast<int>(std::ceil(c.agentHeight / g.ch)));
  g.walkableClimb = std::max(0, static_cast<int>(std::floor(c.agentClimb / g.ch)));
  g.walkableRadius = std::clamp(static_cast<int>(std::ceil(c.agentRadius / g.cs)), 0, 254);
  g.borderCells = g.walkableRadius + 3;
  return g;
}

void TileGrid::TileRange(float minX, float minZ, float maxX, float maxZ, int& tx0, int& tz0, int& tx1,
                         int& tz1) const {
  float b = static_cast<float>(borderCells) * cs;
  tx0 = static_cast<int>(std::floor((minX - b) / tileWidth));
  tz0 = static_cast<int>(std::floor((minZ - b) / tileWidth));
  tx1 = static_cast<int>(std::floor((maxX + b) / tileWidth));
  tz1 = static_cast<int>(std::floor((maxZ + b) / tileWidth));
}

TileGround::~TileGround() { Clear(); }
TileGround::TileGround(TileGround&& o) noexcept
    : chf_(std::exchange(o.chf_, nullptr)),
      areas_(std::move(o.areas_)),
      built_(std::exchange(o.built_, false)) {}
TileGround& TileGround::operator=(TileGround&& o) noexcept {
  if (this != &o) {
    Clear();
    chf_ = std::exchange(o.chf_, nullptr);
    areas_ = std::move(o.areas_);
    built_ = std::exchange(o.built_, false);
  }
  return *this;
}
void TileGround::Clear() {
  if (chf_) rcFreeCompactHeightfield(chf_);
  chf_ = nullptr;
  areas_.clear();
  built_ = false;
}

namespace {

rcConfig TileConfig(const NavConfig& config, const TileGrid& grid, int tx, int tz) {
  rcConfig cfg{};
  cfg.cs = grid.cs;
  cfg.ch = grid.ch;
  cfg.walkableSlopeAngle = std::clamp(config.maxSlopeDegrees, 0.0f, 89.0f);
  cfg.walkableHeight = grid.walkableHeight;
  cfg.walkableClimb = grid.walkableClimb;
  cfg.walkableRadius = grid.walkableRadius;
  cfg.maxEdgeLen = static_cast<int>(12.0f / grid.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = grid.tileCells;
  cfg.borderSize = grid.borderCells;
  cfg.width = cfg.height = grid.tileCells + 2 * grid.borderCells;
  cfg.bmin[0] = grid.BuiltMinX(tx);
  cfg.bmin[1] = config.minHeight;
  cfg.bmin[2] = grid.BuiltMinZ(tz);
  cfg.bmax[0] = grid.BuiltMaxX(tx);
  cfg.bmax[1] = config.maxHeight;
  cfg.bmax[2] = grid.BuiltMaxZ(tz);
  return cfg;
}

// The surfaces as open space: rasterised, filtered, compacted. Null when the tile holds no ground.
rcCompactHeightfield* BuildGround(rcContext& ctx, const rcConfig& cfg,
                                  const std::vector<const Footprint*>& sources, bool& ok) {
  ok = false;
  Heightfield hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return nullptr;
  bool anySurface = false;
  for (const Footprint* f : sources) {
    if (f->kind != Kind::Surface) continue;
    int tris[6] = {0, 1, 2, 0, 2, 3};
    // A mirrored node turns the rectangle face down; walk it the right way round.
    Vec3 a(f->verts[0], f->verts[1], f->verts[2]), b(f->verts[3], f->verts[4], f->verts[5]),
        c(f->verts[6], f->verts[7], f->verts[8]);
    if (glm::cross(b - a, c - a).y < 0.0f) std::swap(tris[1], tris[2]), std::swap(tris[4], tris[5]);
    unsigned char areas[2] = {RC_NULL_AREA, RC_NULL_AREA};
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, f->verts, 4, tris, 2, areas);
    // A voxel's top is the cell boundary above what it holds; half a cell down, a surface at a multiple of
    // the cell height gets its top exactly at its own height (anything else within half a cell).
    float lowered[12];
    for (int i = 0; i < 12; ++i) lowered[i] = f->verts[i] - (i % 3 == 1 ? cfg.ch * 0.5f : 0.0f);
    if (!rcRasterizeTriangles(&ctx, lowered, 4, tris, areas, 2, *hf, cfg.walkableClimb)) return nullptr;
    anySurface = true;
  }
  ok = true;
  if (!anySurface) return nullptr;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
    if (chf) rcFreeCompactHeightfield(chf);
    ok = false;
    return nullptr;
  }
  if (chf->spanCount == 0) {
    rcFreeCompactHeightfield(chf);
    return nullptr;
  }
  return chf;
}

}  // namespace

bool BuildTile(const NavConfig& config, const TileGrid& grid, int tx, int tz,
               const std::vector<const Footprint*>& sources, TileGround& ground, unsigned char*& data,
               int& size) {
  data = nullptr;
  size = 0;
  LogContext ctx;
  rcConfig cfg = TileConfig(config, grid, tx, tz);
  if (!ground.built()) {
    bool ok = false;
    ground.chf_ = BuildGround(ctx, cfg, sources, ok);
    if (!ok) return false;
    if (ground.chf_) ground.areas_.assign(ground.chf_->areas, ground.chf_->areas + ground.chf_->spanCount);
    ground.built_ = true;
  }
  if (!ground.chf_) return true;
  rcCompactHeightfield& chf = *ground.chf_;
  std::copy(ground.areas_.begin(), ground.areas_.end(), chf.areas);

  // Nothing may stand under an obstacle that is lower than an agent.
  const float clearance = static_cast<float>(grid.walkableHeight) * grid.ch;
  for (const Footprint* f : sources) {
    if (f->kind == Kind::Box) {
      rcMarkConvexPolyArea(&ctx, f->verts, f->nverts, f->ymin - clearance, f->ymax, RC_NULL_AREA, chf);
    } else if (f->kind == Kind::Cylinder) {
      const float base[3] = {f->centerX, f->ymin - clearance, f->centerZ};
      rcMarkCylinderArea(&ctx, base, f->radius, f->ymax - f->ymin + clearance, RC_NULL_AREA, chf);
    }
  }
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, chf)) return false;
  if (!rcBuildLayerRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea)) return false;

  ContourSet cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
  if (cset->nconts == 0) return true;
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
  if (pmesh->npolys == 0) return true;
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  if (pmesh->nverts >= 0xffff || pmesh->npolys > config.maxPolysPerTile) {
    Log::Warning("navigation: tile " + std::to_string(tx) + "," + std::to_string(tz) + " has " +
                 std::to_string(pmesh->npolys) + " polygons, more than maxPolysPerTile; left out");
    return false;
  }

  // Every surface is a plane: the polygons' corners carry the heights, no detail mesh is needed.
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.walkableHeight = config.agentHeight;
  p.walkableRadius = config.agentRadius;
  p.walkableClimb = config.agentClimb;
  p.tileX = tx;
  p.tileY = tz;
  p.tileLayer = 0;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    Log::Warning("navigation: tile " + std::to_string(tx) + "," + std::to_string(tz) + " could not be built");
    data = nullptr;
    size = 0;
    return false;
  }
  return true;
}

}  // namespace platform::navbake
