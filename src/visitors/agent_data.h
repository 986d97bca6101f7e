// agent_data.h — the visitors' shared walking and riding record (one per visitor template, or shared).
#pragma once

#include "platform/scene.h"

namespace Scripts::Scriptables::Data {

struct AgentData {
  float moveSpeed = 1.2f;         ///< [m/s, > 0] replaced at each visitor's creation by "TouristsSpeed"
  float accuracy = 0.35f;         ///< [m, > 0] arrival radius
  float timeSpentPerRide = 6.0f;  ///< [s, > 0] seated on a ride
  platform::Vec2 randomAccuracyForRide{1.5f, 2.5f};        ///< [m] min, max radius when walking up to a ride
  platform::Vec2 randomTimerForCheckingRides{1.0f, 3.0f};  ///< [s] min, max pause between searches
};

}  // namespace Scripts::Scriptables::Data
