// nav.h — walking people: a navigation mesh baked from the scene, and agents that walk it as a crowd.
//
// Sections:
//   1. NavConfig      the mesh and crowd settings of a world (units and limits beside every field)
//   2. NavSurface     a walkable rectangle on a node (the park's ground, a pavement)
//   3. NavObstacle    a footprint cut out of the walkable ground (an attraction, a wall, a tree)
//   4. NavAgent       one walker: enabled, stopped, maximum speed; destination, path state, warp
//   5. NavDestination the agent's destination setter: a node to follow or, when none is set, a point
//   6. Navigation     the per-world service: the mesh, the crowd, the queries, the Navigation stage
//
// Who calls it: the content builders declare the mesh (surfaces and obstacles on the scene's nodes); the
// visitors, the bus passengers and the clown walk with an agent and a destination setter; the ride manager
// and the passengers take random points on the mesh inside a volume.
//
//   Node& ground = ...;  ground.AddComponent<NavSurface>(Vec2(36, 56));          // walkable, centred on node
//   Node& ride = ...;    ride.AddComponent<NavObstacle>(NavObstacle::Cylinder(3.0f, 4.0f));  // cut out
//   Node& person = ...;  auto& agent = person.AddComponent<NavAgent>(1.2f);       // max speed 1.2 m/s
//                        auto& dest = person.AddComponent<NavDestination>();
//   dest.target = &linePoint;                        // follow a node (or: dest.target = nullptr; dest.point = p)
//   agent.SetEnabled(true); agent.SetStopped(false); // "agent on"
//   if (agent.HasArrived(0.3f)) ...                  // within 0.3 of the end of its path
//
// The mesh. Declared by the scene, never by game code: every running NavSurface adds its rectangle (in its
// node's local XZ plane, moved, turned and scaled with the node; a tilted node makes a ramp) and every
// running NavObstacle removes its footprint (box or upright cylinder) from the ground under it, from its
// bottom down to an agent's height below it, so nobody walks into it or under it. An obstacle that is
// switched off, or whose node is deactivated, stops cutting: an attraction that an unlock activates cuts its
// footprint out when it appears. The mesh is kept in square tiles (NavConfig::tileSize); a change rebuilds
// only the tiles its old and new footprints touch. Sources are looked at a few per frame; one that has moved
// is rebuilt once it holds still between two looks (an item popping in by a scale tween, a wall sliding over
// a second: one rebuild, not sixty).
//
// When the mesh changes. The first mesh of a world (or any change while it has no ground at all) is built
// whole, at the first Navigation stage or query, from every source as it stands then. After that, touched
// tiles wait in grid order and the stage rebuilds NavConfig::tileRebuildsPerFrame of them per frame, so an
// unlock never costs a frame more than a tile (see the README's figures); queries answer from the mesh as it
// is meanwhile. Rebuild() does everything at once (tools, tests). Agents whose ground was cut away are moved
// to the nearest ground; a destination cut away is looked for again, as below.
//
// Agents. Each frame in the Navigation stage (after tweens, before LateUpdate) the service:
//   1. rebuilds waiting tiles; puts newly enabled agents on the mesh (the nearest point within
//      NavConfig::placementRadius of their node); an agent whose node was moved by anyone else since the
//      last frame (a tween, a parent, StepOutOfTheSwing) is warped to where the node now is;
//   2. reads every enabled destination setter (a followed node is re-read every frame);
//   3. moves the crowd by the frame time (scaled; nothing moves while it is 0): paths, steering toward the
//      next corner, separation between agents, collisions with the mesh edges; two people stuck face to
//      face each step aside to their right, then walk on;
//   4. writes each moving agent's position into its node (SetPosition: parents are respected) and turns the
//      node toward where it walks (NavAgent::SetAngularSpeed; NavAgent::updateRotation to leave it alone).
// An agent that is disabled (its component switch, or its node inactive) is out of the crowd: it does not
// move, nobody steers around it, and its node is the game's. Enabling it again starts from the node's
// current position. A stopped agent stays in the crowd (others push past it) and keeps its destination.
//
// Destinations that cannot be reached. A destination off the mesh is replaced by the nearest point of the
// mesh (searched up to NavConfig::destinationSearchRadius); a destination on ground that the agent cannot
// reach (an island) gives a path to the nearest point it can reach. Either way pathPartial() is true and
// HasArrived() becomes true at that point, so a walker never waits forever. Path searches are bounded per
// frame: an unreachable target costs the same as a reachable one, and nobody else stops.
//
// Walkers without a mesh. An agent with no mesh within placementRadius of its node (a driving level that has
// no pavement declared, or the crowd full) walks straight toward its destination at its maximum speed, in
// three dimensions, with the same API; it steps onto a mesh by itself when it walks up to one (an agent whose
// ground is switched off under it walks straight on the same way). To give a level real pavement, put a
// NavSurface on each pavement node and a NavObstacle on what stands on it; nothing else changes for the
// walkers.
//
// Determinism: one thread, fixed orders (agents by their slot, tiles in grid order), a count of tiles per
// frame rather than a time budget; the same input gives the same mesh and the same paths. Random points draw
// from the world's generator (random.h). Capacities are fixed when the service starts (NavConfig::maxAgents);
// the per-frame work allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

