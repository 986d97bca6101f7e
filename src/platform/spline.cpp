/*
 * Turns a list of points into a smooth curve measured by arc length and moves nodes along it.
 * Points are checked, merged and fitted with cubic segments; a table then maps distance to curve
 * parameter, and distance queries pass through it to reach a segment. Curve and table live in the
 * route node's local space, with results transformed to world on the way out. Positioners keep a
 * distance and place their node from it. At the Navigation stage followers advance first, then
 * wagon chains are laid out behind their heads.
 */
#include "platform/spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {

namespace {

constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
// The table never grows past this many entries: a very long route gets a coarser step instead of
// hundreds of megabytes (3 km at the default step needs about 6,000).
constexpr size_t kMaxEntries = size_t{1} << 18;

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Consecutive points closer than kRoutePointMerge count as one; a closed route's last point equal to its
// first is the same point.
std::vector<Vec3> MergePoints(std::span<const Vec3> points, bool closed) {
  std::vector<Vec3> out;
  out.reserve(points.size());
  // Compares with the last point kept, not the previous input, so a run of tiny steps still yields
  // a new point once it has moved far enough in total.
  for (Vec3 p : points)
    if (out.empty() || glm::distance(p, out.back()) >= kRoutePointMerge) out.push_back(p);
  if (closed && out.size() > 1 && glm::distance(out.back(), out.front()) < kRoutePointMerge) out.pop_back();
  return out;
}

// Five-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree 9, so the speed of a cubic
// segment integrates to a few parts in a million over one table interval.
constexpr float kGaussX[5] = {0.0f, -0.5384693101f, 0.5384693101f, -0.9061798459f, 0.9061798459f};
// The weights add up to 2, the width of [-1, 1], which is why lengthOf in BuildTable multiplies
// its sum by half the interval.
constexpr float kGaussW[5] = {0.5688888889f, 0.4786286705f, 0.4786286705f, 0.2369268851f, 0.2369268851f};

}  // namespace

// Returns an empty string for usable points, otherwise the first problem found. Distinct points
// are counted after merging: a closed route given as A, B, A has two and is refused.
std::string RouteProblem(std::span<const Vec3> points, bool closed) {
  for (size_t i = 0; i < points.size(); ++i) {
    Vec3 p = points[i];
    // Must come before the limit test, since comparisons with NaN are false and would let such a
    // point through.
    if (!Finite(p)) return "point " + std::to_string(i) + " is not a finite number";
    if (std::abs(p.x) > kRouteCoordinateLimit || std::abs(p.y) > kRouteCoordinateLimit ||
        std::abs(p.z) > kRouteCoordinateLimit)
      return "point " + std::to_string(i) + " lies beyond ±1000000";
  }
  size_t distinct = MergePoints(points, closed).size();
  size_t needed = closed ? 3 : 2;
  if (distinct < needed)
    return std::string(closed ? "a closed route" : "a route") + " needs at least " + std::to_string(needed) +
           " distinct points, got " + std::to_string(distinct);
  return "";
}

// ---------------------------------------------------------------------------------------------------------
// RoutePoint
// ---------------------------------------------------------------------------------------------------------

Quat RoutePoint::rotation() const {
  // Within about 0.8 degrees of vertical the tangent is nearly parallel to kUp and the look-at
  // basis would collapse, so +z serves as up there.
  Vec3 up = std::abs(glm::dot(tangent, kUp)) > 0.9999f ? Vec3(0, 0, 1) : kUp;
  return glm::quatLookAtLH(tangent, up);  // +z is forward
}

