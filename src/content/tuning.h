// tuning.h — the configuration records read from assets/tuning/*.json.
//
// Who calls it: the park builder (which keeps the records alive in ParkContent for the components that
// point at them) and the content tests.
//
//   tuning/player_speed.json  PlayerSpeedData: the eight move and turn speeds
//   tuning/cash_offset.json   CashOffsetData: spacing and extent of a pile's grid of notes
//   tuning/reward_data.json   the investment table: rewardSheets [{levelRequired, rewardAmount}] ascending
//   tuning/player_stack.json  the carried tower, the pick-up volume and the configured PlayerStackData
//   tuning/sounds.json        the sound table of the audio manager (clip names of the clip bank)
//
// Each Read* takes the document and the file name for errors; Load* reads the asset by path through
// platform::Resources (a missing file is a content error too).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/reward_data.h"
#include "park/park_data.h"

namespace content {

// The tunables of the carried tower and of the pick-up volume, as the content sets them.
struct PlayerStackTuning {
  int stackLimit = 500;            ///< [notes, >= 1] capacity of the tower
  float yOffset = 0.06f;           ///< [units, > 0] height of one note in the tower
  float smoothTimeNormal = 0.08f;  ///< [s, > 0] follow lag while moving
  float smoothInStart = 0.02f;     ///< [s, > 0] follow lag while standing
  float tweenDelay = 0.3f;         ///< [s, > 0] jump of a note when the tower is filled as a reward
  float jumpPower = 1.0f;          ///< [units, >= 0]
  float stackFollowSpeed = 2.0f;   ///< [1/s, > 0] rotation follow rate
  int stackCount = 0;       ///< [notes, >= 0] configured PlayerStackData, added at first run of the tower
  int totalCounter = 0;     ///< [notes, >= 0]
  float pickRadius = 1.2f;  ///< [units, > 0] the pick-up capsule's configured radius
  float radiusIncrementPercent = 15.0f;  ///< [%, >= 0] per pick-radius upgrade
  float maxRadius = 3.0f;                ///< [units, >= pickRadius]
};

// One entry of the sound table.
struct SoundDef {
  std::string name;
  std::vector<std::string> clips;  ///< clip bank names, at least one
  float volume = 0.5f;             ///< [0, 1]
  float pitch = 1.0f;              ///< [> 0]
  bool loop = false;
  bool useRandomClip = false;
};

Scripts::Scriptables::Data::PlayerSpeedData ReadPlayerSpeedData(const nlohmann::json& doc,
                                                                const std::string& file);
Scripts::Scriptables::Data::CashOffsetData ReadCashOffsetData(const nlohmann::json& doc,
                                                              const std::string& file);
Scripts::Scriptables::Data::RewardData ReadRewardData(const nlohmann::json& doc, const std::string& file);
PlayerStackTuning ReadPlayerStackTuning(const nlohmann::json& doc, const std::string& file);
// Checks every clip against the clip bank and that every sound the game plays is in the table.
std::vector<SoundDef> ReadSounds(const nlohmann::json& doc, const std::string& file);

// The sounds the game plays by name; the table must hold each of them.
const std::vector<std::string_view>& RequiredSoundNames();

// The asset by path ("tuning/player_speed") and the file name that errors show for it.
struct Asset {
  std::shared_ptr<const nlohmann::json> doc;
  std::string file;
};
Asset LoadAsset(std::string_view path);

}  // namespace content