namespace platform {

class Navigation;
class NavDestination;

// ---------------------------------------------------------------------------------------------------------
// 1. NavConfig
// ---------------------------------------------------------------------------------------------------------

struct NavConfig {
  // The mesh. The agent size here shapes the mesh (how far from edges and obstacles centres stay); each
  // agent's own radius (NavAgent) is used for separation between agents.
  float cellSize = 0.2f;          ///< m, horizontal voxel [Limit: > 0]; finer is slower to bake
  float cellHeight = 0.1f;        ///< m, vertical voxel [Limit: > 0]; surfaces at multiples of it lie exact
  float agentRadius = 0.3f;       ///< m, kept clear of edges and obstacles [Limit: >= 0]
  float agentHeight = 1.8f;       ///< m, clearance needed under an obstacle [Limit: >= 3 cellHeight]
  float agentClimb = 0.3f;        ///< m, step walked up or down between surfaces [Limit: >= 0]
  float maxSlopeDegrees = 40.0f;  ///< degrees, steeper surfaces are not walkable [Limit: 0..89]
  float tileSize = 12.0f;         ///< m, side of a mesh tile, the unit of a rebuild [Limit: >= 8 cellSize]
  float minHeight = -50.0f;       ///< m, lowest surface height the mesh holds (a multiple of cellHeight)
  float maxHeight = 100.0f;       ///< m, highest
  int maxTiles = 256;             ///< tiles alive at once [Limit: 1..4096]
  int maxPolysPerTile = 4096;     ///< [Limit: 1..16384]; with maxTiles fits 22 bits of polygon ids
  int tileRebuildsPerFrame = 1;   ///< tiles rebuilt per Navigation stage after the first mesh [Limit: >= 1]

  // The crowd.
  int maxAgents = 1200;          ///< agents in the crowd at once; more walk straight [Limit: >= 1]
  float maxAgentRadius = 0.5f;   ///< m, the largest NavAgent radius; sizes the crowd's grid [Limit: > 0]
  float placementRadius = 2.0f;  ///< m, how far from its node an agent may be put onto the mesh
  float destinationSearchRadius = 60.0f;  ///< m, how far a destination off the mesh looks for ground
  float retargetDistance = 0.05f;         ///< m, a followed node that moved less keeps the current path
  // 0: separation; an agent stuck face to face steps aside to its right. 1..3: velocity sampling for every
  // agent, which steers round others earlier and costs a quarter more [Limit: 0..3]
  int avoidanceQuality = 0;
};

// ---------------------------------------------------------------------------------------------------------
// 2. NavSurface
// ---------------------------------------------------------------------------------------------------------

// A walkable rectangle in its node's local XZ plane: `size` wide (x) and deep (z), centred on `center`,
// transformed with the node (scale included: a surface of size (1, 1) on a ground plane of scale (36, 1, 56)
// covers the plane).
class NavSurface : public Component {
 public:
  explicit NavSurface(Vec2 size = Vec2(1.0f), Vec3 center = Vec3(0.0f)) : size_(size), center_(center) {}
  ~NavSurface() override;

