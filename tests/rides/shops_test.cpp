// The item shops: serving from the stock, the booth's restock offer, restocking by video and by play, the
// balloon shop's timed helper, the counter's layout and what a visitor holds.
#include <gtest/gtest.h>

#include <deque>

#include "core/pref_keys.h"
#include "core/reward_links.h"
#include "core/shop_links.h"
#include "platform/prefs.h"
#include "platform/savefile.h"
#include "platform/time.h"
#include "rides/drinks_truck.h"
#include "rides/item_shops.h"
#include "visitors/item_positioner.h"
#include "visitors/visitors_fixture.h"

namespace visitors_test {
namespace {

using Scripts::ActionType;
using Scripts::ItemType;
using Scripts::SwingStyle;
using Scripts::Managers::EventsManager;
using Scripts::Systems::BalloonMachine;
using Scripts::Systems::BottleMachine;
using Scripts::Systems::GiftMachine;
using Scripts::Systems::ItemGather;
using Scripts::Systems::ShopMachine;
using Request = Scripts::Systems::Rewards::RewardedRequest;

// A visitor standing at the head of a line, recording what the shop did with it.
struct Buyer : Scripts::Systems::Customers::IRideVisitor {
  // Null until Queue fills it in, and PersonNode dereferences it, so a Buyer must not reach a shop
  // before that.
  Node* node = nullptr;
  bool vip = false;
  std::vector<std::pair<ItemType, Node*>> held;
  int left = 0;
  Node& PersonNode() override { return *node; }
  bool IsVip() const override { return vip; }
  bool IsWaitingInLine() const override { return true; }
  void MoveAheadInTheLine(Node&) override {}
  void AddRides() override {}
  void AllowToEnterThePark() override {}
  void SetCurSwingToRide(Scripts::Systems::IRide*) override {}
  bool PopulateWithRidingData(Node*, Node*, Node*) override { return false; }
  void SwitchToEnteringTheRide() override {}
  void PlaceTheItem(ItemType t, Node& item) override { held.emplace_back(t, &item); }
  void LeaveTheShop(ItemType) override { ++left; }
  CustomerRequirement& GetRequirement() override { return *static_cast<CustomerRequirement*>(nullptr); }
};

// A line of buyers, front first, that never runs dry unless told.
struct BuyerLine : Scripts::Systems::Customers::IWaitingLine {
  // A deque keeps references to its other elements valid when one is added at the back or taken
  // from the front, so the visitor a shop is working with stays put while the line changes around
  // it.
  std::deque<Buyer> buyers;
  Node* GetAvailableWaitingPoint(Scripts::Systems::Customers::IRideVisitor&) override { return nullptr; }
  bool HasCustomersInLine() const override { return !buyers.empty(); }
  // Needs a non-empty line, since front() on an empty deque is undefined. Callers ask
  // HasCustomersInLine first or queue enough buyers.
  Scripts::Systems::Customers::IRideVisitor& GetTheFirstInLine() override { return buyers.front(); }
  // With this and CanRideBeGiven fixed at true, the line itself holds nobody back. When serving
  // stops, the cause is the shop or the booth.
  bool FirstCanBeServed() const override { return true; }
  // The buyer is copied into served before it is popped, so what it held and how often it left can
  // still be checked after it has gone from the line.
  void RearrangeCustomersInLine() override { served.push_back(buyers.front()), buyers.pop_front(); }
  bool CanRideBeGiven() const override { return true; }
  bool IsFull() const override { return false; }
  bool IsUnlocked() const override { return true; }
  int GetCurOccupiedIndex() const override { return static_cast<int>(buyers.size()); }
  int CustomersInLine() const override { return static_cast<int>(buyers.size()); }
  int Capacity() const override { return 10; }
  std::vector<Buyer> served;
};

// Showing an ad only counts the call and pays out nothing. A test that wants the reward raises
// RewardEvent itself, which leaves it free to look at the state while the video is still pending.
struct FakeAds : Scripts::Managers::IAdsCaller {
  bool available = true;
  int shown = 0, noVideo = 0;
  bool IsRewardedAvailable() override { return available; }
  void ShowRewardedAd() override { ++shown; }
  void ShowNoVideoPopup() override { ++noVideo; }
};

// Keeps the address of the last action offered, so a test can compare it with the shop and call
// through it. Closing only counts and leaves action as it was.
struct FakePanel : Scripts::Managers::IItemAdditionPanel {
  Scripts::Interfaces::IAction* action = nullptr;
  SwingStyle style = SwingStyle::MerryGoRound;
  int shown = 0, closed = 0;
  void PopulateThePanel(Scripts::Interfaces::IAction& a, SwingStyle s) override {
    action = &a, style = s, ++shown;
  }
  void ClosePanel() override { ++closed; }
};

// Counts the hub's action events.
struct ActionEvents : platform::Component {
  std::vector<ActionType> started;
  // Game time of each return to normal, in order. Its size tells how many actions have ended, and
  // its values tell when.
  std::vector<float> normalAt;
  void Started(ActionType a) { started.push_back(a); }
  void Normal() { normalAt.push_back(platform::Time::time()); }
  void OnEnable() override {
    EventsManager::OnStartNewAction.Add(this, &ActionEvents::Started);
    EventsManager::OnReturnToNormal.Add(this, &ActionEvents::Normal);
  }
  // Mirrors OnEnable handler for handler, so that the static events do not keep calling a
  // component that is switched off.
  void OnDisable() override {
    EventsManager::OnStartNewAction.Remove(this, &ActionEvents::Started);
    EventsManager::OnReturnToNormal.Remove(this, &ActionEvents::Normal);
  }
};

// One shop with its parts. The raw pointers lead to components that belong to the world's nodes,
// while the line and the pile belong to the rig and are pointed at by the booth and the shop. A
// rig must therefore keep its address and outlast any serving.
struct ShopRig {
  ShopMachine* shop = nullptr;
  ItemGather* counter = nullptr;
  SwingReception* booth = nullptr;
  BuyerLine line;
  std::unique_ptr<RecordingPile> pile = std::make_unique<RecordingPile>();
};

// Each test makes its shops with MakeShop, steps once to start them, then drives them through the
// booth, through direct calls or through EventsManager events. The results are read from the rig,
// the fakes, the recorded events and the saved record.
class Shops : public VisitorsFixture {
 protected:
  // The fakes are members of the fixture, not of the world, so their counts carry on through a
  // Relaunch.
  FakeAds ads;
  FakePanel panel;
  ActionEvents* events = nullptr;
  // Held by pointer so that adding a second shop, which may move the vector's storage, does not
  // move the line the first booth points to.
  std::vector<std::unique_ptr<ShopRig>> shops;