Vec3 RoutePoint::right() const {
  // A tangent of (0, 0, 1) gives (1, 0, 0). A vertical tangent leaves nothing horizontal to work
  // from and falls back to +x below.
  Vec3 r(tangent.z, 0.0f, -tangent.x);  // up × tangent, level by construction
  float len = glm::length(r);
  return len > 1e-6f ? r / len : Vec3(1, 0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// SplineRoute
// ---------------------------------------------------------------------------------------------------------

bool SplineRoute::SetPoints(std::span<const Vec3> points, bool closed, std::string* why) {
  // Build relies on points that have passed RouteProblem, so it runs only when no problem was
  // found. A refusal leaves the earlier route in place, and why is written only then.
  std::string problem = RouteProblem(points, closed);
  if (problem.empty() && !Build(points, closed)) problem = "the curve's length is not finite";
  if (!problem.empty()) {
    Log::Warning("route on " + node().name() + " refused: " + problem);
    if (why) *why = problem;
    return false;
  }
  return true;
}

void SplineRoute::SetSampleStep(float step) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
  if (!(step > 0.0f) || step == sampleStep_) return;
  sampleStep_ = step;
  if (valid()) {
    BuildTable();
    // A new table can shift the positions found for a distance slightly, so standing followers are
    // made to place themselves again.
    ++version_;
  }
}

// Fits one cubic per pair of neighbouring points and commits the result only if its length is
// finite. Needs input accepted by RouteProblem: the end mirroring reads two points without
// checking.
bool SplineRoute::Build(std::span<const Vec3> input, bool closed) {
  std::vector<Vec3> pts = MergePoints(input, closed);
  const int n = static_cast<int>(pts.size());
  // Past the ends of an open route, mirrored points: the curve leaves its first point heading for the
  // second and arrives at its last from the one before.
  auto at = [&](int i) {
    // The remainder of a negative number is negative in C++, hence the second wrap: with n = 4, i
    // = -1 gives -1, then 3, the last point.
    if (closed) return pts[static_cast<size_t>(((i % n) + n) % n)];
    if (i < 0) return 2.0f * pts[0] - pts[1];
    if (i >= n) return 2.0f * pts[static_cast<size_t>(n - 1)] - pts[static_cast<size_t>(n - 2)];
    return pts[static_cast<size_t>(i)];
  };
  // A closed route has one more segment, running from its last point back to its first.
  const int count = closed ? n : n - 1;
  std::vector<Segment> segments;
  segments.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Merging keeps neighbouring points apart, so the divisions by d0, d1 and d2 below don't meet
    // a zero distance.
    Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Centripetal knots: the parameter grows with the square root of the distance between points.
    float d0 = std::sqrt(glm::distance(p0, p1)), d1 = std::sqrt(glm::distance(p1, p2)),
          d2 = std::sqrt(glm::distance(p2, p3));
    // Tangents of the non-uniform Catmull-Rom at p1 and p2, in the knot parameter, then scaled to u in [0, 1].
    Vec3 m1 = (p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1;
    Vec3 m2 = (p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2;
    // The knot parameter spans d1 while u spans 1, so the chain rule scales both tangents by d1.
    // For points at 0, 10, 20 and 30 on a line, both come out as 10, the segment's own length.
    m1 *= d1;
    m2 *= d1;
    // Hermite form expanded to a + b*u + c*u^2 + d*u^3: at u = 0 it gives p1 with slope m1, at u =
    // 1 the four terms add up to p2 with slope m2.
    segments.push_back({p1, m1, -3.0f * p1 - 2.0f * m1 + 3.0f * p2 - m2, 2.0f * p1 + m1 - 2.0f * p2 + m2});
  }
  // BuildTable works on the members, so the new segments have to be installed before their length
  // can be tested; the old ones are held here for a rollback.
  std::vector<Segment> previous;
  previous.swap(segments_);
  segments_ = std::move(segments);
  BuildTable();
  if (!std::isfinite(length_)) {  // finite points whose curve still overflows: keep what we had
    segments_.swap(previous);
    BuildTable();
    return false;
  }
  // Set only after the length test, so points_, closed_ and version_ still describe the old route
  // when Build fails.
  points_ = std::move(pts);
  closed_ = closed;
  ++version_;
  return true;
}

// Rebuilds the distance table from segments_. Entry i covers distances_[i] to distances_[i + 1],
// so distances_ holds one value more than table_. An overflowing curve leaves an infinite length_
// and an empty table, which Build detects.
void SplineRoute::BuildTable() {
  table_.clear();
  distances_.clear();
  length_ = 0.0f;
  if (segments_.empty()) return;
  auto speed = [](const Segment& g, float u) { return glm::length(g.b + u * (2.0f * g.c + 3.0f * u * g.d)); };
  auto lengthOf = [&](const Segment& g, float u0, float u1) {
    // Maps the Gauss nodes from [-1, 1] onto [u0, u1]: for 0.25 to 0.5, mid is 0.375 and half is
    // 0.125.
    float half = 0.5f * (u1 - u0), mid = 0.5f * (u0 + u1), sum = 0.0f;
    for (int k = 0; k < 5; ++k) sum += kGaussW[k] * speed(g, mid + half * kGaussX[k]);
    return sum * half;
  };
  // Rough lengths first, to share the entries out evenly and to keep under the cap.
  std::vector<float> rough(segments_.size());
  double total = 0.0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    float len = 0.0f;
    for (int k = 0; k < 8; ++k) len += lengthOf(segments_[i], k / 8.0f, (k + 1) / 8.0f);
    rough[i] = len;
    total += len;
  }
  // Leaving here also keeps a non-finite length away from the conversion to int below, which would
  // be undefined.
  if (!std::isfinite(total)) {
    length_ = INFINITY;
    return;
  }
  // The larger step wins: a route 1,000,000 units long divided by 262,144 entries gives a step of
  // about 3.8, whatever smaller step was asked for.
  float step = std::max(sampleStep_, static_cast<float>(total / static_cast<double>(kMaxEntries)));
  size_t entries = 0;
  std::vector<int> perSegment(segments_.size());
  for (size_t i = 0; i < segments_.size(); ++i) {
    // Rounded up, with at least one interval per segment, so no interval crosses a segment
    // boundary. A segment 10.2 long at step 0.5 gets 21 intervals.
    perSegment[i] = std::max(1, static_cast<int>(std::ceil(rough[i] / step)));
    entries += static_cast<size_t>(perSegment[i]);
  }
  table_.reserve(entries);
  distances_.reserve(entries + 1);
  double s = 0.0;  // summed in double: thousands of intervals
  distances_.push_back(0.0f);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Segment& g = segments_[i];
    const int k = perSegment[i];
    for (int j = 0; j < k; ++j) {
      float u0 = static_cast<float>(j) / k, u1 = static_cast<float>(j + 1) / k;
      // dt/ds; a standstill of the curve (a route that doubles back on itself) gets a large finite slope.
      float slope0 = 1.0f / std::max(speed(g, u0), 1e-6f), slope1 = 1.0f / std::max(speed(g, u1), 1e-6f);
      Vec3 pos = g.a + u0 * (g.b + u0 * (g.c + u0 * g.d));
      // The parameter is the segment index plus u, so 2.25 means a quarter of the way through
      // segment 2. Only the start position is stored; Project takes the end from the next entry.
      table_.push_back({static_cast<float>(i) + u0, static_cast<float>(i) + u1, slope0, slope1, pos});
      s += lengthOf(g, u0, u1);
      distances_.push_back(static_cast<float>(s));
    }
  }
  // The same rounding of the same sum as the last value in distances_, so the route's end matches
  // the table's end exactly.
  length_ = static_cast<float>(s);
}

