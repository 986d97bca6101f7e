// Where the booths' extra lines stand on the real park: each extra line's unlock spot, service spot, helper
// spots and waiting points keep clear of everything that can be in the park at the same time (the rides and
// their kiosks, the decoration, the walls, the other spots, booths and piles). A spot of the ladder may take
// the place of what is gone by then: the line's unlock spot stands where its service spot will, and the
// ladder only shows once its ride's own spot is paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/park_builder.h"
#include "content/park_content.h"
#include "content/visitors_builder.h"
#include "park/cash_generation_system.h"
#include "park/unlock_profile.h"
#include "park/upgrade_profile.h"
#include "park/waiting_lines_manager.h"
#include "platform/nav.h"
#include "platform/prefs.h"
#include "rides/reception.h"
#include "support/world_fixture.h"
#include "visitors/waiting_line.h"

namespace {

using platform::Node;
using platform::Vec2;
using platform::Vec3;

constexpr float kPad = 2.6f;         // an unlock or helper spot's pad
constexpr float kServe = 2.2f;       // a service spot
constexpr float kPile = 1.6f;        // a cash pile
constexpr float kPerson = 0.5f;      // a visitor standing on a waiting point
constexpr float kTolerance = 0.05f;  // touching is fine

struct Box {
  std::string name;
  Vec2 lo, hi;
  const Node* ladder = nullptr;      // the ladder it belongs to, if any
  const Node* hiddenWith = nullptr;  // gone once this ladder shows (the ride's own spot)
};

Box Square(const std::string& name, const Node& n, float side) {
  Vec3 p = n.position();
  return {name, Vec2(p.x, p.z) - side * 0.5f, Vec2(p.x, p.z) + side * 0.5f};
}

bool Overlap(const Box& a, const Box& b) {
  return a.lo.x < b.hi.x - kTolerance && b.lo.x < a.hi.x - kTolerance && a.lo.y < b.hi.y - kTolerance &&
         b.lo.y < a.hi.y - kTolerance;
}

const Node* LadderOf(const Node& n) {
  for (const Node* p = &n; p; p = p->parent())
    if (p->GetComponent<Scripts::Systems::WaitingLinesManager>()) return p;
  return nullptr;
}

class LadderLayout : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt("CurState", 1);
    }
    content::BuildPark(world());
    park = &world().Get<content::ParkContent>();
    Step();
    platform::World::Scope scope(world());
    // Items wait for their price at scale 0: measure them as they will stand.
    for (auto& s : park->spots)
      if (Node* item = s ? s->associatedItem : nullptr) item->SetLocalScale(Vec3(1.0f));
  }

  content::ParkContent* park = nullptr;
};

TEST_F(LadderLayout, ExtraLinesKeepClearOfWhatStandsBesideThem) {
  platform::World::Scope scope(world());
  auto& a = world().Get<content::AttractionsContent>();
  ASSERT_FALSE(a.ladders.empty());
  std::vector<Box> mine, others;
  auto add = [&](Box b, const Node& n) {
    b.ladder = LadderOf(n);
    (b.ladder ? mine : others).push_back(b);
  };
  for (auto& s : park->spots) {
    Box b = Square(s->node().name(), s->node(), kPad);
    // A ride's own spot is paid before its ladder shows.
    for (auto& [spot, holder] : a.ladders)
      if (spot == s->node().name()) b.hiddenWith = holder.get();
    add(b, s->node());
  }
  for (auto& h : park->helpers) add(Square(h->node().name(), h->node(), kPad), h->node());
  for (auto* r : world().FindObjectsOfType<Scripts::Systems::ReceptionBase>(true))
    add(Square(r->node().name(), r->node(), kServe), r->node());
  for (auto* p : world().FindObjectsOfType<Scripts::Systems::CashGenerationSystem>(true))
    if (p->node().name() != "PlayerPile") add(Square(p->node().name(), p->node(), kPile), p->node());
  if (Node* invest = world().Find("InvestmentSpots"))
    for (Node* n : invest->children()) others.push_back(Square(n->name(), *n, kPad));
  // Where visitors stand in every line (the first lines' too: a helper spot must not stand in one).
  // A line not yet bought has not laid its points out: they stand as the line will lay them.
  using Scripts::Systems::Customers::WaitingLine;
  for (auto* l : world().FindObjectsOfType<WaitingLine>(true))
    for (size_t k = 0; k < l->waitingPoints.size(); ++k) {
      Node* p = l->waitingPoints[k];
      const Node* ladder = LadderOf(*p);
      const Node* owner = ladder ? ladder->parent() : l->node().parent();  // the ride's item
      Vec3 at = p->parent()->TransformPoint(
          Vec3(0.0f, 0.0f, WaitingLine::kStartingVal - WaitingLine::kSpacing * static_cast<float>(k)));
      Box b{(owner ? owner->name() + "/" : "") + l->node().name() + "/" + p->name(),
            Vec2(at.x, at.z) - kPerson * 0.5f, Vec2(at.x, at.z) + kPerson * 0.5f};
      add(b, *p);
    }
  // Footprints: rides, kiosks, decoration and walls.
  for (auto* o : world().FindObjectsOfType<platform::NavObstacle>(true)) {
    const auto& spec = o->spec();
    Box b{o->node().name(), Vec2(1e9f), Vec2(-1e9f)};
    for (int i = 0; i < 4; ++i) {
      Vec3 local = spec.center + spec.size * Vec3(i & 1 ? 0.5f : -0.5f, 0.0f, i & 2 ? 0.5f : -0.5f);
      Vec3 p = o->node().TransformPoint(local);
      b.lo = glm::min(b.lo, Vec2(p.x, p.z));
      b.hi = glm::max(b.hi, Vec2(p.x, p.z));
    }
    if (b.hi.x - b.lo.x > 0.01f) add(b, o->node());
  }

  std::vector<std::string> faults;
  for (const Box& m : mine) {
    const bool lineSpot = m.name.rfind("Line_", 0) == 0;
    for (const Box& o : others)
      if (o.hiddenWith != m.ladder && Overlap(m, o)) faults.push_back(m.name + " on " + o.name);
    // Within one ladder: the line's spot is gone when the rest shows; the rest must not overlap.
    // Within one ladder the line's spot is gone when the rest shows; a line's own points stand in a row.
    for (const Box& n : mine) {
      if (&n >= &m || !Overlap(m, n)) continue;
      const bool sameLadder = n.ladder == m.ladder;
      const bool bothPoints =
          m.name.find("/Point") != std::string::npos && n.name.find("/Point") != std::string::npos;
      if (sameLadder && (lineSpot || n.name.rfind("Line_", 0) == 0 || bothPoints)) continue;
      faults.push_back(m.name + " on " + n.name);
    }
  }
  std::sort(faults.begin(), faults.end());
  EXPECT_TRUE(faults.empty()) << [&] {
    std::string s;
    for (auto& f : faults) s += "\n  " + f;
    return s;
  }();
}

}  // namespace
