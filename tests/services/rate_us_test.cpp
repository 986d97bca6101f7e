#include "services/rate_us.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analytics_report.h"
#include "core/pref_keys.h"
#include "platform/prefs.h"
#include "platform/store.h"
#include "services/cross_promotion.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

using platform::PlayerPrefs;
using Scripts::Managers::AnalyticsReport;
using namespace Scripts::Profiles::Panel;
namespace PrefKeys = Scripts::PrefKeys;

namespace {

// The rating canvas with its panel, five stars, a hint and the review node, as the interface builds it.
class RatingPrompt : public test_support::WorldFixture {
 protected:
  void SetUp() override { Build(); }

  void Build() {
    NewWorld(test_support::At(dir.path));
    canvas = &world().CreateNode("RatingCanvas");
    canvas->SetActive(false);
    panel = &world().CreateNode("RateUsPanel", canvas);
    panel->SetActive(false);
    review = &world().CreateNode("ReviewManager", canvas);
    review->SetActive(false);
    review->AddComponent<ReviewRequester>();
    hand = &world().CreateNode("Hand", panel);
    handler = &panel->AddComponent<RateUsHandler>();
    stars.clear();
    for (int i = 0; i < 5; ++i) stars.push_back(&world().CreateNode("Star" + std::to_string(i + 1), panel));
    handler->AllStars = stars;
    handler->Hand = hand;
    handler->reviewManager = review;
    canvas->AddComponent<RateUsInvoker>().rateUsPanel = panel;
  }

  // The player comes back to the park with the route counter at `levelCount`.
  void ReturnToPark(int levelCount) {
    PlayerPrefs::SetInt(PrefKeys::CurLevelCount, levelCount);
    canvas->SetActive(false);
    canvas->SetActive(true);
    Step();
  }

  int Lit() const {
    int n = 0;
    for (auto* s : stars) n += s->activeSelf() ? 1 : 0;
    return n;
  }

  bool Reported(const std::string& name) {
    for (auto& r : world().Get<AnalyticsReport>().records())
      if (r.kind == "event" && r.a == name) return true;
    return false;
  }

  test_support::TempDir dir{"parkline-rating"};
  platform::Node *canvas = nullptr, *panel = nullptr, *review = nullptr, *hand = nullptr;
  RateUsHandler* handler = nullptr;
  std::vector<platform::Node*> stars;
};

}  // namespace

TEST_F(RatingPrompt, ShownOnlyWhenTheCounterReadsThree) {
  for (int count : {1, 2, 4, 7}) {
    ReturnToPark(count);
    EXPECT_FALSE(panel->activeSelf()) << count;
  }
  ReturnToPark(3);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Lit(), 0);
}

TEST_F(RatingPrompt, FewerThanFourStarsCloseAndStoreNothing) {
  ReturnToPark(3);
  handler->FillImage(3.0f / 5.0f);
  EXPECT_EQ(Lit(), 3);
  EXPECT_TRUE(Reported("RateUs_Stars_3"));
  EXPECT_FALSE(hand->activeSelf());
  Step(55);
  EXPECT_TRUE(panel->activeSelf());  // the lit stars stay a second
  Step(10);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::RateUs));
  EXPECT_FALSE(review->activeSelf());
  ReturnToPark(3);  // the canvas shown again while the counter still reads 3
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Lit(), 0);
}

// Four or five stars store the answer, ask the store once, and the prompt never comes back, even after a
// restart.
TEST_F(RatingPrompt, FourStarsAskTheStoreOnceAndEndTheAskingAcrossRestarts) {
  ReturnToPark(3);
  handler->FillImage(4.0f / 5.0f);
  EXPECT_EQ(Lit(), 4);
  EXPECT_TRUE(Reported("RateUs_Stars_4"));
  EXPECT_TRUE(Reported("RateUs_Panel_Opened"));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::RateUs, 0), 1);
  EXPECT_TRUE(review->activeSelf());
  EXPECT_EQ(world().Get<platform::StoreReview>().reviewRequests(), 1);
  Step(61);
  EXPECT_FALSE(panel->activeSelf());
  ReturnToPark(3);
  EXPECT_FALSE(panel->activeSelf());

  Build();  // a restart on the same data dir
  ReturnToPark(3);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(world().Get<platform::StoreReview>().reviewRequests(), 0);
}

TEST_F(RatingPrompt, EachStarLightsItsShare) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    Build();
    ReturnToPark(3);
    handler->FillImage(static_cast<float>(k) / 5.0f);
    EXPECT_EQ(Lit(), k);
    EXPECT_TRUE(Reported("RateUs_Stars_" + std::to_string(k)));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::RateUs, 0), k >= 4 ? 1 : 0);
    PlayerPrefs::SetInt(PrefKeys::RateUs, 0);
    Step();
  }
}

// The cross-promotion object opens its page through the store, which refuses an address that is not plain
// https (the address is a setting, never run).
TEST(CrossPromotion, OpensItsStorePageAndNothingElse) {
  platform::World w;
  auto& promo = w.CreateNode("Promo").AddComponent<Scripts::Profiles::GamePlayCrossPromotion>();
  promo.storeAddress = "https://play.google.com/store/apps/details?id=com.other.title";
  promo.OnTapped();
  EXPECT_EQ(w.Get<platform::StoreReview>().lastPage(), promo.storeAddress);
  promo.storeAddress = "javascript:alert(1)";
  promo.OnTapped();
  EXPECT_EQ(w.Get<platform::StoreReview>().lastPage(),
            "https://play.google.com/store/apps/details?id=com.other.title");
}
