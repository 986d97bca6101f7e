// spline.h — routes: a smooth curve through control points, things placed along it, followers that move
// along it at a speed, and wagons chained behind a leader.
//
// Sections:
//   1. RouteProblem, RoutePoint  checking control points; a place on a route (position and direction)
//   2. SplineRoute               the curve, its arc-length table, queries by distance and by nearest point
//   3. SplinePositioner          a node placed at a distance along a route, turned along it
//   4. SplineFollower            a positioner that moves at its follow speed while following is on
//   5. Wagon                     a link of a chain: its node's positioner stands behind the one in front
//   6. RouteSystem               per-world service: moves followers, then their chains, once a frame
//
// Who calls it: the bus (its follower, the bus body and tail as the head and end of a wagon chain, the
// added wagons), the level loader (sets the route's points, places stops, checkpoints and the end marker by
// distance or by nearest point, refuses a stop off the route), the progress bar (reads the fraction), and
// the route's look (ribbon.h builds the road or the track along it).
//
// The curve is a centripetal Catmull-Rom spline through every control point: unlike the uniform kind it
// makes no loops or cusps where points are unevenly spaced, which the hairpins of a level have. An open
// route is extended past its ends by mirrored points, so it leaves its first point heading for the second.
// Distances are arc lengths along the curve, measured in the route node's local units (a route node is
// not scaled in practice: rotation and translation keep lengths). A table of arc length against the curve
// parameter, rebuilt each time the points are accepted (never per frame), turns a distance into a place
// with a uniform speed: a follower at 10 units/s covers 10 units of curve every second, on a straight as
// in a hairpin.
//
// Frame order: followers advance, then every chain is placed behind its head, in Stage::Navigation: after
// Update (where the bus sets its speed) and the routines (where it is put at its start), before LateUpdate
// (the progress bar, the cameras' targets) and the next Physics stage (the bus's triggers). Scaled time.
// Placing something with SetDistance/SetFraction moves its node at once; the wagons behind it catch up in
// the next Navigation stage.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace platform {

class SplineRoute;
class RouteSystem;

// ---------------------------------------------------------------------------------------------------------
// 1. RouteProblem, RoutePoint
// ---------------------------------------------------------------------------------------------------------

// Why these control points make no route, or "" when they do: fewer than two distinct points (three for a
// closed route), or a coordinate that is not finite or lies beyond ±kRouteCoordinateLimit. Consecutive
// points closer than kRoutePointMerge count as one. Content checks a level's points with it before building.
inline constexpr float kRouteCoordinateLimit = 1.0e6f;  ///< local units
inline constexpr float kRoutePointMerge = 1.0e-4f;      ///< local units
std::string RouteProblem(std::span<const Vec3> points, bool closed);

// A place on a route, in world space (in the route node's space from EvaluateLocal).
struct RoutePoint {
  Vec3 position{0.0f};
  Vec3 tangent{0.0f, 0.0f, 1.0f};  ///< unit length, the direction of travel
  float distance = 0.0f;           ///< along the route, local units (EvaluateExtended: may lie past an end)

  // Facing along the route with the world's up kept (+z forward, as Node::LookAt).
  Quat rotation() const;
  // Unit vector to the right of the direction of travel, level with the ground.
  Vec3 right() const;
};

// ---------------------------------------------------------------------------------------------------------
// 2. SplineRoute
// ---------------------------------------------------------------------------------------------------------

// The curve of one route, on the node whose transform places it (a level's route node).
class SplineRoute : public Component {
 public:
  // Accepts the control points (local space), or refuses them with RouteProblem's reason: a refused set
  // leaves the route as it was, logs one warning naming the node, and returns false with the reason in
  // `why` when given. Accepting rebuilds the arc-length table at once and bumps version().
  bool SetPoints(std::span<const Vec3> points, bool closed = false, std::string* why = nullptr);
  // Largest arc length between two entries of the table; a smaller step follows the curve more closely
  // at the cost of memory (32 bytes per entry) and rebuild time. Rebuilds when it changes.
  void SetSampleStep(float step);  // local units [Limit: > 0]; default 0.5
  float sampleStep() const { return sampleStep_; }

