// The navigation service: declared sources and the tiles they dirty, the crowd and its agent table, the
// Navigation stage and the queries. The Recast side of a tile build is in nav_bake.cpp.
#include "platform/nav.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <glm/gtx/norm.hpp>

#include "platform/log.h"
#include "platform/nav_bake.h"
#include "platform/random.h"
#include "platform/time.h"

namespace platform {

namespace {

// Every Detour allocation goes through here, so a benchmark can show that the crowd step takes none.
std::atomic<uint64_t> gLibraryAllocations{0};
void* CountedAlloc(size_t size, dtAllocHint) {
  gLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountedFree(void* p) { std::free(p); }
void InstallCountingAllocator() {
  static std::once_flag once;
  std::call_once(once, [] { dtAllocSetCustom(CountedAlloc, CountedFree); });
}

constexpr float kMovedSq = 1e-6f;  // m²: a node farther than 1 mm from where the agent put it was moved
constexpr float kTurnSpeedSq = 0.0025f;  // (m/s)²: slower than 5 cm/s, an agent keeps its facing
// An agent that wants to walk but moves at under a quarter of its speed for a while is stuck (separation
// alone cannot part two people face to face): it steps aside to its right, then plans again. Both of a
// facing pair step right, so they pass.
constexpr float kStuckSpeedShare = 0.25f;
constexpr float kStuckAfter = 0.25f;       // s
constexpr float kSidestepFor = 0.4f;       // s
constexpr float kSidestepSpeed = 0.6f;     // share of the agent's speed
constexpr float kSidestepCooldown = 1.0f;  // s before it may step aside again
constexpr int kMaxStraightPath = 256;
constexpr int kSourcesLookedAtPerFrame = 8;  // a moved source is seen within a few frames
constexpr int kMaxQueryPolys = 64;

uint64_t TileKey(int tx, int tz) {
  return static_cast<uint64_t>(static_cast<uint32_t>(tx)) << 32 | static_cast<uint32_t>(tz);
}
int KeyX(uint64_t k) { return static_cast<int>(static_cast<uint32_t>(k >> 32)); }
int KeyZ(uint64_t k) { return static_cast<int>(static_cast<uint32_t>(k & 0xffffffffu)); }

float HorizontalDistanceSq(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

int CeilLog2(int v) {
  int bits = 0;
  while ((1 << bits) < v) ++bits;
  return bits;
}

bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c)
    if (a[c] != b[c]) return false;
  return true;
}

// The world transform of the parent the agents being moved share (people usually hang under one node),
// computed once per stage instead of once per agent. Dropped when a node it depends on is written.
class ParentFrame {
 public:
  Vec3 Position(const Node& n) {
    Fetch(n.parent());
    return parent_ ? Vec3(toWorld_ * glm::vec4(n.localPosition(), 1.0f)) : n.localPosition();
  }
  void Place(Node& n, Vec3 position, const Quat* rotation) {
    Fetch(n.parent());
    n.SetLocalPosition(parent_ ? Vec3(toLocal_ * glm::vec4(position, 1.0f)) : position);
    if (rotation) n.SetLocalRotation(parent_ ? inverseRotation_ * *rotation : *rotation);
    for (int i = 0; i < depth_; ++i)
      if (chain_[i] == &n) valid_ = false;
  }

 private:
  void Fetch(const Node* parent) {
    if (valid_ && parent == parent_) return;
    parent_ = parent;
    valid_ = true;
    depth_ = 0;
    if (!parent) return;
    for (const Node* a = parent; a; a = a->parent()) {
      if (depth_ == kMaxDepth) {
        valid_ = false;  // too deep to track: recomputed for every agent
        break;
      }
      chain_[depth_++] = a;
    }
    toWorld_ = parent->localToWorld();
    toLocal_ = glm::inverse(toWorld_);
    inverseRotation_ = glm::inverse(parent->rotation());
  }
  static constexpr int kMaxDepth = 8;
  const Node* parent_ = nullptr;
  bool valid_ = false;
  const Node* chain_[kMaxDepth] = {};
  int depth_ = 0;
  glm::mat4 toWorld_{1.0f}, toLocal_{1.0f};
  Quat inverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The service's tables

struct Navigation::AgentSlot {
  NavAgent* agent = nullptr;  // null: a free slot
  Node* node = nullptr;
  int crowd = -1;       // index in the crowd; -1 walks straight (or is not placed yet)
  bool placed = false;  // put somewhere since it was enabled
  Vec3 position{0.0f};  // where the agent is (what it wrote into its node)
  Vec3 velocity{0.0f};
  float yaw = 0.0f;  // radians about +y, 0 = facing +z
  uint32_t settingsSeen = 0;
  uint32_t destinationSeen = 0;
  bool stoppedSeen = false;
  bool fresh = true;         // nothing passed on to the crowd yet
  bool moveNode = false;     // `position` was set by a placement: the node must follow
  float stuckFor = 0.0f;     // s
  float sidestepFor = 0.0f;  // s left of a step aside
  float cooldown = 0.0f;     // s
  // The path as last planned.
  Vec3 end{0.0f};  // the point walked to (the destination moved onto the mesh)
  bool pending = false;
  bool partial = false;
  bool endMoved = false;  // the destination itself was off the mesh
  bool failed = false;    // no ground anywhere near the destination: nothing to walk to
};

struct Source {
  Component* owner = nullptr;  // null: a free slot
  bool surface = false;        // a NavSurface, else a NavObstacle
  glm::mat4 seen{0.0f};        // its node's transform at the last look
  glm::mat4 baked{0.0f};       // the transform its footprint is from
  navbake::Footprint footprint;
};

struct Navigation::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  navbake::TileGrid grid;