  Vec2 size() const { return size_; }
  void SetSize(Vec2 s);  ///< local units [Limit: >= 0]
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;
  Vec2 size_;
  Vec3 center_;
  Navigation* nav_ = nullptr;
  int source_ = -1;
};

// ---------------------------------------------------------------------------------------------------------
// 3. NavObstacle
// ---------------------------------------------------------------------------------------------------------

// A footprint removed from the walkable ground: a box (oriented with its node; its outline seen from above
// is cut) or an upright cylinder (its node's tilt is ignored). Sizes are local, scaled with the node.
class NavObstacle : public Component {
 public:
  enum class Shape { Box, Cylinder };
  struct Spec {
    Shape shape = Shape::Box;
    Vec3 size{1.0f};  ///< box: full size per local axis; cylinder: x = diameter, y = height
    Vec3 center{0.0f};
  };
  static Spec Box(Vec3 size, Vec3 center = Vec3(0.0f)) { return {Shape::Box, size, center}; }
  // `center` defaults to standing on the node: the cylinder's base at the node's origin.
  static Spec Cylinder(float radius, float height) {
    return {Shape::Cylinder, Vec3(radius * 2.0f, height, radius * 2.0f), Vec3(0.0f, height * 0.5f, 0.0f)};
  }

  NavObstacle() = default;
  explicit NavObstacle(Spec spec) : spec_(spec) {}
  ~NavObstacle() override;

  const Spec& spec() const { return spec_; }
  void SetSpec(const Spec& s);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;
  Spec spec_;
  Navigation* nav_ = nullptr;
  int source_ = -1;
};

// ---------------------------------------------------------------------------------------------------------
// 4. NavAgent
// ---------------------------------------------------------------------------------------------------------

// One walker, a handle into the world's crowd. Its component switch is the "enabled" flag; SetStopped is the
// "stopped" flag. Settings may be changed at any time and take effect in the next Navigation stage.
class NavAgent : public Component {
 public:
  explicit NavAgent(float maxSpeed = 3.5f, float radius = 0.3f);
  ~NavAgent() override;

  // Settings.
  float maxSpeed() const { return maxSpeed_; }
  void SetMaxSpeed(float v);  ///< m/s [Limit: >= 0]
  bool isStopped() const { return stopped_; }
  void SetStopped(bool v);  ///< stands still (decelerating), keeps its destination and its place in the crowd
  float radius() const { return radius_; }
  void SetRadius(float r);  ///< m, for separation [Limit: 0..NavConfig::maxAgentRadius]
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float a);  ///< m/s² [Limit: > 0]
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond);  ///< how fast the node turns toward its walk [Limit: > 0]
  bool updateRotation = true;                    ///< false: the agent never turns its node

  // Destination. A destination setter on the node (section 5), while enabled, overrides this every frame.
  void SetDestination(Vec3 point);
  void ResetPath();  ///< no destination: stands where it is
  bool hasDestination() const;
  Vec3 destination() const;  ///< as asked (not moved onto the mesh)

  // Path state, as of the last Navigation stage (a destination set since then reads as pending).
  bool pathPending() const;  ///< a path to a new destination is not planned yet
  bool pathPartial() const;  ///< the path ends short of the destination (off the mesh or unreachable)
  Vec3 pathEnd() const;      ///< where the path ends: the destination or the nearest point it can reach
  // Length along the path to its end (straight-line for a walker without a mesh; 0 without a destination).
  float remainingDistance() const;
  // Within `radius` of the end of its path, path planned. True at once without a destination.
  bool HasArrived(float radius) const;
  bool isOnNavMesh() const;  ///< in the crowd (false: disabled, or walking straight without a mesh)
  Vec3 velocity() const;     ///< m/s, as moved in the last stage

  // Puts the agent at `position` (the nearest mesh point) at once, keeping its destination; its node moves.
  void Warp(Vec3 position);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;
  friend class NavDestination;
  void Changed() { ++settingsVersion_; }
  void Destine(Vec3 p);
  float maxSpeed_;
  float radius_;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 540.0f;
  bool stopped_ = false;
  bool hasDestination_ = false;
  Vec3 destination_{0.0f};
  uint32_t settingsVersion_ = 0;     // bumped by every setting; the stage passes changes on to the crowd
  uint32_t destinationVersion_ = 0;  // bumped by every new destination
  Navigation* nav_ = nullptr;
  int slot_ = -1;               // in the service's agent table while enabled
  Ref<NavDestination> setter_;  // the destination setter on the same node, if any
};