// Brings a distance into the route's range: clamped when open, wrapped into [0, length) when
// closed. NaN and minus infinity give 0; plus infinity gives the end of an open route and 0 on a
// closed one.
float SplineRoute::ClampDistance(float d) const {
  if (!valid() || !(length_ > 0.0f)) return 0.0f;
  if (!std::isfinite(d)) return d > 0.0f ? (closed_ ? 0.0f : length_) : 0.0f;
  if (!closed_) return std::clamp(d, 0.0f, length_);
  // fmod keeps the sign: on a closed route of length 100, -30 stays -30 and then becomes 70.
  float w = std::fmod(d, length_);
  if (w < 0.0f) w += length_;
  // Adding the length to a tiny negative remainder can round to the full length, which on a closed
  // route is the start again.
  return w >= length_ ? 0.0f : w;
}

double SplineRoute::DistanceToFraction(float d) const {
  if (!valid() || !(length_ > 0.0f)) return 0.0;
  return static_cast<double>(ClampDistance(d)) / static_cast<double>(length_);
}

// On a closed route a fraction of 1 wraps to distance 0; on an open one it is the end.
float SplineRoute::FractionToDistance(double f) const {
  if (!valid() || !std::isfinite(f)) return 0.0f;
  return ClampDistance(static_cast<float>(f * static_cast<double>(length_)));
}