  std::vector<Source> sources;
  std::vector<int> freeSources;
  std::vector<uint64_t> dirty;        // tiles to rebuild (keys, sorted and unique after a rebuild)
  std::vector<uint64_t> dirtyGround;  // of those, the ones whose surfaces changed
  std::map<uint64_t, navbake::TileGround> grounds;
  std::vector<const navbake::Footprint*> gather;
  bool everBuilt = false;  // the first mesh is built whole; later changes a few tiles per frame
  bool meshChanged = false;
  size_t nextSourceLook = 0;
  int polygons = 0;
  int tiles = 0;
  int tilesRebuilt = 0;

  std::vector<AgentSlot> slots;
  std::vector<int> freeSlots;
  int liveAgents = 0;
  bool warnedFull = false;

  // Query scratch, sized once.
  float straight[kMaxStraightPath * 3];
  unsigned char straightFlags[kMaxStraightPath];
  dtPolyRef straightRefs[kMaxStraightPath];
  dtPolyRef polys[kMaxQueryPolys];

  ~Impl() { Free(); }
  // The mesh point nearest to `p` within `radius` horizontally and `height` vertically. (Detour answers with
  // the nearest point of any polygon whose bounds meet the search box, which may lie well outside it.)
  bool Nearest(Vec3 p, float radius, float height, dtPolyRef& ref, float* out) const {
    ref = 0;
    if (polygons == 0) return false;
    const float ext[3] = {radius, height, radius};
    if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, out)) || !ref) return false;
    float dx = out[0] - p.x, dz = out[2] - p.z;
    if (dx * dx + dz * dz > radius * radius * 1.0001f + 1e-8f || std::abs(out[1] - p.y) > height + 1e-4f)
      ref = 0;
    return ref != 0;
  }
  bool Place(const NavConfig& c, AgentSlot& s, Vec3 p, float reach, bool onlyIfGround);
  void LookAtAllSources();
  void Plan(const NavConfig& c, AgentSlot& s);
  void Free() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
  }

  void MarkDirty(const navbake::Footprint& f) {
    if (f.empty) return;
    int tx0, tz0, tx1, tz1;
    grid.TileRange(f.minX, f.minZ, f.maxX, f.maxZ, tx0, tz0, tx1, tz1);
    for (int tx = tx0; tx <= tx1; ++tx)
      for (int tz = tz0; tz <= tz1; ++tz) {
        dirty.push_back(TileKey(tx, tz));
        if (f.kind == navbake::Kind::Surface) dirtyGround.push_back(TileKey(tx, tz));
      }
  }
};

