// park_data.h — configuration records of the park player and its cash, read from assets/tuning/*.json.
#pragma once

#include <string>

#include "core/enums.h"
#include "platform/scene.h"

namespace Scripts::Scriptables::Data {

// Move speeds in scene units per second at full joystick deflection; turn speeds in degrees per second.
// The skateboard and the hoverboard share the board pair.
struct PlayerSpeedData {
  float moveSpeedNormal = 5.0f;     ///< [units/s, > 0]
  float turnSpeedNormal = 720.0f;   ///< [deg/s, > 0]
  float moveSpeedChopper = 8.0f;    ///< [units/s, > 0]
  float turnSpeedChopper = 540.0f;  ///< [deg/s, > 0]
  float moveSpeedBoard = 7.0f;      ///< [units/s, > 0]
  float turnSpeedBoard = 600.0f;    ///< [deg/s, > 0]
  float moveSpeedCycle = 6.5f;      ///< [units/s, > 0]
  float turnSpeedCycle = 600.0f;    ///< [deg/s, > 0]
};

// Spacing of the notes of a cash pile and the extent of its grid.
struct CashOffsetData {
  float yOffset = 0.06f;  ///< [units, > 0] height of one layer
  float xOffset = 0.5f;   ///< [units, > 0] spacing of rows along x
  float zOffset = 0.3f;   ///< [units, > 0] spacing along a row (z)
  float maxXVal = 1.0f;   ///< [units, > 0] grid extent along x
  float maxZVal = 0.9f;   ///< [units, > 0] grid extent along z
};

// One vehicle a reward can give (the vehicle reward panel shows it).
struct PlayerRideData {
  Scripts::PlayerState stateToGive = Scripts::PlayerState::RidingChopper;
  std::string renderToShow;                ///< sprite name of the picture in the reward panel
  platform::Node* objectToShow = nullptr;  ///< display model
};

}  // namespace Scripts::Scriptables::Data