// Inverts the arc length by table lookup. Needs a built table and a distance already brought into
// range by ClampDistance.
float SplineRoute::ParameterAt(float d) const {
  // Finds the first entry beyond d, so the interval starts one before it: with 0, 0.5, 1.0 and d =
  // 0.7 that is index 1. At the full length the search runs off the end and the next clamp picks
  // the last interval.
  auto it = std::upper_bound(distances_.begin(), distances_.end(), d);
  size_t i = it == distances_.begin() ? 0 : static_cast<size_t>(it - distances_.begin()) - 1;
  i = std::min(i, table_.size() - 1);
  const Entry& e = table_[i];
  float s0 = distances_[i], h = distances_[i + 1] - s0;
  if (!(h > 0.0f)) return e.t0;
  float x = std::clamp((d - s0) / h, 0.0f, 1.0f);
  // Cubic Hermite through the parameter at both ends with the exact dt/ds there: the speed stays uniform
  // inside an interval, not just at the entries.
  float x2 = x * x, x3 = x2 * x;
  // The slopes are per unit of distance while x runs from 0 to 1, so each is multiplied by the
  // interval length h.
  float t = (2 * x3 - 3 * x2 + 1) * e.t0 + (x3 - 2 * x2 + x) * h * e.slope0 + (-2 * x3 + 3 * x2) * e.t1 +
            (x3 - x2) * h * e.slope1;
  // The large slopes used at a standstill could overshoot; clamping keeps t inside its own
  // interval and so in its own segment.
  return std::clamp(t, e.t0, e.t1);
}

RoutePoint SplineRoute::AtParameter(float t) const {
  // The end of the route, t equal to the segment count, falls into the last segment with u = 1:
  // with three segments, t = 3 gives segment 2.
  size_t seg = std::min(static_cast<size_t>(std::max(t, 0.0f)), segments_.size() - 1);
  const Segment& g = segments_[seg];
  float u = std::clamp(t - static_cast<float>(seg), 0.0f, 1.0f);
  RoutePoint p;
  p.position = g.a + u * (g.b + u * (g.c + u * g.d));
  Vec3 der = g.b + u * (2.0f * g.c + 3.0f * u * g.d);
  if (glm::dot(der, der) < 1e-12f) der = g.b + g.c + g.d;  // at a standstill: along the segment's chord
  p.tangent = glm::dot(der, der) < 1e-12f ? Vec3(0, 0, 1) : glm::normalize(der);
  return p;
}

RoutePoint SplineRoute::EvaluateLocal(float distance) const {
  if (!valid()) return {};
  float d = ClampDistance(distance);
  RoutePoint p = AtParameter(ParameterAt(d));
  p.distance = d;
  return p;
}

RoutePoint SplineRoute::ToWorld(RoutePoint p) const {
  glm::mat4 m = node().localToWorld();
  p.position = Vec3(m * glm::vec4(p.position, 1.0f));
  // The 3x3 part leaves out translation, and scale changes the length, so the tangent is
  // normalized again. If the matrix flattens it to nothing, the local tangent is kept.
  Vec3 t = glm::mat3(m) * p.tangent;
  if (glm::dot(t, t) > 1e-12f) p.tangent = glm::normalize(t);
  return p;
}

RoutePoint SplineRoute::Evaluate(float distance) const {
  if (!valid()) return {};
  return ToWorld(EvaluateLocal(distance));
}

