// enums.h — the enumerations shared across subsystems, with their names.
//
// Who calls it: every subsystem (payloads of the event hub, preference keys built from style names,
// analytics names) and the simulator, whose `raise` command takes values by name.
//
// EnumName(value) gives the value's name ("" for a value outside the enumeration); EnumFromName<E>(name)
// gives the value or nothing. Every enumeration here numbers its values 0, 1, 2, ... in declaration order.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Scripts::Helpers::Enum {

enum class GameState : int { ParkState = 0, DrivingState = 1 };

enum class ObstacleType : int { SingleDamage = 0, WholeDamage = 1 };

// How the player moves in the park: on foot or on one of the four vehicles (PlayerMovement::PlayerState).
enum class PlayerState : int {
  ByFoot = 0,
  RidingChopper = 1,
  RidingSkateboard = 2,
  RidingOneWheelCycle = 3,
  RidingHoverboard = 4,
};

enum class SwingStyle : int {
  MerryGoRound = 0,
  FerrisWheel = 1,
  BumpingCars = 2,
  CupRide = 3,
  Train = 4,
  PirateShip = 5,
  BalloonShop = 6,
  GiftShop = 7,
  BottleShop = 8,
  KingRide = 9,
  HangoverRide = 10,
  PlaneRide = 11,
  PlaneRound = 12,
  UfoSwing = 13,
  TowerRide = 14,
};

enum class SwingType : int { Swinging = 0, Buying = 1 };

enum class ItemType : int { Balloon = 0, Gift = 1, Bottle = 2 };

enum class ActionType : int {
  None = 0,
  BalloonFilling = 1,
  FreeBalloons = 2,
  GiftOpening = 3,
  FreeGift = 4,
  BringingBottle = 5,
  GettingFreeBottle = 6,
};

enum class XpUpgradeType : int { PlayerSpeed = 0, PickingRadius = 1, SwingReward = 2, TouristSpeed = 3 };

enum class TutorialState : int {
  DrivingBus = 0,
  PickingCash = 1,
  UnlockFirstSwing = 2,
  UnlockEntry = 3,
  StandOnEntry = 4,
  GotoBusArea = 5,
  Completed = 6,
  LookAtTipDropped = 7,
  UnlockPoint = 8,
  HighlightFirstCustomer = 9,
  ServeTheCustomer = 10,
  Wait = 11,
};

// The hub's reward payload (not the video request enumeration of the rewards subsystem).
enum class RewardedType : int {
  Profit = 0,
  Speed = 1,
  Investment = 2,
  Balloon = 3,
  Gift = 4,
  IceCream = 5,
  Bus = 6,
  Helper = 7,
  Customers = 8,
  HelperForBalloon = 9,
  HelperForGift = 10,
  HelperForIceCream = 11,
  Hoverboard = 12,
  Chopper = 13,
  Cycle = 14,
  Skateboard = 15,
};

enum class InternetConnection : int { Connected = 0, NotConnected = 1 };

// ---------------------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------------------

// Specialised per enumeration: its type name and its value names in value order.
template <class E>
struct EnumInfo;

#define PARKLINE_ENUM_INFO(E, ...)                                                \
  template <>                                                                     \
  struct EnumInfo<E> {                                                            \
    static constexpr std::string_view type = #E;                                  \
    static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
  }

PARKLINE_ENUM_INFO(GameState, "ParkState", "DrivingState");
PARKLINE_ENUM_INFO(ObstacleType, "SingleDamage", "WholeDamage");
PARKLINE_ENUM_INFO(PlayerState, "ByFoot", "RidingChopper", "RidingSkateboard", "RidingOneWheelCycle",
                   "RidingHoverboard");
PARKLINE_ENUM_INFO(SwingStyle, "MerryGoRound", "FerrisWheel", "BumpingCars", "CupRide", "Train", "PirateShip",
                   "BalloonShop", "GiftShop", "BottleShop", "KingRide", "HangoverRide", "PlaneRide",
                   "PlaneRound", "UfoSwing", "TowerRide");
PARKLINE_ENUM_INFO(SwingType, "Swinging", "Buying");
PARKLINE_ENUM_INFO(ItemType, "Balloon", "Gift", "Bottle");
PARKLINE_ENUM_INFO(ActionType, "None", "BalloonFilling", "FreeBalloons", "GiftOpening", "FreeGift",
                   "BringingBottle", "GettingFreeBottle");
PARKLINE_ENUM_INFO(XpUpgradeType, "PlayerSpeed", "PickingRadius", "SwingReward", "TouristSpeed");
PARKLINE_ENUM_INFO(TutorialState, "DrivingBus", "PickingCash", "UnlockFirstSwing", "UnlockEntry",
                   "StandOnEntry", "GotoBusArea", "Completed", "LookAtTipDropped", "UnlockPoint",
                   "HighlightFirstCustomer", "ServeTheCustomer", "Wait");
PARKLINE_ENUM_INFO(RewardedType, "Profit", "Speed", "Investment", "Balloon", "Gift", "IceCream", "Bus",
                   "Helper", "Customers", "HelperForBalloon", "HelperForGift", "HelperForIceCream",
                   "Hoverboard", "Chopper", "Cycle", "Skateboard");
PARKLINE_ENUM_INFO(InternetConnection, "Connected", "NotConnected");

#undef PARKLINE_ENUM_INFO

template <class E>
concept NamedEnum = requires {
  EnumInfo<E>::names;
};

template <NamedEnum E>
constexpr size_t EnumCount() {
  return EnumInfo<E>::names.size();
}

template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
  auto i = static_cast<int>(value);
  return i >= 0 && static_cast<size_t>(i) < EnumCount<E>() ? EnumInfo<E>::names[static_cast<size_t>(i)]
                                                           : std::string_view{};
}

template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
  for (size_t i = 0; i < EnumCount<E>(); ++i)
    if (EnumInfo<E>::names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace Scripts::Helpers::Enum

// Game code anywhere under Scripts names the shared enumerations without qualification.
namespace Scripts {
using namespace Helpers::Enum;
}