  bool valid() const { return !segments_.empty(); }  // has accepted points
  bool closed() const { return closed_; }
  const std::vector<Vec3>& points() const { return points_; }  // as accepted: merged duplicates dropped
  uint32_t version() const { return version_; }                // changes with every accepted SetPoints
  float length() const { return length_; }                     // local units; 0 while not valid

  // Open: clamped to [0, length]. Closed: wrapped into [0, length).
  float ClampDistance(float distance) const;
  double DistanceToFraction(float distance) const;  // [0, 1]; 0 while not valid
  float FractionToDistance(double fraction) const;  // clamped or wrapped as above

  // The place at a distance (clamped or wrapped), in world space; a default RoutePoint while not valid.
  RoutePoint Evaluate(float distance) const;
  // As Evaluate, but an open route goes on past its ends in a straight line along its end directions (the
  // wagons of a bus placed at its very start stand on that line rather than on top of each other).
  RoutePoint EvaluateExtended(float distance) const;
  // In the route node's local space: what ribbon.h builds its geometry from.
  RoutePoint EvaluateLocal(float distance) const;

  // The distance of the route's nearest point to a world point (to place a stop or a checkpoint from a
  // level file by where it stands). A search of the whole table: for loading, not for every frame.
  float Project(Vec3 worldPoint) const;
  // How far a world point is from the route's nearest point; IsWithin checks it against a limit (a stop
  // farther than its limit from the route is "off the route").
  float DistanceFrom(Vec3 worldPoint) const;
  bool IsWithin(Vec3 worldPoint, float maxDistance) const { return DistanceFrom(worldPoint) <= maxDistance; }

  // The distances of the table's entries, ascending from 0 to length(): the points where the curve is
  // known best, for code that walks the route (ribbon.h).
  std::span<const float> sampleDistances() const { return distances_; }

 private:
  struct Segment {  // C(u) = a + b u + c u² + d u³, u in [0, 1], local space
    Vec3 a, b, c, d;
  };
  struct Entry {           // one interval of the table, from distances_[i] to distances_[i + 1]
    float t0, t1;          // curve parameter (segment index + u) at both ends
    float slope0, slope1;  // dt/ds at both ends, inside this interval's segment
    Vec3 position;         // local, at t0
  };
  bool Build(std::span<const Vec3> points, bool closed);
  void BuildTable();
  RoutePoint AtParameter(float t) const;  // local
  float ParameterAt(float distance) const;
  RoutePoint ToWorld(RoutePoint p) const;

  std::vector<Vec3> points_;
  bool closed_ = false;
  float sampleStep_ = 0.5f;
  std::vector<Segment> segments_;
  std::vector<float> distances_;  // table.size() + 1 entries
  std::vector<Entry> table_;
  float length_ = 0.0f;
  uint32_t version_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// 3. SplinePositioner
// ---------------------------------------------------------------------------------------------------------

// Puts its node at a distance along a route (world position, and rotation along the route with up kept).
class SplinePositioner : public Component {
 public:
  // The route to stand on (none: the node stays where it is). Keeps the distance, clamped or wrapped to
  // the new route, and places the node at once.
  void SetRoute(SplineRoute* route);
  SplineRoute* route() const { return route_.get(); }

  // Where along the route (clamped or wrapped; a wagon behind the start of an open route reads 0).
  float distance() const;
  double fraction() const;  // distance / length in [0, 1]; 0 without a valid route
  // Both place the node at once.
  void SetDistance(float distance);
  void SetFraction(double fraction);
  // Places the node at its distance now, on the route as it is (after its points changed).
  void Place();

  bool applyRotation = true;  ///< turn the node along the route; off: only its position follows