namespace {

navbake::Footprint FootprintOf(const Source& s, const glm::mat4& m) {
  if (s.surface) {
    auto& surface = static_cast<const NavSurface&>(*s.owner);
    return navbake::SurfaceFootprint(m, surface.size(), surface.center());
  }
  return navbake::ObstacleFootprint(m, static_cast<const NavObstacle&>(*s.owner).spec());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Sources

NavSurface::~NavSurface() {
  if (nav_ && source_ >= 0) nav_->RemoveSource(source_);
}
void NavSurface::SetSize(Vec2 s) {
  size_ = s;
  if (nav_ && source_ >= 0) nav_->TouchSource(source_);
}
void NavSurface::SetCenter(Vec3 c) {
  center_ = c;
  if (nav_ && source_ >= 0) nav_->TouchSource(source_);
}
void NavSurface::OnEnable() {
  nav_ = &world().Get<Navigation>();
  if (source_ < 0) source_ = nav_->AddSource(*this);
}
void NavSurface::OnDisable() {
  if (nav_ && source_ >= 0) nav_->RemoveSource(source_);
  source_ = -1;
}

NavObstacle::~NavObstacle() {
  if (nav_ && source_ >= 0) nav_->RemoveSource(source_);
}
void NavObstacle::SetSpec(const Spec& s) {
  spec_ = s;
  if (nav_ && source_ >= 0) nav_->TouchSource(source_);
}
void NavObstacle::OnEnable() {
  nav_ = &world().Get<Navigation>();
  if (source_ < 0) source_ = nav_->AddSource(*this);
}
void NavObstacle::OnDisable() {
  if (nav_ && source_ >= 0) nav_->RemoveSource(source_);
  source_ = -1;
}

int Navigation::AddSource(Component& owner) {
  Impl& m = *impl_;
  int i;
  if (!m.freeSources.empty()) {
    i = m.freeSources.back();
    m.freeSources.pop_back();
  } else {
    i = static_cast<int>(m.sources.size());
    m.sources.emplace_back();
  }
  Source& s = m.sources[static_cast<size_t>(i)];
  s.owner = &owner;
  s.surface = dynamic_cast<NavSurface*>(&owner) != nullptr;
  s.seen = s.baked = owner.node().localToWorld();
  s.footprint = FootprintOf(s, s.baked);
  m.MarkDirty(s.footprint);
  return i;
}

void Navigation::RemoveSource(int i) {
  Impl& m = *impl_;
  Source& s = m.sources[static_cast<size_t>(i)];
  if (!s.owner) return;
  m.MarkDirty(s.footprint);
  if (s.surface)
    static_cast<NavSurface*>(s.owner)->source_ = -1;
  else
    static_cast<NavObstacle*>(s.owner)->source_ = -1;
  s = Source{};
  m.freeSources.push_back(i);
}

void Navigation::TouchSource(int i) {
  Impl& m = *impl_;
  Source& s = m.sources[static_cast<size_t>(i)];
  if (!s.owner) return;
  m.MarkDirty(s.footprint);
  s.seen = s.baked = s.owner->node().localToWorld();
  s.footprint = FootprintOf(s, s.baked);
  m.MarkDirty(s.footprint);
}

// Takes every source's footprint from its node's transform now (a moved one without waiting for it to
// hold still).
void Navigation::Impl::LookAtAllSources() {
  for (Source& s : sources) {
    if (!s.owner) continue;
    glm::mat4 now = s.owner->node().localToWorld();
    s.seen = now;
    if (SameMatrix(now, s.baked)) continue;
    MarkDirty(s.footprint);
    s.baked = now;
    s.footprint = FootprintOf(s, now);
    MarkDirty(s.footprint);
  }
}

void Navigation::Rebuild() {
  impl_->LookAtAllSources();
  BuildPending(INT_MAX);
}

void Navigation::BuildPending(int limit) {
  Impl& m = *impl_;
  if (m.dirty.empty()) return;
  if (!m.everBuilt || m.polygons == 0) {  // nothing on the mesh yet to keep smooth: all of it, as it is now
    m.LookAtAllSources();
    limit = INT_MAX;
  }
  for (auto* v : {&m.dirty, &m.dirtyGround}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  size_t count = std::min(m.dirty.size(), static_cast<size_t>(std::max(limit, 0)));
  if (count == 0) return;
  for (size_t k = 0; k < count; ++k) {
    uint64_t key = m.dirty[k];
    int tx = KeyX(key), tz = KeyZ(key);
    navbake::TileGround& ground = m.grounds[key];
    if (std::binary_search(m.dirtyGround.begin(), m.dirtyGround.end(), key)) ground.Clear();
    float x0 = m.grid.BuiltMinX(tx), z0 = m.grid.BuiltMinZ(tz), x1 = m.grid.BuiltMaxX(tx),
          z1 = m.grid.BuiltMaxZ(tz);
    m.gather.clear();
    for (const Source& s : m.sources) {
      const navbake::Footprint& f = s.footprint;
      if (!s.owner || f.empty || f.maxX < x0 || f.minX > x1 || f.maxZ < z0 || f.minZ > z1) continue;
      m.gather.push_back(&f);
    }
    unsigned char* data = nullptr;
    int size = 0;
    if (!navbake::BuildTile(config_, m.grid, tx, tz, m.gather, ground, data, size))
      continue;  // old tile stays
    ++m.tilesRebuilt;
    if (dtTileRef old = m.mesh->getTileRefAt(tx, tz, 0)) m.mesh->removeTile(old, nullptr, nullptr);
    if (data && dtStatusFailed(m.mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      Log::Warning("navigation: no room for tile " + std::to_string(tx) + "," + std::to_string(tz) +
                   " (maxTiles " + std::to_string(config_.maxTiles) + ")");
    }
  }
  auto built = [&](uint64_t key) {
    return std::binary_search(m.dirty.begin(), m.dirty.begin() + count, key);
  };
  m.dirtyGround.erase(std::remove_if(m.dirtyGround.begin(), m.dirtyGround.end(), built), m.dirtyGround.end());
  m.dirty.erase(m.dirty.begin(), m.dirty.begin() + static_cast<std::ptrdiff_t>(count));
  m.everBuilt = m.everBuilt || m.dirty.empty();
  m.meshChanged = true;
  m.tiles = m.polygons = 0;
  const dtNavMesh* mesh = m.mesh;
  for (int i = 0; i < mesh->getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh->getTile(i); t && t->header) {
      ++m.tiles;
      m.polygons += t->header->polyCount;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Agents

NavAgent::NavAgent(float maxSpeed, float radius) : maxSpeed_(0.0f), radius_(0.0f) {
  SetMaxSpeed(maxSpeed);
  SetRadius(radius);
}

NavAgent::~NavAgent() {
  if (nav_ && slot_ >= 0) nav_->RemoveAgent(*this);
}

void NavAgent::SetMaxSpeed(float v) {
  maxSpeed_ = std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
  Changed();
}
void NavAgent::SetStopped(bool v) { stopped_ = v; }
void NavAgent::SetRadius(float r) {
  radius_ = std::isfinite(r) ? std::max(r, 0.0f) : 0.0f;
  Changed();
}
void NavAgent::SetAcceleration(float a) {
  if (std::isfinite(a) && a > 0.0f) acceleration_ = a;
  Changed();
}
void NavAgent::SetAngularSpeed(float d) {
  if (std::isfinite(d) && d > 0.0f) angularSpeed_ = d;
}

void NavAgent::Destine(Vec3 p) {
  destination_ = p;
  hasDestination_ = true;
  ++destinationVersion_;
}
void NavAgent::SetDestination(Vec3 p) {
  if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) Destine(p);
}
void NavAgent::ResetPath() {
  hasDestination_ = false;
  ++destinationVersion_;
}
bool NavAgent::hasDestination() const { return hasDestination_; }
Vec3 NavAgent::destination() const { return destination_; }

void NavAgent::OnEnable() {
  nav_ = &world().Get<Navigation>();
  if (!setter_) setter_ = node().GetComponent<NavDestination>();
  if (slot_ < 0) nav_->AddAgent(*this);
}
void NavAgent::OnDisable() {
  if (nav_ && slot_ >= 0) nav_->RemoveAgent(*this);
}

void NavDestination::OnEnable() {
  if (auto* agent = node().GetComponent<NavAgent>()) agent->setter_ = this;
}

const Navigation::AgentSlot* Navigation::SlotOf(const NavAgent& a) const {
  return a.slot_ >= 0 ? &impl_->slots[static_cast<size_t>(a.slot_)] : nullptr;
}

bool NavAgent::pathPending() const {
  const auto* s = nav_ ? nav_->SlotOf(*this) : nullptr;
  if (!s || !hasDestination_ || stopped_) return false;
  return s->destinationSeen != destinationVersion_ || s->fresh || s->pending;
}

bool NavAgent::pathPartial() const {
  const auto* s = nav_ ? nav_->SlotOf(*this) : nullptr;
  return s && hasDestination_ && !pathPending() && (s->partial || s->endMoved || s->failed);
}

Vec3 NavAgent::pathEnd() const {
  const auto* s = nav_ ? nav_->SlotOf(*this) : nullptr;
  if (!hasDestination_) return s ? s->position : node().position();
  if (!s || pathPending()) return destination_;
  return s->end;
}

float NavAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  const auto* s = nav_ ? nav_->SlotOf(*this) : nullptr;
  if (!s) return glm::distance(node().position(), destination_);
  if (pathPending()) return glm::distance(s->position, destination_);
  if (s->failed) return 0.0f;
  if (s->crowd < 0) return glm::distance(s->position, s->end);
  Navigation::Impl& m = *nav_->impl_;
  const dtCrowdAgent* ag = m.crowd->getAgent(s->crowd);
  // The crowd keeps the next few corners; when the last of them is the end, they are the whole path.
  float sum = 0.0f;
  const float* from = ag->npos;
  if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    for (int i = 0; i < ag->ncorners; ++i) {
      const float* c = &ag->cornerVerts[i * 3];
      sum += dtVdist(from, c);
      from = c;
    }
    return sum;
  }
  int n = 0;
  if (ag->corridor.getPathCount() == 0 ||
      dtStatusFailed(m.query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                               ag->corridor.getPathCount(), m.straight, m.straightFlags,
                                               m.straightRefs, &n, kMaxStraightPath)))
    return glm::distance(s->position, s->end);
  for (int i = 0; i < n; ++i) {
    sum += dtVdist(from, &m.straight[i * 3]);
    from = &m.straight[i * 3];
  }
  return sum;
}

bool NavAgent::HasArrived(float radius) const {
  if (!hasDestination_) return true;
  const auto* s = nav_ ? nav_->SlotOf(*this) : nullptr;
  if (!s) return glm::distance(node().position(), destination_) < radius;
  if (pathPending()) return false;
  if (s->failed) return true;
  // The path is never shorter than the straight line: most frames answer without walking the path.
  if (HorizontalDistanceSq(s->position, s->end) >= radius * radius) return false;
  return remainingDistance() < radius;
}

bool NavAgent::isOnNavMesh() const {
  const auto* s = nav_ ? nav_->SlotOf(*this) : nullptr;
  return s && s->crowd >= 0;
}

Vec3 NavAgent::velocity() const {
  const auto* s = nav_ ? nav_->SlotOf(*this) : nullptr;
  return s ? s->velocity : Vec3(0.0f);
}

void NavAgent::Warp(Vec3 position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  if (nav_ && slot_ >= 0) {
    nav_->WarpAgent(*this, position);
    return;
  }
  Navigation& nav = world().Get<Navigation>();
  node().SetPosition(nav.NearestPoint(position, nav.config().placementRadius).value_or(position));
}

// ---------------------------------------------------------------------------------------------------------
// Navigation: set-up

Navigation::Navigation(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  InstallCountingAllocator();
  Configure(NavConfig{});
  world.AddStageHook(Stage::Navigation, [this] { Step(); });
}

Navigation::~Navigation() {
  // Every node goes before the services; this matters only for objects that outlive their world.
  for (Source& s : impl_->sources) {
    if (!s.owner) continue;
    if (s.surface) {
      static_cast<NavSurface*>(s.owner)->nav_ = nullptr;
      static_cast<NavSurface*>(s.owner)->source_ = -1;
    } else {
      static_cast<NavObstacle*>(s.owner)->nav_ = nullptr;
      static_cast<NavObstacle*>(s.owner)->source_ = -1;
    }
  }
  for (AgentSlot& s : impl_->slots)
    if (s.agent) {
      s.agent->nav_ = nullptr;
      s.agent->slot_ = -1;
    }
}

Navigation& Navigation::Get() { return World::Current().Get<Navigation>(); }

uint64_t Navigation::libraryAllocations() { return gLibraryAllocations.load(std::memory_order_relaxed); }

void Navigation::Configure(const NavConfig& config) {
  Impl& m = *impl_;
  config_ = config;
  config_.maxAgents = std::max(config_.maxAgents, 1);
  config_.maxAgentRadius = std::max(config_.maxAgentRadius, 0.01f);
  config_.maxTiles = std::clamp(config_.maxTiles, 1, 4096);
  config_.maxPolysPerTile = std::clamp(config_.maxPolysPerTile, 1, 1 << 14);
  config_.avoidanceQuality = std::clamp(config_.avoidanceQuality, 0, 3);
  config_.tileRebuildsPerFrame = std::max(config_.tileRebuildsPerFrame, 1);
  m.grid = navbake::TileGrid::From(config_);
  m.Free();

  // Polygon ids hold a tile, a polygon and a salt (at least 10 bits) in 32 bits.
  int tileBits = CeilLog2(config_.maxTiles), polyBits = CeilLog2(config_.maxPolysPerTile);
  if (tileBits + polyBits > 22) polyBits = 22 - tileBits;
  config_.maxPolysPerTile = 1 << polyBits;
  dtNavMeshParams params{};
  params.orig[0] = params.orig[1] = params.orig[2] = 0.0f;
  params.tileWidth = params.tileHeight = m.grid.tileWidth;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  m.mesh = dtAllocNavMesh();
  m.query = dtAllocNavMeshQuery();
  m.crowd = dtAllocCrowd();
  if (!m.mesh || dtStatusFailed(m.mesh->init(&params)) || !m.query ||
      dtStatusFailed(m.query->init(m.mesh, 2048)) || !m.crowd ||
      !m.crowd->init(config_.maxAgents, config_.maxAgentRadius, m.mesh))
    std::abort();  // out of memory at start-up
  m.filter.setIncludeFlags(0xffff);
  m.filter.setExcludeFlags(0);
  // Velocity sampling, from cheap to fine; used only when avoidanceQuality > 0.
  const unsigned char divs[3] = {5, 5, 7}, rings[3] = {2, 2, 2}, depth[3] = {1, 2, 3};
  for (int q = 0; q < 3; ++q) {
    dtObstacleAvoidanceParams p = *m.crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = divs[q];
    p.adaptiveRings = rings[q];
    p.adaptiveDepth = depth[q];
    m.crowd->setObstacleAvoidanceParams(q, &p);
  }

  // Everything declared goes into the new mesh; every agent is put on it again at the next stage.
  m.dirty.clear();
  m.dirtyGround.clear();
  m.grounds.clear();
  m.everBuilt = false;
  m.tiles = m.polygons = 0;
  for (Source& s : m.sources)
    if (s.owner) m.MarkDirty(s.footprint);
  m.slots.reserve(static_cast<size_t>(config_.maxAgents));
  for (AgentSlot& s : m.slots) {
    if (!s.agent) continue;
    s.crowd = -1;
    s.placed = false;
    s.fresh = true;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Navigation: the agent table

namespace {

dtCrowdAgentParams CrowdParams(const NavAgent& a, const NavConfig& c) {
  dtCrowdAgentParams p{};
  p.radius = std::min(a.radius(), c.maxAgentRadius);
  p.height = c.agentHeight;
  p.maxAcceleration = a.acceleration();
  p.maxSpeed = a.maxSpeed();
  p.collisionQueryRange = std::max(p.radius * 4.0f, 1.0f);
  p.pathOptimizationRange = std::max(p.radius * 30.0f, 3.0f);
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if (c.avoidanceQuality > 0) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(c.avoidanceQuality - 1);
  }
  return p;
}

float YawOf(const Node& n) {
  Vec3 f = n.forward();
  return f.x * f.x + f.z * f.z > 1e-8f ? std::atan2(f.x, f.z) : 0.0f;
}

}  // namespace

void Navigation::AddAgent(NavAgent& agent) {
  Impl& m = *impl_;
  int i;
  if (!m.freeSlots.empty()) {
    i = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    i = static_cast<int>(m.slots.size());
    m.slots.emplace_back();
  }
  AgentSlot& s = m.slots[static_cast<size_t>(i)];
  s = AgentSlot{};
  s.agent = &agent;
  s.node = &agent.node();
  s.position = s.node->position();
  s.yaw = YawOf(*s.node);
  agent.slot_ = i;
  ++m.liveAgents;
}

void Navigation::RemoveAgent(NavAgent& agent) {
  Impl& m = *impl_;
  int i = agent.slot_;
  if (i < 0) return;
  AgentSlot& s = m.slots[static_cast<size_t>(i)];
  if (s.crowd >= 0) m.crowd->removeAgent(s.crowd);
  s = AgentSlot{};
  m.freeSlots.push_back(i);
  agent.slot_ = -1;
  --m.liveAgents;
}

namespace {

// Resets a crowd agent in place at a new position, as the crowd does for a new agent: no path, no speed.
void ResetCrowdAgent(dtCrowdAgent& ag, dtPolyRef ref, const float* pos) {
  ag.corridor.reset(ref, pos);
  ag.boundary.reset();
  ag.partial = false;
  ag.topologyOptTime = 0.0f;
  ag.targetReplanTime = 0.0f;
  ag.nneis = 0;
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.vel, 0, 0, 0);
  dtVcopy(ag.npos, pos);
  ag.desiredSpeed = 0.0f;
  ag.ncorners = 0;
  ag.state = DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace

void Navigation::WarpAgent(NavAgent& agent, Vec3 position) {
  BuildPending(0);
  AgentSlot& s = impl_->slots[static_cast<size_t>(agent.slot_)];
  impl_->Place(config_, s, position, config_.placementRadius, false);
  s.node->SetPosition(s.position);
  s.moveNode = false;
}

// Puts an agent at `p`: on the nearest mesh point within `reach` (joining the crowd if it was not in it),
// else as a straight walker at `p` itself. With onlyIfGround, an agent that finds no ground is left as it
// was.
bool Navigation::Impl::Place(const NavConfig& c, AgentSlot& s, Vec3 p, float reach, bool onlyIfGround) {
  dtPolyRef ref = 0;
  float nearest[3] = {p.x, p.y, p.z};
  Nearest(p, reach, std::max(c.agentHeight, reach), ref, nearest);
  int joined = s.crowd;
  if (ref && joined < 0) {
    dtCrowdAgentParams params = CrowdParams(*s.agent, c);
    joined = crowd->addAgent(nearest, &params);
    if (joined < 0 && !warnedFull) {
      Log::Warning("navigation: the crowd is full (" + std::to_string(c.maxAgents) +
                   " agents); more agents walk straight");
      warnedFull = true;
    }
  }
  bool onGround = ref && joined >= 0;
  if (!onGround && onlyIfGround) return false;
  s.placed = true;
  s.fresh = true;  // plan the destination again from here
  s.moveNode = true;
  s.velocity = Vec3(0.0f);
  if (!onGround) {
    if (s.crowd >= 0) crowd->removeAgent(s.crowd);
    s.crowd = -1;
    s.position = p;
    return false;
  }
  if (s.crowd >= 0)
    ResetCrowdAgent(*crowd->getEditableAgent(s.crowd), ref, nearest);
  else
    s.settingsSeen = s.agent->settingsVersion_;
  s.crowd = joined;
  s.position = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

// Passes the agent's destination and stopped flag on to the crowd.
void Navigation::Impl::Plan(const NavConfig& c, AgentSlot& s) {
  Impl& m = *this;
  NavAgent& a = *s.agent;
  s.destinationSeen = a.destinationVersion_;
  s.stoppedSeen = a.isStopped();
  s.fresh = false;
  s.sidestepFor = 0.0f;
  s.failed = s.partial = s.endMoved = s.pending = false;
  if (!a.hasDestination()) {
    s.end = s.position;
    if (s.crowd >= 0) m.crowd->resetMoveTarget(s.crowd);
    return;
  }
  Vec3 d = a.destination();
  if (s.crowd < 0) {
    s.end = d;
    return;
  }
  if (a.isStopped()) {
    m.crowd->resetMoveTarget(s.crowd);
    s.end = d;
    return;
  }
  // Off the mesh: the nearest ground near it, else the nearest within the wide search.
  dtPolyRef ref = 0;
  float nearest[3] = {d.x, d.y, d.z};
  if (!m.Nearest(d, c.placementRadius, std::max(c.agentHeight, c.placementRadius), ref, nearest))
    m.Nearest(d, c.destinationSearchRadius, std::max(c.agentHeight, c.destinationSearchRadius), ref, nearest);
  if (!ref || !m.crowd->requestMoveTarget(s.crowd, ref, nearest)) {
    m.crowd->resetMoveTarget(s.crowd);
    s.failed = true;
    s.end = s.position;
    return;
  }
  s.end = Vec3(nearest[0], nearest[1], nearest[2]);
  float slack = c.cellSize * 2.0f;
  s.endMoved = HorizontalDistanceSq(s.end, d) > slack * slack || std::abs(s.end.y - d.y) > c.agentHeight;
  s.pending = true;
}

// ---------------------------------------------------------------------------------------------------------
// Navigation: the stage

void Navigation::Unstick(Impl& m, AgentSlot& s, float dt) {
  const NavAgent& a = *s.agent;
  s.cooldown = std::max(s.cooldown - dt, 0.0f);
  if (s.sidestepFor > 0.0f) {
    s.sidestepFor -= dt;
    if (s.sidestepFor <= 0.0f) s.fresh = true;  // back to the destination at the next stage
    return;
  }
  const float r = a.radius();
  // Near its end an agent slows down on purpose; that is not being stuck.
  bool walking = a.hasDestination() && !a.isStopped() && !s.failed && !s.pending && !s.fresh &&
                 HorizontalDistanceSq(s.position, s.end) > 9.0f * r * r;
  float slow = kStuckSpeedShare * a.maxSpeed();
  bool stuck = walking && s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z < slow * slow;
  s.stuckFor = stuck ? s.stuckFor + dt : 0.0f;
  if (s.stuckFor < kStuckAfter || s.cooldown > 0.0f) return;
  const dtCrowdAgent* ag = m.crowd->getAgent(s.crowd);
  Vec3 toward = ag->ncorners > 0 ? Vec3(ag->cornerVerts[0], ag->cornerVerts[1], ag->cornerVerts[2]) : s.end;
  Vec2 ahead(toward.x - s.position.x, toward.z - s.position.z);
  if (glm::dot(ahead, ahead) < 1e-8f) return;
  ahead = glm::normalize(ahead);
  Vec2 aside = glm::normalize(ahead + 2.0f * Vec2(ahead.y, -ahead.x));  // mostly to the right
  const float v[3] = {aside.x * kSidestepSpeed * a.maxSpeed(), 0.0f, aside.y * kSidestepSpeed * a.maxSpeed()};
  m.crowd->requestMoveVelocity(s.crowd, v);
  s.sidestepFor = kSidestepFor;
  s.cooldown = kSidestepCooldown;
  s.stuckFor = 0.0f;
}

void Navigation::Step() {
  Impl& m = *impl_;
  // Sources that moved are rebuilt once they have held still between two looks.
  for (size_t k = 0, n = m.sources.size(); k < std::min<size_t>(n, kSourcesLookedAtPerFrame); ++k) {
    Source& s = m.sources[m.nextSourceLook++ % n];
    if (!s.owner) continue;
    glm::mat4 now = s.owner->node().localToWorld();
    if (!SameMatrix(now, s.seen)) {
      s.seen = now;
      continue;
    }
    if (SameMatrix(now, s.baked)) continue;
    m.MarkDirty(s.footprint);
    s.baked = now;
    s.footprint = FootprintOf(s, now);
    m.MarkDirty(s.footprint);
  }
  BuildPending(config_.tileRebuildsPerFrame);
  if (m.liveAgents == 0) {
    m.meshChanged = false;
    return;
  }

  // A destination whose ground went with a rebuilt tile is looked for again (the crowd would drop it when
  // the nearest ground is not right beside it). Agents that lost their own ground are found again by the
  // crowd, or below when it gives up on them.
  if (m.meshChanged) {
    m.meshChanged = false;
    for (AgentSlot& s : m.slots) {
      if (!s.agent || s.crowd < 0) continue;
      const dtCrowdAgent* ag = m.crowd->getAgent(s.crowd);
      if (ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY &&
          !m.mesh->isValidPolyRef(ag->targetRef))
        s.fresh = true;
    }
  }

  const float retargetSq = config_.retargetDistance * config_.retargetDistance;
  const float joinReach = config_.agentRadius + 2.0f * config_.cellSize;
  ParentFrame frame;
  for (AgentSlot& s : m.slots) {
    if (!s.agent) continue;
    NavAgent& a = *s.agent;
    if (NavDestination* d = a.setter_.get(); d && d->isActiveAndEnabled()) {
      Node* t = d->target.get();
      Vec3 want = t ? t->position() : d->point;
      if (!a.hasDestination() || glm::distance2(want, a.destination()) > retargetSq) a.Destine(want);
    }
    Vec3 at = frame.Position(*s.node);
    if (!s.placed)
      m.Place(config_, s, at, config_.placementRadius, false);
    else if (glm::distance2(at, s.position) > kMovedSq)
      m.Place(config_, s, at, config_.placementRadius, false);  // moved by someone else: start from there
    else if (s.crowd < 0 && m.polygons > 0)
      m.Place(config_, s, at, joinReach, true);  // a walker steps onto ground it reaches
    if (s.crowd >= 0 && s.settingsSeen != a.settingsVersion_) {
      dtCrowdAgentParams params = CrowdParams(a, config_);
      m.crowd->updateAgentParameters(s.crowd, &params);
      s.settingsSeen = a.settingsVersion_;
    }
    if (s.fresh || s.destinationSeen != a.destinationVersion_ || s.stoppedSeen != a.isStopped())
      m.Plan(config_, s);
  }

  const float dt = world_.time().dt;
  if (dt > 0.0f) m.crowd->update(dt, nullptr);

  for (AgentSlot& s : m.slots) {
    if (!s.agent) continue;
    NavAgent& a = *s.agent;
    Vec3 p = s.position;
    if (s.crowd >= 0) {
      const dtCrowdAgent* ag = m.crowd->getAgent(s.crowd);
      if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
        // The crowd lost its ground (it lies under an obstacle now): the nearest ground, or walk straight.
        m.Place(config_, s, s.position, config_.placementRadius, false);
        m.Plan(config_, s);
        ag = s.crowd >= 0 ? m.crowd->getAgent(s.crowd) : nullptr;
      }
      if (ag) {
        p = Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
        s.velocity = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
        if (s.pending && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
          s.pending = false;
          s.partial = ag->partial;
          const float* e = ag->corridor.getTarget();
          s.end = Vec3(e[0], e[1], e[2]);
        } else if (s.pending && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
          s.pending = false;
          s.failed = true;
          s.end = p;
        } else if (!s.pending && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
          s.partial = ag->partial;  // a replan may end elsewhere
        }
        if (config_.avoidanceQuality == 0 && dt > 0.0f) Unstick(m, s, dt);
      }
    } else if (dt > 0.0f) {
      // Straight toward the destination at full speed.
      s.velocity = Vec3(0.0f);
      if (a.hasDestination() && !a.isStopped()) {
        Vec3 to = a.destination() - p;
        float dist = glm::length(to), step = a.maxSpeed() * dt;
        Vec3 next = dist <= step ? a.destination() : p + to * (step / dist);
        s.velocity = (next - p) / dt;
        p = next;
      }
      s.end = a.hasDestination() ? a.destination() : p;
    }
    bool moved = s.moveNode || glm::distance2(p, s.position) > 0.0f;
    s.moveNode = false;
    s.position = p;
    const Quat* facing = nullptr;
    Quat turned;
    if (a.updateRotation && dt > 0.0f) {
      Vec3 v = s.velocity;
      if (v.x * v.x + v.z * v.z > kTurnSpeedSq) {
        float want = std::atan2(v.x, v.z);
        float delta = std::remainder(want - s.yaw, 2.0f * glm::pi<float>());
        float step = glm::radians(a.angularSpeed()) * dt;
        s.yaw += std::clamp(delta, -step, step);
        turned = glm::angleAxis(s.yaw, Vec3(0.0f, 1.0f, 0.0f));
        facing = &turned;
      }
    }
    if (moved || facing) frame.Place(*s.node, p, facing);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Navigation: queries

std::optional<Vec3> Navigation::NearestPoint(Vec3 p, float searchRadius) {
  BuildPending(0);
  Impl& m = *impl_;
  if (!(searchRadius >= 0.0f)) return std::nullopt;
  dtPolyRef ref = 0;
  float nearest[3];
  if (!m.Nearest(p, searchRadius, std::max(config_.agentHeight, searchRadius), ref, nearest))
    return std::nullopt;
  return Vec3(nearest[0], nearest[1], nearest[2]);
}

std::optional<Vec3> Navigation::RandomPointIn(const Bounds& box) {
  BuildPending(0);
  Impl& m = *impl_;
  if (m.polygons == 0) return std::nullopt;
  Random& rng = world_.Get<Random>();
  const float cy = (box.min.y + box.max.y) * 0.5f;
  const float hy = (box.max.y - box.min.y) * 0.5f + config_.agentClimb + config_.cellHeight;
  // Uniform over the walkable part of the box: draw in the box, keep a draw that stands on a polygon.
  constexpr int kTries = 16;
  for (int i = 0; i < kTries; ++i) {
    float x = rng.NextFloat(box.min.x, box.max.x), z = rng.NextFloat(box.min.z, box.max.z);
    const float c[3] = {x, cy, z}, ext[3] = {config_.cellSize, hy, config_.cellSize};
    dtPolyRef ref = 0;
    float nearest[3];
    bool over = false;
    m.query->findNearestPoly(c, ext, &m.filter, &ref, nearest, &over);
    if (ref && over) return Vec3(x, nearest[1], z);
  }
  // Little of the box is walkable: the point of the box's polygons nearest to its centre.
  const float c[3] = {(box.min.x + box.max.x) * 0.5f, cy, (box.min.z + box.max.z) * 0.5f};
  const float ext[3] = {(box.max.x - box.min.x) * 0.5f, hy, (box.max.z - box.min.z) * 0.5f};
  int n = 0;
  m.query->queryPolygons(c, ext, &m.filter, m.polys, &n, kMaxQueryPolys);
  std::optional<Vec3> best;
  float bestSq = INFINITY;
  for (int i = 0; i < n; ++i) {
    float q[3];
    if (dtStatusFailed(m.query->closestPointOnPoly(m.polys[i], c, q, nullptr))) continue;
    Vec3 v(q[0], q[1], q[2]);
    if (v.x < box.min.x || v.x > box.max.x || v.z < box.min.z || v.z > box.max.z) continue;
    float d = HorizontalDistanceSq(v, Vec3(c[0], c[1], c[2]));
    if (d < bestSq) bestSq = d, best = v;
  }
  return best;
}

bool Navigation::hasMesh() {
  BuildPending(0);
  return impl_->polygons > 0;
}

void Navigation::AgentsIn(const Bounds& box, std::vector<NavAgent*>& out) const {
  out.clear();
  for (const AgentSlot& s : impl_->slots)
    if (s.agent && box.Contains(s.position)) out.push_back(s.agent);
}

Navigation::Stats Navigation::stats() const {
  Stats s;
  s.tiles = impl_->tiles;
  s.polygons = impl_->polygons;
  s.tilesRebuilt = impl_->tilesRebuilt;
  for (const AgentSlot& a : impl_->slots) {
    if (!a.agent) continue;
    if (a.crowd >= 0)
      ++s.crowdAgents;
    else
      ++s.walkers;
  }
  return s;
}

}  // namespace platform