  void SetUp() override {
    UseDataDir();
    Begin();
  }
  void TearDown() override {
    shops.clear();
    VisitorsFixture::TearDown();
  }
  // Shared by the first start and by Relaunch: the templates and the event recorder belong to a
  // world, so each new world needs its own.
  void Begin() {
    withPersons = false;
    // Each item template yields a bare node with the template's name under the given parent. The
    // lambda copies the name pointer because it outlives the loop variable.
    for (const char* name : {"BalloonItem", "GiftItem", "Bottle"})
      world().RegisterTemplate(
          name, [name](platform::World& w, Node& parent) -> Node& { return w.CreateNode(name, &parent); });
    Build();
    Scripts::Managers::IAdsCaller::Instance = &ads;
    Scripts::Managers::IItemAdditionPanel::Instance = &panel;
    events = &world().CreateNode("Events").AddComponent<ActionEvents>();
  }
  // Ends the session and starts another on the same saved data. Every ShopRig reference and node
  // pointer taken before the call is dead afterwards, so a test has to make its shop again and
  // copy any value it wants to compare.
  void Relaunch() {
    shops.clear();
    Restart();
    Begin();
  }

  // A shop of `style` with `stock` items in a new game's record, its counter and booth. Set fields before
  // the first Step.
  template <class Machine>
  ShopRig& MakeShop(SwingStyle style, int stock, int itemsAfterAd = 5) {
    // Builds the whole rig by hand. The same style gives the same node name and file name each
    // time, which is how a shop made after a Relaunch finds its earlier save.
    auto rig = std::make_unique<ShopRig>();
    Node& n = world().CreateNode(std::string(Scripts::EnumName(style)));
    // Held inactive while the parts are wired together, so that nothing goes live with a null
    // counter, booth or pile. The node is switched on only after the last field is set.
    n.SetActive(false);
    auto& shop = n.AddComponent<Machine>();
    shop.typeOfSwing = Scripts::SwingType::Buying;
    shop.swingStyle = style;
    // The base price that the payment checks build on: 2 for a plain visitor and 2 * 20 = 40 for a
    // VIP.
    shop.cashPerCustomer = 2;
    shop.cashSystemOfSwing = rig->pile.get();
    shop.utility = &utility;
    shop.fileName = std::string(Scripts::EnumName(style));
    shop.record = std::make_shared<Scripts::Scriptables::Data::MachineData>(n.name());
    // The starting stock of a new game only. A saved count takes its place, as the restart test
    // shows.
    shop.record->itemsRemaining = stock;
    shop.record->itemsAfterAd = itemsAfterAd;
    rig->counter = &n.AddComponent<ItemGather>();
    shop.counter = rig->counter;
    // A child of the shop's node, so it comes alive with the shop and goes inactive with it.
    Node& b = world().CreateNode("Booth", &n);
    b.AddComponent<platform::BoxCollider>(Vec3(1.0f));
    rig->booth = &b.AddComponent<SwingReception>();
    rig->booth->swingBase = &shop;
    rig->booth->waitingLine = &rig->line;
    shop.myReception = rig->booth;
    rig->shop = &shop;
    n.SetActive(true);
    shops.push_back(std::move(rig));
    // rig is empty after the move, so the reference has to come from the vector. It stays good
    // until shops is cleared.
    return *shops.back();
  }

