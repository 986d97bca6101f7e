// nav_bake.h — inside the navigation service: world footprints of the declared surfaces and obstacles, and
// the Recast build of one mesh tile from them. Used by nav.cpp only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav.h"

struct rcCompactHeightfield;

namespace platform::navbake {

enum class Kind : uint8_t { Surface, Box, Cylinder };

// A source as placed in the world, ready for the voxels.
struct Footprint {
  Kind kind = Kind::Surface;
  float verts[8 * 3] = {};  ///< surface: its 4 corners; box: the outline seen from above (y = ymin)
  int nverts = 0;
  float ymin = 0.0f, ymax = 0.0f;  ///< world height range (box, cylinder; a surface's own corners for it)
  float centerX = 0.0f, centerZ = 0.0f, radius = 0.0f;       ///< cylinder
  float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;  ///< outline bounds seen from above
  bool empty = true;                                         ///< zero area: cuts and adds nothing
};

Footprint SurfaceFootprint(const glm::mat4& toWorld, Vec2 size, Vec3 center);
Footprint ObstacleFootprint(const glm::mat4& toWorld, const NavObstacle::Spec& spec);

// Tile geometry derived from a config.
struct TileGrid {
  float cs = 0.15f, ch = 0.1f;
  int tileCells = 107;  ///< cells along a tile's side
  int borderCells = 5;  ///< extra cells built around a tile so its edges match its neighbours'
  float tileWidth = 16.0f;
  int walkableHeight = 18, walkableClimb = 3, walkableRadius = 2;  ///< in voxels

  static TileGrid From(const NavConfig& c);
  // The tiles whose built area (tile plus border) overlaps [minX, maxX] × [minZ, maxZ].
  void TileRange(float minX, float minZ, float maxX, float maxZ, int& tx0, int& tz0, int& tx1,
                 int& tz1) const;
  float BuiltMinX(int tx) const { return tx * tileWidth - borderCells * cs; }
  float BuiltMinZ(int tz) const { return tz * tileWidth - borderCells * cs; }
  float BuiltMaxX(int tx) const { return (tx + 1) * tileWidth + borderCells * cs; }
  float BuiltMaxZ(int tz) const { return (tz + 1) * tileWidth + borderCells * cs; }
};

// A tile's ground as voxels (the surfaces rasterised, before any obstacle is cut), kept so that a change of
// obstacles alone rebuilds the tile from here.
class TileGround {
 public:
  TileGround() = default;
  ~TileGround();
  TileGround(TileGround&& o) noexcept;
  TileGround& operator=(TileGround&& o) noexcept;
  TileGround(const TileGround&) = delete;
  TileGround& operator=(const TileGround&) = delete;

  bool built() const { return built_; }
  void Clear();

 private:
  friend bool BuildTile(const NavConfig&, const TileGrid&, int, int, const std::vector<const Footprint*>&,
                        TileGround&, unsigned char*&, int&);
  rcCompactHeightfield* chf_ = nullptr;  // null: no walkable ground in the tile
  std::vector<unsigned char> areas_;     // the ground's own areas, restored before obstacles are cut
  bool built_ = false;
};

// Builds tile (tx, tz) from the footprints that overlap it. The ground comes from `ground` unless it was
// cleared (a surface changed), in which case the surfaces are rasterised into it first. On success with
// walkable polygons, `data`/`size` hold Detour tile data allocated with dtAlloc (the mesh takes ownership);
// no polygons gives data == nullptr and true. False on a build failure (logged).
bool BuildTile(const NavConfig& config, const TileGrid& grid, int tx, int tz,
               const std::vector<const Footprint*>& sources, TileGround& ground, unsigned char*& data,
               int& size);

}  // namespace platform::navbake
