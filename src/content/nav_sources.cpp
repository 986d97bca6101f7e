/*
 * Tells the navigation mesh where people can walk in a built park and what stands in their way.
 * DeclareParkNavigation finds the ground, spots and scenery below the park's root and adds
 * surfaces and obstacles to their nodes, with FigureFootprint working out the boxes for figures.
 * It relies on the names and child order that the park builder produces, so it has to run after
 * those pieces exist.
 */
#include "content/nav_sources.h"

#include <algorithm>
#include <cmath>

#include "content/park_content.h"
#include "park/unlock_profile.h"

namespace content {

using platform::NavObstacle;
using platform::Vec3;

// Starts from an inside-out box and widens it by the corners of every part that counts, so the
// first corner sets both ends.
NavObstacle::Spec FigureFootprint(const FigureDef& figure) {
  Vec3 lo(INFINITY), hi(-INFINITY);
  for (const PartDef& p : figure.parts) {
    if (!p.shape) continue;
    // Measures the underside before any turn: a part 2 high centred at 3 starts at 2.0 and is
    // walked under, while one centred at 2.5 starts at 1.5 and counts.
    if (p.at.y - p.size.y * 0.5f > kPersonHeight) continue;
    platform::Quat r = platform::Quat(glm::radians(p.rot));
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i pick the sign on x, y and z: i = 5 gives +x, -y, +z. Turning the
      // corners makes the box hold a rotated part too.
      Vec3 c = p.at + r * (p.size * Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
  }
  // If no part counted, lo is still above hi, and a box of no size is returned instead of infinite
  // numbers.
  if (!(lo.x <= hi.x)) return NavObstacle::Box(Vec3(0.0f));
  // Spans from the ground up to the highest corner, at least 0.1 tall. Corners from x = -1 to 3
  // give width 4 and centre 1; a top at 1.2 gives a centre height of 0.6.
  Vec3 size(hi.x - lo.x, std::max(hi.y, 0.1f), hi.z - lo.z);
  return NavObstacle::Box(size, Vec3((lo.x + hi.x) * 0.5f, size.y * 0.5f, (lo.z + hi.z) * 0.5f));
}

// Calling this twice would add a second set of components, as nothing looks for earlier ones.
void DeclareParkNavigation(platform::World& /*world*/, ParkContent& c) {
  const ParkDef& def = c.def;
  // The park is still being built below its inactive root: look below the root (the world's Find sees
  // active nodes only).
  platform::Node* root = c.root.get();
  if (!root) return;
  platform::Node* ground = root->FindChild("Ground");
  // Side 1 is enough because these planes are scaled to their real size. A park without a gate has
  // no "Forecourt", and the name is then passed over.
  for (const char* name : {"Grass", "Forecourt"})
    if (platform::Node* n = ground ? ground->FindChild(name) : nullptr)
      n->AddComponent<platform::NavSurface>(platform::Vec2(1.0f));
  // Matches by the start of the name, so "WallSouthWest" counts and "Path0" does not. The unit box
  // grows with the wall's scale.
  if (ground)
    for (platform::Node* n : ground->children())
      if (n->name().rfind("Wall", 0) == 0 || n->name().rfind("Fence", 0) == 0)
        n->AddComponent<NavObstacle>(NavObstacle::Box(Vec3(1.0f)));
  // Definitions and built spots are paired by index, so BuildSpots must add exactly one spot per
  // definition, in order.
  for (size_t i = 0; i < def.spots.size() && i < c.spots.size(); ++i)
    if (platform::Node* item = c.spots[i]->associatedItem)
      item->AddComponent<NavObstacle>(FigureFootprint(def.Figure(def.spots[i].item)));
  if (platform::Node* scenery = root->FindChild("Scenery")) {
    // Paired by index as well: an extra child put into "Scenery" before this would shift the
    // footprints of those after it.
    const auto& kids = scenery->children();
    for (size_t i = 0; i < kids.size() && i < def.scenery.size(); ++i)
      kids[i]->AddComponent<NavObstacle>(FigureFootprint(def.Figure(def.scenery[i].figure)));
  }
}

}  // namespace content