  // The VIP flag covers the whole batch. For a mixed line call it once per kind, in serving order,
  // as buyers join at the back.
  void Queue(ShopRig& rig, int count, bool vip = false) {
    for (int i = 0; i < count; ++i) {
      Buyer b;
      b.node = &world().CreateNode("Buyer");
      b.vip = vip;
      rig.line.buyers.push_back(b);
    }
  }

  // Reads the stock back through the save layer, not from the live shop, so a shop that changes
  // its count without saving fails the check. The node name and fileName must be the ones the shop
  // itself saves under.
  int Saved(const ShopRig& rig) {
    Scripts::Scriptables::Data::MachineData d;
    platform::SaveFile::LoadCachedInto(rig.shop->node().name(),
                                       Scripts::Scriptables::Data::SaveFilePath(rig.shop->fileName), d);
    return d.itemsRemaining;
  }
};

// Two gifts for three buyers, a VIP in front. The VIP takes the gift at the back of the counter,
// the second buyer the remaining one, and the third pays and leaves with nothing.
TEST_F(Shops, EachServedVisitorPaysAndCarriesTheCountersLastItemUntilTheStockIsOut) {
  ShopRig& rig = MakeShop<GiftMachine>(SwingStyle::GiftShop, 2);
  Step();
  ASSERT_EQ(rig.counter->GetTotalCount(), 2);
  // Taken before anyone is served, because the item is gone from the counter's list afterwards.
  Node* last = rig.counter->items().back().get();
  Queue(rig, 1, true);
  Queue(rig, 2);
  for (int i = 0; i < 3; ++i) {
    // Calls the shop directly, with no booth to ask CanBeServed first. That is how the third buyer
    // gets to an empty counter.
    rig.shop->ServeTheCustomer(rig.line.buyers.front());
    rig.line.RearrangeCustomersInLine();
  }
  EXPECT_EQ(rig.pile->paid, (std::vector<int>{40, 2, 2}));  // a VIP pays 20 times, as at a ride
  ASSERT_EQ(rig.line.served[0].held.size(), 1u);
  EXPECT_EQ(rig.line.served[0].held[0], std::make_pair(ItemType::Gift, last));
  EXPECT_EQ(rig.line.served[1].held.size(), 1u);
  EXPECT_TRUE(rig.line.served[2].held.empty());  // an empty gift counter gives nothing, the visitor goes on
  for (auto& b : rig.line.served) EXPECT_EQ(b.left, 1);
  EXPECT_EQ(rig.shop->itemsRemaining, 0);
  EXPECT_EQ(Saved(rig), 0);
  // An empty stock closes the shop through CanBeServed, while HasSpaceInTheRide stays true. The
  // two answers are separate, and a booth has to ask the first to know about the stock.
  EXPECT_FALSE(rig.shop->CanBeServed());
  EXPECT_TRUE(rig.shop->HasSpaceInTheRide());
}

// Three balloons less one sold leaves 2. The second shop's record says 3 again, so a result of 2
// can only come from the save, and the counter must be filled to match it.
TEST_F(Shops, TheStockSurvivesARestart) {
  MakeShop<BalloonMachine>(SwingStyle::BalloonShop, 3);
  Step();
  Queue(*shops[0], 1);
  shops[0]->shop->ServeTheCustomer(shops[0]->line.buyers.front());
  Step();
  Relaunch();
  ShopRig& again = MakeShop<BalloonMachine>(SwingStyle::BalloonShop, 3);
  Step();
  EXPECT_EQ(again.shop->itemsRemaining, 2);
  EXPECT_EQ(again.counter->GetTotalCount(), 2);
}

// One balloon and three buyers: the first is served and the other two stay in line when the offer
// comes up. The 7 given as itemsAfterAd is the number the panel can read from the action.
TEST_F(Shops, TheBoothServesTheLastBalloonThenOffersTheRestockOnce) {
  ShopRig& rig = MakeShop<BalloonMachine>(SwingStyle::BalloonShop, 1, 7);
  Step();
  Queue(rig, 3);
  rig.booth->StartServing();
  StepSeconds(3.0f);
  EXPECT_EQ(rig.line.served.size(), 1u);
  EXPECT_EQ(rig.booth->restockOffers(), 1);
  EXPECT_EQ(panel.shown, 1);
  // The shop itself is the action handed to the panel, so accepting the offer there calls straight
  // back into this shop.
  EXPECT_EQ(panel.action, rig.shop);
  EXPECT_EQ(panel.style, SwingStyle::BalloonShop);
  EXPECT_EQ(panel.action->ItemsAfterManualAction(), 7);
  // Leaving the spot closes the panel and ends the stay. The offer is limited to one per stay,
  // which is why the next StartServing may show it again.
  rig.booth->StopServing();
  EXPECT_EQ(panel.closed, 1);
  rig.booth->StartServing();  // stepping on again offers again, at once
  EXPECT_EQ(panel.shown, 2);
  EXPECT_EQ(rig.line.served.size(), 1u);
}

// The restock is played standing on the spot: the line must move again without stepping off.
TEST_F(Shops, ARestockMadeOnTheSpotResumesServingWithoutASecondOffer) {
  ShopRig& rig = MakeShop<BalloonMachine>(SwingStyle::BalloonShop, 1);
  Step();
  // Five buyers for 1 + 2 balloons, so two are still waiting at the end. Serving stops at 3
  // because the stock is out, not because the line is.
  Queue(rig, 5);
  rig.booth->StartServing();
  StepSeconds(3.0f);
  ASSERT_EQ(rig.line.served.size(), 1u);
  ASSERT_EQ(panel.shown, 1);
  EventsManager::StartNewActionEvent(ActionType::BalloonFilling);
  // Both balloons count as stock while the action is still running, yet served stays at 1 until
  // the return to normal.
  for (int i = 0; i < 2; ++i) EventsManager::MadeItemEvent(ItemType::Balloon, world().CreateNode("Made"));
  StepSeconds(3.0f);
  EXPECT_EQ(rig.line.served.size(), 1u);  // nobody while the game holds the player
  EventsManager::ReturnToNormalEvent();
  StepSeconds(3.0f);
  EXPECT_EQ(rig.line.served.size(), 3u);
  EXPECT_EQ(rig.shop->itemsRemaining, 0);
  EXPECT_EQ(rig.booth->restockOffers(), 1);  // out again in the same stay: the panel is left as it is
  EXPECT_EQ(panel.shown, 1);
}

TEST_F(Shops, AVideoRestocksOnceAndAPlayedGameStartsTheShopsAction) {
  // request is what the shop asks the ad side for and reward is what comes back, and they are two
  // different enums. The bottle shop answers to the reward called IceCream, so the names do not
  // always line up.
  struct Case {
    SwingStyle style;
    Request::RewardedType request;
    Scripts::RewardedType reward;
    ActionType play, free;
  };
  const Case cases[] = {
      {SwingStyle::BalloonShop, Request::RewardedType::RewardBalloon, Scripts::RewardedType::Balloon,
       ActionType::BalloonFilling, ActionType::FreeBalloons},
      {SwingStyle::GiftShop, Request::RewardedType::RewardGift, Scripts::RewardedType::Gift,
       ActionType::GiftOpening, ActionType::FreeGift},
      {SwingStyle::BottleShop, Request::RewardedType::RewardBottle, Scripts::RewardedType::IceCream,
       ActionType::BringingBottle, ActionType::GettingFreeBottle},
  };
  // Made in the order of cases, since shops[i] is checked against cases[i] below. A new kind has
  // to be added at the same place in both.
  MakeShop<BalloonMachine>(SwingStyle::BalloonShop, 0, 4);
  MakeShop<GiftMachine>(SwingStyle::GiftShop, 0, 4);
  MakeShop<BottleMachine>(SwingStyle::BottleShop, 0, 4);
  Step();
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    ShopMachine& shop = *shops[i]->shop;
    events->started.clear();
    shop.TakeManualAction();
    EXPECT_EQ(events->started, std::vector<ActionType>{c.play});
    ads.shown = 0;
    shop.ActionAfterWatchingAd();
    shop.ActionAfterWatchingAd();  // a second tap while the video is pending asks for nothing
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(Request::rewardedType.get(), c.request);
    // The event reaches all three shops at once, and each must pick out its own reward.
    EventsManager::RewardEvent(c.reward);
    // Long enough for the restock to finish: by the gift shop's timing four items take 0.75 + 3 *
    // 0.1 = 1.05 s, and the action ends 0.1 s later.
    StepSeconds(2.0f);
    EXPECT_EQ(shop.itemsRemaining, 4) << Scripts::EnumName(c.style);
    EXPECT_EQ(shops[i]->counter->GetTotalCount(), 4);
    EXPECT_EQ(Saved(*shops[i]), 4);
    EXPECT_FALSE(shop.actionCalled);  // the action ended everywhere
    EXPECT_EQ(events->started.back(), c.free);
    // The other shops did not take this reward.
    for (size_t k = i + 1; k < 3; ++k) EXPECT_EQ(shops[k]->shop->itemsRemaining, 0);
  }
  // With no video to show, the same call brings up the no-video popup.
  ads.available = false;
  shops[0]->shop->ActionAfterWatchingAd();
  EXPECT_EQ(ads.noVideo, 1);
}

// Five gifts are due at about 0.75, 0.85, 0.95, 1.05 and 1.15 s, with the end of the action at
// about 1.25 s. The tolerance of 0.034 is two frames of a sixtieth of a second.
TEST_F(Shops, FreeGiftsComeOutATenthOfASecondApartAfterThreeQuarters) {
  ShopRig& rig = MakeShop<GiftMachine>(SwingStyle::GiftShop, 0, 5);
  Step();
  const float start = platform::Time::time();
  std::vector<float> at;
  EventsManager::RewardEvent(Scripts::RewardedType::Gift);
  // Two seconds of frames, well past the expected end, so an extra gift or a second return to
  // normal would also be caught.
  for (int f = 0; f < 120; ++f) {
    int before = rig.counter->GetTotalCount();
    Step();
    // Notes one time per frame however many gifts came out in it. Two in the same frame would
    // leave at short of five entries and fail the size check.
    if (rig.counter->GetTotalCount() > before) at.push_back(platform::Time::time() - start);
  }
  ASSERT_EQ(at.size(), 5u);
  EXPECT_NEAR(at[0], 0.75f, 0.034f);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.1f, 0.034f);
  ASSERT_EQ(events->normalAt.size(), 1u);
  EXPECT_NEAR(events->normalAt[0] - start, at.back() + 0.1f, 0.034f);
}

