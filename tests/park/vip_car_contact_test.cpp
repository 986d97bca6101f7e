// The player walking into the car that brings a VIP opens the VIP offer panel and walking out closes it;
// with no panel in the scene the contact asks for the VIP video itself.
#include "core/reward_links.h"
#include "core/vip_links.h"
#include "support/park_fixture.h"
#include "visitors/vip_car.h"

namespace park_test {
namespace {

struct FakeVipPanel : Scripts::Profiles::Panel::IVipPanel {
  int opened = 0, closed = 0;
  void PopulateTheVipPanel() override { ++opened; }
  void CloseThePanel(bool fromBtn) override { closed += fromBtn ? 100 : 1; }
};

struct FakeAds : Scripts::Managers::IAdsCaller {
  int shows = 0;
  bool IsRewardedAvailable() override { return true; }
  void ShowRewardedAd() override { ++shows; }
  void ShowNoVideoPopup() override {}
};

class VipCarContact : public ParkFixture {
 protected:
  Scripts::Systems::Customers::VipCar& MakeCar(platform::Vec3 at) {
    platform::Node& n = world().CreateNode("VipCar");
    n.SetActive(false);
    n.SetPosition(at);
    n.AddComponent<platform::BoxCollider>(platform::Vec3(2.0f));
    auto& car = n.AddComponent<Scripts::Systems::Customers::VipCar>();
    n.SetActive(true);
    car.EnableTarget(true);  // arrived: its volume is on
    return car;
  }
};

TEST_F(VipCarContact, WalkingInOpensTheOfferAndWalkingOutClosesIt) {
  Build();
  FakeVipPanel panel;
  Scripts::Profiles::Panel::IVipPanel::Instance = &panel;
  MakeCar({6, 0, 0});
  Step();
  PlacePlayerAt({6, 0, 0});
  Step(2);
  EXPECT_EQ(panel.opened, 1);
  PlacePlayerAt({-6, 0, 0});
  Step(2);
  EXPECT_EQ(panel.closed, 1);  // closed, not from its button
  Scripts::Profiles::Panel::IVipPanel::Instance = nullptr;
}

TEST_F(VipCarContact, WithoutAPanelTheContactAsksForTheVipVideo) {
  Build();
  FakeAds ads;
  Scripts::Managers::IAdsCaller::Instance = &ads;
  using Scripts::Systems::Rewards::RewardedRequest;
  RewardedRequest::rewardedType = RewardedRequest::RewardedType::RewardSpeed;
  auto& car = MakeCar({6, 0, 0});
  car.EnableTarget(false);  // on its way: nothing to meet
  Step();
  PlacePlayerAt({6, 0, 0});
  Step(2);
  EXPECT_EQ(ads.shows, 0);
  PlacePlayerAt({-6, 0, 0});
  Step(2);
  car.EnableTarget(true);
  PlacePlayerAt({6, 0, 0});
  Step(2);
  EXPECT_EQ(ads.shows, 1);
  EXPECT_EQ(RewardedRequest::rewardedType.get(), RewardedRequest::RewardedType::Vip);
  Scripts::Managers::IAdsCaller::Instance = nullptr;
}

}  // namespace
}  // namespace park_test