RoutePoint SplineRoute::EvaluateExtended(float distance) const {
  if (!valid()) return {};
  // A closed route has no ends to run past, and a non-finite distance is left to ClampDistance
  // inside Evaluate.
  if (closed_ || (distance >= 0.0f && distance <= length_) || !std::isfinite(distance))
    return Evaluate(distance);
  bool before = distance < 0.0f;
  RoutePoint p = EvaluateLocal(before ? 0.0f : length_);
  // Continues in a straight line past the end: at distance -5 the point lies 5 behind the start.
  // Done before ToWorld so that the node's scale applies to the overhang as well.
  p.position += p.tangent * (before ? distance : distance - length_);
  p.distance = distance;
  return ToWorld(p);
}

// Returns the distance along the route of the point nearest to worldPoint. The search runs in
// local space, so nearest is judged there too.
float SplineRoute::Project(Vec3 worldPoint) const {
  if (!valid()) return 0.0f;
  Vec3 p = node().InverseTransformPoint(worldPoint);
  // Nearest point of the table's polyline first...
  const Vec3 end = AtParameter(static_cast<float>(segments_.size())).position;
  size_t best = 0;
  float bestLambda = 0.0f, bestD2 = INFINITY;
  for (size_t i = 0; i < table_.size(); ++i) {
    Vec3 a = table_[i].position, b = i + 1 < table_.size() ? table_[i + 1].position : end;
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float lambda = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 q = a + lambda * ab;
    float d2 = glm::dot(p - q, p - q);
    if (d2 < bestD2) bestD2 = d2, best = i, bestLambda = lambda;
  }
  // ...then the curve itself, around that piece (a golden-section search of the squared distance).
  float lo = distances_[best > 0 ? best - 1 : 0];
  float hi = distances_[std::min(best + 2, distances_.size() - 1)];
  float guess = distances_[best] + bestLambda * (distances_[best + 1] - distances_[best]);
  auto d2At = [&](float s) {
    Vec3 q = AtParameter(ParameterAt(s)).position;
    return glm::dot(p - q, p - q);
  };
  constexpr float kGolden = 0.6180339887f;
  // The golden ratio lets one of the two inner points be reused each round, so a round costs one
  // evaluation. After 24 rounds the window is down to about a hundred-thousandth of its width.
  float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  float f1 = d2At(x1), f2 = d2At(x2);
  for (int k = 0; k < 24; ++k) {
    if (f1 < f2) {
      // The order matters: hi takes the old x2 before x2 is overwritten.
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - kGolden * (hi - lo), f1 = d2At(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + kGolden * (hi - lo), f2 = d2At(x2);
    }
  }
  float refined = 0.5f * (lo + hi);
  // The search assumes a single minimum in the window; where that fails, the polyline's guess wins
  // if it is closer.
  return d2At(refined) <= d2At(guess) ? refined : guess;
}

float SplineRoute::DistanceFrom(Vec3 worldPoint) const {
  if (!valid()) return INFINITY;
  return glm::distance(Evaluate(Project(worldPoint)).position, worldPoint);
}

// ---------------------------------------------------------------------------------------------------------
// SplinePositioner
// ---------------------------------------------------------------------------------------------------------

void SplinePositioner::SetRoute(SplineRoute* route) {
  route_ = route;
  if (route && route->valid()) PlaceAt(distance_, false);
}

float SplinePositioner::distance() const {
  SplineRoute* r = route();
  // distance_ itself may lie outside an open route, as PlaceChain stores it for wagons hanging
  // over an end; callers get the clamped value.
  return r ? r->ClampDistance(static_cast<float>(distance_)) : static_cast<float>(distance_);
}

double SplinePositioner::fraction() const {
  SplineRoute* r = route();
  return r ? r->DistanceToFraction(static_cast<float>(distance_)) : 0.0;
}

void SplinePositioner::SetDistance(float distance) {
  // An infinite distance would turn into NaN when wrapped on a closed route and stay in distance_.
  if (!std::isfinite(distance)) return;
  PlaceAt(distance, false);
}

void SplinePositioner::SetFraction(double fraction) {
  SplineRoute* r = route();
  // A fraction means nothing without a length, so it is dropped here, whereas SetDistance stores
  // its value for a later route.
  if (!r || !r->valid() || !std::isfinite(fraction)) return;
  PlaceAt(r->FractionToDistance(fraction), false);
}

void SplinePositioner::Place() { PlaceAt(distance_, false); }

// The common path for placing a node. Without a valid route it just stores d; otherwise d is
// wrapped or clamped, stored, and the node moved. With extended set, d may run past the ends of an
// open route.
void SplinePositioner::PlaceAt(double d, bool extended) {
  SplineRoute* r = route();
  if (!r || !r->valid()) {
    distance_ = d;
    return;
  }
  double len = r->length();
  if (r->closed() && len > 0.0) {
    // Wrapped in double and stored wrapped, so endless laps don't make distance_ grow and lose
    // precision.
    d = std::fmod(d, len);
    if (d < 0.0) d += len;
  } else if (!extended) {
    d = std::clamp(d, 0.0, len);
  }
  distance_ = d;
  RoutePoint p = extended ? r->EvaluateExtended(static_cast<float>(d)) : r->Evaluate(static_cast<float>(d));
  node().SetPosition(p.position);
  if (applyRotation) node().SetRotation(p.rotation());
  // SplineFollower::Advance compares this with the route's version to notice a change while
  // standing still.
  placedVersion_ = r->version();
}

// ---------------------------------------------------------------------------------------------------------
// SplineFollower
// ---------------------------------------------------------------------------------------------------------

void SplineFollower::Awake() {
  world().Get<RouteSystem>().Add(*this);
  registered_ = true;
}

void SplineFollower::OnDestroy() {
  if (registered_) world().Get<RouteSystem>().Remove(world().Get<RouteSystem>().followers_, *this);
  registered_ = false;
}

bool SplineFollower::reachedEnd() const {
  SplineRoute* r = route();
  // The comparison can be exact because PlaceAt clamps to this same length. Reaching the start
  // while running backwards doesn't count.
  return r && r->valid() && !r->closed() && distance_ >= static_cast<double>(r->length());
}

void SplineFollower::Advance(float dt) {
  SplineRoute* r = route();
  if (!r || !r->valid()) return;
  if (!follow || followSpeed == 0.0f) {
    if (placedVersion_ != r->version()) Place();  // the route changed under a follower standing still
    return;
  }
  // Read before the move so the handler fires on arrival only: from 99.5 with a step of 1 on a
  // route of 100 it is called once, and later frames spent at the end stay quiet.
  bool wasAtEnd = reachedEnd();
  PlaceAt(distance_ + static_cast<double>(followSpeed) * dt, false);
  if (!wasAtEnd && reachedEnd() && onEndReached) onEndReached(*this);
}

// ---------------------------------------------------------------------------------------------------------
// Wagon
// ---------------------------------------------------------------------------------------------------------

void Wagon::Awake() {
  world().Get<RouteSystem>().Add(*this);
  registered_ = true;
}

void Wagon::OnDestroy() {
  Unlink();
  if (registered_) world().Get<RouteSystem>().Remove(world().Get<RouteSystem>().wagons_, *this);
  registered_ = false;
}

// Puts this wagon directly behind front and brings along whatever already follows it. Returns
// false if that would close a loop: with B behind A and C behind B, A cannot follow C.
bool Wagon::LinkBehind(Wagon& front) {
  for (Wagon* w = &front; w; w = w->front())
    if (w == this) {
      Log::Warning("wagon " + node().name() + " cannot follow " + front.node().name() +
                   ": it is ahead of it");
      return false;
    }
  if (front_.get() == &front) return true;
  // front_ and back_ must mirror each other, so both old partners are released before the new link
  // is made. The wagon that was behind front becomes the head of its own chain.
  if (Wagon* oldFront = front_.get()) oldFront->back_ = nullptr;
  if (Wagon* oldBack = front.back_.get()) oldBack->front_ = nullptr;
  front_ = &front;
  front.back_ = this;
  return true;
}

// Splits the chain here: the wagons ahead and behind are not joined to each other.
void Wagon::Unlink() {
  if (Wagon* f = front_.get(); f && f->back_.get() == this) f->back_ = nullptr;
  if (Wagon* b = back_.get(); b && b->front_.get() == this) b->front_ = nullptr;
  front_ = nullptr;
  back_ = nullptr;
}

SplinePositioner* Wagon::positioner() const {
  if (!positioner_) positioner_ = node().GetComponent<SplinePositioner>();
  return positioner_.get();
}

SplineRoute* Wagon::route() const {
  SplinePositioner* p = positioner();
  return p ? p->route() : nullptr;
}

float Wagon::distance() const {
  SplinePositioner* p = positioner();
  return p ? p->distance() : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// RouteSystem
// ---------------------------------------------------------------------------------------------------------

RouteSystem::RouteSystem(World& world) : world_(world) {
  followers_.reserve(16);
  wagons_.reserve(64);
  // The hook captures this, so the system must stay at the same address for as long as the hook
  // can run.
  world.AddStageHook(Stage::Navigation, [this] { Advance(); });
}

// While Advance is looping, the slot is only set to null, since erasing would shift the indices
// under the loop; Advance sweeps the nulls out afterwards.
template <class T>
void RouteSystem::Remove(std::vector<T*>& list, T& item) {
  if (iterating_) {
    std::replace(list.begin(), list.end(), &item, static_cast<T*>(nullptr));
  } else {
    std::erase(list, &item);
  }
}

size_t RouteSystem::followerCount() const {
  // Slots nulled during an Advance are not counted.
  return static_cast<size_t>(std::count_if(followers_.begin(), followers_.end(), [](auto* p) { return p; }));
}

size_t RouteSystem::wagonCount() const {
  return static_cast<size_t>(std::count_if(wagons_.begin(), wagons_.end(), [](auto* p) { return p; }));
}

// Followers go first so that wagons line up behind heads already moved in this frame.
void RouteSystem::Advance() {
  const float dt = world_.time().dt;
  iterating_ = true;
  // Followers and wagons made during this stage (by an end-of-route handler) start in the next frame.
  const size_t followers = followers_.size();
  for (size_t i = 0; i < followers; ++i)
    if (SplineFollower* f = followers_[i]; f && f->isActiveAndEnabled()) f->Advance(dt);
  // Chains start from an active wagon with none ahead and at least one behind, so each is walked
  // once from its head. An inactive head leaves its whole chain where it is.
  const size_t wagons = wagons_.size();
  for (size_t i = 0; i < wagons; ++i)
    if (Wagon* w = wagons_[i]; w && !w->front() && w->back() && w->isActiveAndEnabled()) PlaceChain(*w);
  iterating_ = false;
  std::erase(followers_, nullptr);
  std::erase(wagons_, nullptr);
}

void RouteSystem::PlaceChain(Wagon& head) {
  SplinePositioner* lead = head.positioner();
  if (!lead) return;
  SplineRoute* route = lead->route();
  // Takes the raw distance_ rather than distance(), keeping double precision and any overhang past
  // an open end.
  double d = lead->distance_;
  // LinkBehind refuses cycles, so the walk ends.
  for (Wagon* w = head.back(); w; w = w->back()) {
    // Subtracted before the positioner is looked up, so a wagon without one still takes up its
    // space. With the head at 3 and an offset of 5, the next wagon sits at -2, ahead of an open
    // route's start. Negative offsets count as 0.
    d -= static_cast<double>(std::max(w->offset, 0.0f));
    SplinePositioner* p = w->positioner();
    if (!p) continue;
    // Assigned directly because SetRoute would first place the wagon at its old distance. A wagon
    // with a route of its own keeps it and hands it on to those behind.
    if (!p->route() && route) p->route_ = route;
    route = p->route();
    if (w->isActiveAndEnabled()) {
      p->PlaceAt(d, true);
    } else {
      // An inactive wagon isn't moved, but its distance keeps up with the chain.
      p->distance_ = d;
    }
  }
}

}  // namespace platform