// ---------------------------------------------------------------------------------------------------------
// 5. NavDestination
// ---------------------------------------------------------------------------------------------------------

// The agent's destination setter (it needs a NavAgent on the same node). While enabled, the agent walks to
// `target`'s current position when a target is set (and alive), else to `point`. Disabled, it leaves the
// agent's last destination as it is.
class NavDestination : public Component {
 public:
  NavDestination() = default;

  Ref<Node> target;  ///< the node to follow; null: `point`
  Vec3 point{0.0f};  ///< world position, used when no target is set

  void OnEnable() override;
};

// ---------------------------------------------------------------------------------------------------------
// 6. Navigation
// ---------------------------------------------------------------------------------------------------------

class Navigation {
 public:
  explicit Navigation(World& world);
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  static Navigation& Get();  ///< the current world's

  // Replaces the settings: the mesh is rebuilt from the scene's surfaces and obstacles and every agent is
  // put back onto it. Cheapest before anything is declared.
  void Configure(const NavConfig& config);
  const NavConfig& config() const { return config_; }

  // Queries, on the mesh as it is (the first mesh is built first).
  // The mesh point nearest to `p` within `searchRadius` horizontally (and an agent's height vertically).
  std::optional<Vec3> NearestPoint(Vec3 p, float searchRadius = 2.0f);
  // A point of the mesh inside `box` (x and z uniform over the walkable part, from the world's generator);
  // none when no walkable ground lies in the box.
  std::optional<Vec3> RandomPointIn(const Bounds& box);
  std::optional<Vec3> RandomPointIn(const Collider& volume) { return RandomPointIn(volume.bounds()); }
  bool hasMesh();  ///< any walkable polygon at all
  // The enabled agents whose place (as of the last Navigation stage) lies inside `box`, in a stable order;
  // `out` is cleared first. One pass over the agents' plain places: no node is read.
  void AgentsIn(const Bounds& box, std::vector<NavAgent*>& out) const;

  // Rebuilds now every tile that waits for it (the stage does a few per frame).
  void Rebuild();

  // Figures for benchmarks and tests.
  struct Stats {
    int tiles = 0;  ///< tiles holding polygons
    int polygons = 0;
    int tilesRebuilt = 0;  ///< since the service started
    int crowdAgents = 0;   ///< agents in the crowd now
    int walkers = 0;       ///< enabled agents walking straight (no mesh within reach)
  };
  Stats stats() const;
  // Heap blocks Detour (paths, crowd, tiles) has taken in this process; the crowd step takes none.
  static uint64_t libraryAllocations();

  // The Navigation stage (registered as the world's Stage::Navigation hook).
  void Step();

 private:
  friend class NavSurface;
  friend class NavObstacle;
  friend class NavAgent;
  struct Impl;
  struct AgentSlot;

  int AddSource(Component& owner);
  void RemoveSource(int source);
  void TouchSource(int source);
  void BuildPending(int maxTiles);
  void Unstick(Impl& m, AgentSlot& s, float dt);
  void AddAgent(NavAgent& agent);
  void RemoveAgent(NavAgent& agent);
  void WarpAgent(NavAgent& agent, Vec3 position);
  const AgentSlot* SlotOf(const NavAgent& agent) const;

  World& world_;
  NavConfig config_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