 protected:
  friend class Wagon;
  friend class RouteSystem;
  // The unclamped distance: a wagon may stand before the start or past the end of an open route.
  void PlaceAt(double distance, bool extended);
  Ref<SplineRoute> route_;
  double distance_ = 0.0;       ///< local units
  uint32_t placedVersion_ = 0;  // the route's version at the last placing
};

// ---------------------------------------------------------------------------------------------------------
// 4. SplineFollower
// ---------------------------------------------------------------------------------------------------------

// Moves along its route at followSpeed while follow is on (the bus). On an open route it stops at either
// end (the distance clamps; following stays on); driving onto the far end calls onEndReached once, and
// reachedEnd() holds while it stands there. A closed route wraps and has no end.
class SplineFollower : public SplinePositioner {
 public:
  bool follow = false;       ///< moves while on; off keeps the place
  float followSpeed = 0.0f;  ///< local units per second of scaled time; negative drives back

  // Standing at the far end of an open route.
  bool reachedEnd() const;
  // Runs inside Stage::Navigation, in the frame the follower arrives; it may stop or place the follower.
  std::function<void(SplineFollower&)> onEndReached;

  // Rebuild the route's sampling at once and stand on the result: the table is already rebuilt with every
  // accepted SetPoints, so this re-places the follower on the route as it is now.
  void RebuildImmediate() { Place(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class RouteSystem;
  void Advance(float dt);
  bool registered_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 5. Wagon
// ---------------------------------------------------------------------------------------------------------

// A link of a chain that runs along a route: each wagon stands `offset` behind the one in front of it,
// measured along the curve, on its node's positioner (a SplinePositioner or SplineFollower on the same
// node, added before the wagon). The head of a chain (no front; the bus body) is placed by its own
// positioner; the bus's tail part is the last link. A wagon without a route takes its front's.
//
// Links are kept consistent on both sides: linking a wagon behind a front that already has one unhooks the
// old one (it stays where it is until linked again); destroying a wagon unhooks it from both neighbours. An
// inactive wagon in the middle of a chain still passes the distance on, so the wagons behind it stay in
// place; only the nodes of active wagons are moved.
//
// The game's wagon (with its seats) derives from this one; like a derived follower, it calls the base
// Awake and OnDestroy if it overrides them (they register it with the RouteSystem).
class Wagon : public Component {
 public:
  float offset = 0.0f;  ///< distance behind the wagon in front, along the route, local units [Limit: >= 0]

  Wagon* front() const { return front_.get(); }
  Wagon* back() const { return back_.get(); }
  // This wagon follows `front`. Refused (false, with a warning) when `front` is this wagon or one behind it.
  bool LinkBehind(Wagon& front);
  void Unlink();  // from both neighbours

  SplinePositioner* positioner() const;  // the one on this node, or none
  SplineRoute* route() const;            // the positioner's route (the bus body's carries the level's)
  float distance() const;                // the positioner's distance; 0 without one

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class RouteSystem;
  Ref<Wagon> front_;
  Ref<Wagon> back_;
  mutable Ref<SplinePositioner> positioner_;
  bool registered_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// 6. RouteSystem
// ---------------------------------------------------------------------------------------------------------

// Per world. In Stage::Navigation: every active follower advances (in creation order), then every active
// chain head places the wagons behind it. Lists reserve their room up front; a frame allocates nothing.
class RouteSystem {
 public:
  explicit RouteSystem(World& world);

  void Advance();
  size_t followerCount() const;
  size_t wagonCount() const;

 private:
  friend class SplineFollower;
  friend class Wagon;
  void Add(SplineFollower& f) { followers_.push_back(&f); }
  void Add(Wagon& w) { wagons_.push_back(&w); }
  template <class T>
  void Remove(std::vector<T*>& list, T& item);
  void PlaceChain(Wagon& head);

  World& world_;
  std::vector<SplineFollower*> followers_;  // creation order; nulls while iterating
  std::vector<Wagon*> wagons_;
  bool iterating_ = false;
};

}  // namespace platform