TEST_F(Shops, MadeItemsGoOnlyToTheShopOfTheirKind) {
  ShopRig& balloons = MakeShop<BalloonMachine>(SwingStyle::BalloonShop, 0);
  ShopRig& gifts = MakeShop<GiftMachine>(SwingStyle::GiftShop, 0);
  ShopRig& drinks = MakeShop<BottleMachine>(SwingStyle::BottleShop, 0);
  Step();
  EventsManager::MadeItemEvent(ItemType::Balloon, world().CreateNode("Made"));
  EventsManager::MadeItemEvent(ItemType::Balloon, world().CreateNode("Made"));
  EventsManager::MadeItemEvent(ItemType::Gift, world().CreateNode("Made"));
  // Drinks come in through a direct call and not through MadeItemEvent. No frame is stepped before
  // the checks, so counting and saving must both happen inside the call.
  static_cast<BottleMachine*>(drinks.shop)->AddBottles(world().CreateNode("Delivered"));
  EXPECT_EQ(balloons.shop->itemsRemaining, 2);
  EXPECT_EQ(gifts.shop->itemsRemaining, 1);
  EXPECT_EQ(drinks.shop->itemsRemaining, 1);
  EXPECT_EQ(Saved(balloons), 2);
  EXPECT_EQ(Saved(drinks), 1);
}

