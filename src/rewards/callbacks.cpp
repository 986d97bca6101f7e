/*
 * Turns the pending video request into its reward, using a constant table with one row per request
 * value. RewardedAdWatched reads the shared rewardedType slot, checks its range, picks the row,
 * raises the hub event that row names and then reports to analytics. Helper rewards also need the
 * spot held in HelperData. RewardedTypeName reads names from the same table, so row order must
 * match the request enumeration.
 */
#include "rewards/callbacks.h"

#include <array>
#include <string>

#include "core/analytics_report.h"
#include "core/enums.h"
#include "core/events_manager.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "rewards/ads_caller.h"

namespace Scripts::Systems::Rewards {

using Scripts::Managers::AnalyticsReport;
using Scripts::Managers::EventsManager;
using Payload = Scripts::Helpers::Enum::RewardedType;

namespace {

// What a completed video raises: one of the hub's three reward-granting shapes, or nothing.
enum class Grant { None, Vip, Reward, Helper, Revive };

// Only rows with Grant::Reward use payload; the others carry Profit as filler. If the table is
// given fewer rows than kRewardedTypeCount it still compiles, and the tail rows get an empty name
// and Grant::None.
struct Row {
  std::string_view name;
  Grant grant;
  Payload payload;             // for Grant::Reward
  std::string_view placement;  // the ad event's placement; empty with Grant::None
  bool balloonEvent;           // also the balloon named event, after the ad event
};

// Indexed by the request's value.
constexpr std::array<Row, Callbacks::kRewardedTypeCount> kDispatch{{
    {"Vip", Grant::Vip, Payload::Profit, "RewardReceived-VipPerson", false},
    {"Helper", Grant::None, Payload::Profit, "", false},
    {"RewardProfit", Grant::Reward, Payload::Profit, "RewardReceived-130%Profit", false},
    {"RewardSpeed", Grant::Reward, Payload::Speed, "RewardReceived-2xSpeed", false},
    {"RewardInvestment", Grant::Reward, Payload::Investment, "RewardReceived-GetInvestment", false},
    {"RewardHelper", Grant::Helper, Payload::Profit, "RewardReceived-GetHelper", false},
    {"RewardBalloon", Grant::Reward, Payload::Balloon, "RewardReceived-GetBalloons", true},
    {"RewardBottle", Grant::Reward, Payload::IceCream, "RewardReceived-GetIceCreams", false},
    {"RewardGift", Grant::Reward, Payload::Gift, "RewardReceived-GetGifts", false},
    {"RewardBus", Grant::Reward, Payload::Bus, "RewardReceived-GetANewBus", false},
    {"RewardCustomers", Grant::Reward, Payload::Customers, "RewardReceived-MoreCustomers", false},
    {"RewardHelperBalloon", Grant::Reward, Payload::HelperForBalloon, "RewardReceived-HelperForBalloon",
     true},
    {"RewardHelperGift", Grant::None, Payload::Profit, "", false},
    {"RewardHelperIceCream", Grant::None, Payload::Profit, "", false},
    {"RewardRevive", Grant::Revive, Payload::Profit, "RewardReceived-RevivePlayer", false},
    {"GetChopper", Grant::Reward, Payload::Chopper, "RewardReceived-ChopperBike", false},
    {"GetSkateboard", Grant::Reward, Payload::Skateboard, "RewardReceived-Skateboard", false},
    {"GetCycle", Grant::Reward, Payload::Cycle, "RewardReceived-OneWheelCycle", false},
    {"GetHoverBoard", Grant::Reward, Payload::Hoverboard, "RewardReceived-Hoverboard", false},
}};

constexpr std::string_view kRewardAction = "RewardReceived";
constexpr std::string_view kBalloonEventSuffix = "_ExtraBalloons_Helper";

}  // namespace

// The value is compared as a signed int, so a negative one yields an empty name instead of
// indexing the table.
std::string_view Callbacks::RewardedTypeName(RewardedType type) {
  auto i = static_cast<int>(type);
  return i >= 0 && i < kRewardedTypeCount ? kDispatch[static_cast<size_t>(i)].name : std::string_view{};
}

void Callbacks::Start() { node().DontDestroyOnLoad(); }

void Callbacks::RewardedAdWatched() {
  const int value = static_cast<int>(rewardedType.get());
  // std::array's operator[] does not check bounds, so this test must stay ahead of the lookup.
  if (value < 0 || value >= kRewardedTypeCount) {
    platform::Log::Error("Callbacks::RewardedAdWatched: rewardedType " + std::to_string(value) +
                         " is out of range");
    return;
  }
  // For example, 7 selects the RewardBottle row, which raises RewardEvent with IceCream.
  const Row& row = kDispatch[static_cast<size_t>(value)];
  switch (row.grant) {
    case Grant::None:
      // Returns rather than breaks, so the analytics calls after the switch are skipped too.
      return;
    case Grant::Vip:
      EventsManager::VipAddedEvent();
      break;
    case Grant::Reward:
      EventsManager::RewardEvent(row.payload);
      break;
    case Grant::Helper: {
      // The spot may have been destroyed since it asked; there is then no one to grant to.
      Scripts::Profiles::Purchase::UpgradeProfile* helper = HelperData.get().get();
      if (!helper) {
        platform::Log::Error("Callbacks::RewardedAdWatched: RewardHelper with no helper spot");
        // Nothing was granted, so nothing is reported as received.
        return;
      }
      EventsManager::RewardHelperEvent(*helper);
      break;
    }
    case Grant::Revive:
      EventsManager::RevivePlayerEvent();
      break;
  }
  // Reached only after a hub event was raised; each case that grants nothing has already returned.
  AnalyticsReport::AdEvent(std::string(kRewardAction), "RewardedVideo",
                           std::string(Scripts::Managers::AdsCaller::PrimaryLabel()),
                           std::string(row.placement));
  // Set for RewardBalloon and RewardHelperBalloon, which both send
  // "RewardReceived_ExtraBalloons_Helper".
  if (row.balloonEvent)
    AnalyticsReport::NamedEvent(std::string(kRewardAction) + std::string(kBalloonEventSuffix));
}

}  // namespace Scripts::Systems::Rewards
