// The shops of the real park as a person sees them: the waiting line leads up to the counter from the front,
// and the mini-games' close-up views look at their stage past every place a person stands at the shop (the
// line, the visitor being served, the one leaving, the vendor at the booth), so no head fills the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/park_builder.h"
#include "platform/camera.h"
#include "platform/prefs.h"
#include "rides/item_shops.h"
#include "support/world_fixture.h"
#include "visitors/waiting_line.h"

namespace {

using platform::Vec3;

class ShopCloseUp : public test_support::WorldFixture {};

TEST_F(ShopCloseUp, TheLineLeadsToTheCounterAndEachViewSeesItsStagePastEveryoneStandingThere) {
  {
    platform::World::Scope scope(world());
    platform::PlayerPrefs::SetInt("CurState", 1);
  }
  content::BuildPark(world(), content::ParkOptions{});
  Step();
  constexpr float kPersonRadius = 0.45f, kPersonHeight = 2.0f;  // a visitor's head and hair, with room
  int views = 0;
  for (auto* cam : world().FindObjectsOfType<platform::VirtualCamera>(true)) {
    const std::string name = cam->node().name();
    if (name != "BalloonCloseUp" && name != "GiftCloseUp") continue;
    ++views;
    SCOPED_TRACE(name);
    ASSERT_TRUE(cam->follow);
    const platform::Node& stage = *cam->follow;
    auto* shop = stage.GetComponentInParent<Scripts::Systems::ShopMachine>();
    ASSERT_NE(shop, nullptr);
    // As built when its spot is bought (a locked spot's item is shrunk to nothing).
    shop->node().SetLocalScale(Vec3(1.0f));
    std::vector<const platform::Node*> standing = {shop->swingEntryPos, shop->swingExitingPos};
    // The shop's own line (an extra line bought later has its own service spot).
    ASSERT_FALSE(shop->waitingLines.empty());
    if (auto* line =
            dynamic_cast<Scripts::Systems::Customers::WaitingLine*>(shop->waitingLines.front().get())) {
      // The line leads up to where the visitor is served, its front nearest, and runs away from the cart:
      // none of it inside the cart's footprint or behind it.
      float before = 0.0f;
      for (const platform::Node* p : line->waitingPoints) {
        const Vec3 local = p->position() - shop->node().position();
        const float toEntry = glm::length(p->position() - shop->swingEntryPos->position());
        EXPECT_GT(toEntry, before) << p->name() << ": the line does not lead up to the entry";
        before = toEntry;
        EXPECT_LT(local.z, -0.6f - kPersonRadius) << p->name() << " stands in or behind the cart";
        standing.push_back(p);
      }
    }
    for (const platform::Node* booth :
         {shop->node().FindDescendant("BalloonShopBooth"), shop->node().FindDescendant("GiftShopBooth")})
      if (booth) standing.push_back(booth);
    ASSERT_GE(standing.size(), 5u);
    const Vec3 from = stage.position() + cam->followOffset, to = stage.position();
    for (const platform::Node* p : standing) {
      ASSERT_NE(p, nullptr);
      // Along the sight line, wherever it is below a head's height, it passes clear of the person.
      for (int i = 0; i <= 50; ++i) {
        const Vec3 at = from + (to - from) * (float(i) / 50.0f);
        if (at.y > kPersonHeight) continue;
        const Vec3 d = at - p->position();
        EXPECT_GT(d.x * d.x + d.z * d.z, kPersonRadius * kPersonRadius)
            << p->parent()->name() << "/" << p->name() << " stands in the view at " << at.x << "," << at.y
            << "," << at.z;
        if (d.x * d.x + d.z * d.z <= kPersonRadius * kPersonRadius) break;
      }
    }
  }
  EXPECT_EQ(views, 2);
}

}  // namespace