TEST_F(Shops, TheDrinksDeliverySpotShowsExactlyWhileTheStockIsOut) {
  ShopRig& rig = MakeShop<BottleMachine>(SwingStyle::BottleShop, 1);
  auto* drinks = static_cast<BottleMachine*>(rig.shop);
  Node& spot = world().CreateNode("DeliverySpot", &drinks->node());
  // Set before the first Step, because the shop has to hide the spot when it starts with stock in
  // hand.
  drinks->triggerHandler = &spot;
  drinks->triggeringCol = &spot.AddComponent<platform::BoxCollider>(Vec3(1.0f));
  Step();
  EXPECT_FALSE(spot.activeSelf());
  Queue(rig, 1);
  // Sells the only drink. The spot and its collider must be on as soon as the call returns, with
  // no frame in between.
  drinks->ServeTheCustomer(rig.line.buyers.front());
  EXPECT_TRUE(spot.activeSelf());
  EXPECT_TRUE(drinks->triggeringCol->enabled());
  drinks->AddBottles(world().CreateNode("Delivered"));
  EXPECT_FALSE(spot.activeSelf());
}

// The car unloads one drink a frame into the empty shop through its delivery spot, then ends the action
// half a second after the last; an empty car ends it without touching the shop.
TEST_F(Shops, TheCarUnloadsEachDrinkOnceIntoTheEmptyShopAndThenEndsTheAction) {
  // Both passes use one shop name and so one save. The empty car goes first and leaves 0 saved, so
  // the second pass also starts from an empty shop.
  for (int carried : {0, 3}) {
    SCOPED_TRACE(carried);
    ShopRig& rig = MakeShop<BottleMachine>(SwingStyle::BottleShop, 0);
    auto* drinks = static_cast<BottleMachine*>(rig.shop);
    Node& spot = world().CreateNode("DeliverySpot", &drinks->node());
    drinks->triggerHandler = &spot;
    drinks->triggeringCol = &spot.AddComponent<platform::BoxCollider>(Vec3(2.0f));
    Node& car = world().CreateNode("Car");
    // Parked well away at first, so the loaded car arrives on the spot by the later move and not
    // while the scene is being set up.
    car.SetPosition(Vec3(30.0f, 0.0f, 0.0f));
    car.AddComponent<platform::CharacterController>(0.5f, 1.0f);
    auto& stack = car.AddComponent<Scripts::Systems::CarStacking>();
    for (int i = 0; i < carried; ++i) stack.StartStacking(world().CreateNode("Drink"));
    Step();
    // The recorder is shared by both passes, so endings are counted from here and not from zero.
    const size_t endedBefore = events->normalAt.size();
    car.SetPosition(drinks->node().position());
    Step();
    // After a single frame a car with three drinks has handed over exactly one, and an empty car
    // none.
    EXPECT_EQ(drinks->itemsRemaining, std::min(carried, 1));
    // For three drinks this is five more frames: enough to unload the last two, but far short of
    // the 30 that must pass before the action ends.
    Step(carried + 2);
    EXPECT_EQ(drinks->itemsRemaining, carried);
    EXPECT_EQ(Saved(rig), carried);
    EXPECT_EQ(rig.counter->GetTotalCount(), carried);
    EXPECT_TRUE(stack.stackedItems.empty());
    EXPECT_EQ(events->normalAt.size(), endedBefore);
    Step(30);
    ASSERT_EQ(events->normalAt.size(), endedBefore + 1);
    // Staying on the spot starts nothing more.
    Step(30);
    EXPECT_EQ(events->normalAt.size(), endedBefore + 1);
    // The next pass puts its shop and car in the same place. Switching these off keeps the old
    // spot and the old car from meeting the new ones.
    car.SetActive(false);
    drinks->node().SetActive(false);
  }
}

