// park_content.h — the park as built: the records its components point at, and where its parts are.
//
// Who calls it: the park builder fills it (one per world, World::Get<ParkContent>()); the simulator's park
// commands and dump fields and the integration tests read it. Components hold raw pointers into the
// records here, so the records live exactly as long as the world.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/park_def.h"
#include "content/tuning.h"
#include "core/reward_data.h"
#include "core/save_data.h"
#include "core/utility.h"
#include "park/park_data.h"
#include "platform/scene.h"

namespace platform {
class Joystick;
class LocalVideoProvider;
class ScriptedAdProvider;
}  // namespace platform

namespace Scripts::Managers {
class CashManager;
}
namespace Scripts::Systems {
class CashGenerationSystem;
}
namespace Scripts::Systems::Player {
class CashStackingSystem;
class PlayerMovement;
}  // namespace Scripts::Systems::Player
namespace Scripts::Profiles::Purchase {
class UnlockProfile;
class UpgradeProfile;
}  // namespace Scripts::Profiles::Purchase
namespace Scripts::Profiles::Doors {
class DoorSystem;
}

namespace content {

class ParkContent {
 public:
  explicit ParkContent(platform::World&) {}

  // What was read.
  ParkDef def;
  std::string file;  ///< the park document's file, for error lines
  Scripts::Scriptables::Data::PlayerSpeedData playerSpeed;
  Scripts::Scriptables::Data::CashOffsetData cashOffset;
  Scripts::Scriptables::Data::RewardData rewards;
  PlayerStackTuning stackTuning;
  std::vector<SoundDef> sounds;
  Scripts::Scriptables::Utility utility;  ///< the spawn catalogue (its cash note is the park's "CashNote")

  // The shared records (also registered with the data manager, which resets them for a new game).
  std::shared_ptr<Scripts::Scriptables::Data::PlayerStackData> stackData;
  std::vector<std::shared_ptr<Scripts::Scriptables::Data::UnlockData>> unlockRecords;    ///< per spot
  std::vector<std::shared_ptr<Scripts::Scriptables::Data::UpgradeData>> upgradeRecords;  ///< per helper

  // What was built.
  platform::Ref<platform::Node> root;
  platform::Ref<Scripts::Managers::CashManager> wallet;
  platform::Ref<Scripts::Systems::Player::PlayerMovement> player;
  platform::Ref<Scripts::Systems::Player::CashStackingSystem> stack;
  platform::Ref<platform::Joystick> joystick;
  std::vector<platform::Ref<Scripts::Systems::CashGenerationSystem>> piles;      ///< as in def.piles
  std::vector<platform::Ref<Scripts::Profiles::Purchase::UnlockProfile>> spots;  ///< build order
  std::vector<platform::Ref<Scripts::Profiles::Purchase::UpgradeProfile>> helpers;
  std::vector<platform::Ref<Scripts::Profiles::Doors::DoorSystem>> doors;  ///< as in def.doors
  platform::LocalVideoProvider* localVideos = nullptr;  ///< the game's own video, when installed
  platform::ScriptedAdProvider* scriptedAds = nullptr;  ///< the scripted provider, when installed
};

}  // namespace content