// The helper is given 40 s and works for about 10 of them before the restart. The second session
// must carry on from about 30 s and let the helper go when they run out.
TEST_F(Shops, TheTimedHelperServesFreshBalloonsAndResumesAfterARestart) {
  ShopRig& rig = MakeShop<BalloonMachine>(SwingStyle::BalloonShop, 0);
  auto* balloons = static_cast<BalloonMachine*>(rig.shop);
  balloons->timeForHelper = 40.0f;
  Step();
  balloons->ActionAfterWatchingAdTimer();
  EXPECT_EQ(Request::rewardedType.get(), Request::RewardedType::RewardHelperBalloon);
  EventsManager::RewardEvent(Scripts::RewardedType::HelperForBalloon);
  StepSeconds(0.2f);
  ASSERT_TRUE(balloons->gotFreeHelper);
  EXPECT_TRUE(rig.booth->HasAHelper());
  Queue(rig, 3);
  // Serving every 3 s fits three visitors into 10 s, the whole line. Each gets a balloon although
  // the stock is 0 before and after.
  StepSeconds(10.0f);  // the helper serves every 3 s without looking at the stock
  EXPECT_EQ(rig.line.served.size(), 3u);
  for (auto& b : rig.line.served) EXPECT_EQ(b.held.size(), 1u);
  EXPECT_EQ(rig.shop->itemsRemaining, 0);
  const float left = balloons->curTimerForHelper();
  EXPECT_NEAR(left, 30.0f, 0.2f);

  Relaunch();
  ShopRig& again = MakeShop<BalloonMachine>(SwingStyle::BalloonShop, 0);
  auto* resumed = static_cast<BalloonMachine*>(again.shop);
  // The new shop gets the full 40 s again, so a remaining time near 30 shows that the saved timer
  // was used.
  resumed->timeForHelper = 40.0f;
  Step();
  EXPECT_TRUE(resumed->gotFreeHelper);
  EXPECT_TRUE(again.booth->HasAHelper());
  EXPECT_NEAR(resumed->curTimerForHelper(), left, 0.1f);
  StepSeconds(31.0f);
  EXPECT_FALSE(resumed->gotFreeHelper);
  EXPECT_FALSE(again.booth->HasAHelper());
  // The fallback of 9 tells a stored 0 from a key that was never written.
  EXPECT_EQ(platform::PlayerPrefs::GetInt(std::string(Scripts::PrefKeys::GotHelperPrefix) + "BalloonShop", 9),
            0);
}

TEST_F(Shops, TheCounterStandsItemsInRowsOfSevenAndGivesTheLastBack) {
  Node& n = world().CreateNode("Counter");
  auto& counter = n.AddComponent<ItemGather>();
  counter.xOffset = 0.2f;
  counter.yOffset = 0.3f;
  Step();
  std::vector<Node*> items;
  for (int i = 0; i < 8; ++i) {
    items.push_back(&world().CreateNode("Item", nullptr));
    counter.AddItem(*items.back());
  }
  counter.AddItem(*items[0]);  // already there: ignored
  StepSeconds(1.0f);
  EXPECT_EQ(counter.GetTotalCount(), 8);
  EXPECT_NEAR(items[0]->localPosition().x, 0.0f, 1e-4f);
  EXPECT_NEAR(items[6]->localPosition().x, 1.2f, 1e-4f);
  EXPECT_NEAR(items[7]->localPosition().x, 0.0f, 1e-4f);
  EXPECT_NEAR(items[7]->localPosition().y, 0.3f, 1e-4f);
  // GetLastItem also takes the item off the counter. After this one, seven more calls empty it,
  // and the next gives null.
  EXPECT_EQ(counter.GetLastItem(), items[7]);
  for (int i = 0; i < 7; ++i) counter.GetLastItem();
  EXPECT_EQ(counter.GetLastItem(), nullptr);
  Node& next = world().CreateNode("Item");
  counter.AddItem(next);  // an emptied counter starts again at the first place
  StepSeconds(1.0f);
  EXPECT_NEAR(next.localPosition().x, 0.2f, 1e-4f);
}

TEST_F(Shops, AVisitorHoldsOneItemInTheHandAndAGiftOnTheHead) {
  Node& person = Person(world(), world().CreateNode("Parent"), false);
  Step();
  auto* hands = person.GetComponent<Scripts::Systems::Customers::ItemPositioner>();
  ASSERT_NE(hands, nullptr);
  Node& drink = world().CreateNode("Drink");
  Node& balloon = world().CreateNode("Balloon");
  Node& gift = world().CreateNode("Gift");
  // Drink and balloon share the hand, so the later one replaces the earlier, which is switched
  // off. The gift has its own place on the head and disturbs neither.
  hands->PlaceTheItem(ItemType::Bottle, drink);
  hands->PlaceTheItem(ItemType::Balloon, balloon);
  hands->PlaceTheItem(ItemType::Gift, gift);
  EXPECT_FALSE(drink.activeInHierarchy());
  EXPECT_TRUE(balloon.activeInHierarchy());
  EXPECT_TRUE(gift.activeInHierarchy());
  EXPECT_EQ(balloon.parent(), hands->balloonPos);
  EXPECT_EQ(gift.parent(), hands->hatPos);
  EXPECT_EQ(balloon.layer(), Scripts::Systems::Customers::ItemPositioner::kCloseUpLayer);
  // A zero local position means the balloon sits exactly on its anchor and follows it, whatever
  // position it had in the world before.
  EXPECT_NEAR(glm::length(balloon.localPosition()), 0.0f, 1e-5f);
}

TEST_F(Shops, ABalloonHeldHangsOnAStringFromTheHandAndTheStringGoesWithIt) {
  Node& person = Person(world(), world().CreateNode("Parent"), false);
  Step();
  auto* hands = person.GetComponent<Scripts::Systems::Customers::ItemPositioner>();
  ASSERT_NE(hands, nullptr);
  // The string is part of the person, under the balloon anchor, and is there before any balloon
  // is. Only its active state changes.
  Node* string = hands->balloonPos->FindChild("String");
  ASSERT_NE(string, nullptr);
  EXPECT_FALSE(string->activeInHierarchy()) << "a string in an empty hand";
  Node& balloon = world().CreateNode("Balloon");
  hands->PlaceTheItem(ItemType::Balloon, balloon);
  ASSERT_TRUE(string->activeInHierarchy());
  // From the hand (where a drink is held) up to the balloon's own string.
  const float bottom = string->position().y - string->lossyScale().y * 0.5f;
  // The string's node is at its middle, so half its world height is added for the top and taken
  // off for the bottom. World scale is used so that scaling of the parents counts too.
  const float top = string->position().y + string->lossyScale().y * 0.5f;
  EXPECT_NEAR(bottom, hands->bottlePos->position().y, 0.05f);
  EXPECT_NEAR(top, balloon.position().y, 0.05f);
  // A drink takes the balloon's place in the hand, and the string must go with the balloon.
  hands->PlaceTheItem(ItemType::Bottle, world().CreateNode("Drink"));
  EXPECT_FALSE(string->activeInHierarchy());
}

}  // namespace
}  // namespace visitors_test
