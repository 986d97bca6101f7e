// stored_countdown.h — a running reward countdown kept in the preference store so a restart continues it.
//
// Who calls it: the offer bar's two boosts and the vehicle offer's ride time.
//
// Writing the time left every frame made one commit per frame (a page of the database's log each, about
// 1 MB a minute that the web build copies whole every second). Instead every countdown is written in the
// same frames, once per second of play (Tick), and what is written is the time that will be left one second
// later: after a kill the stored value is never more than the true time left and at most one second less.
// So a kill costs at most a second of a boost and never extends one. A start or an end is written in its
// own frame, so a granted reward is durable together with the frame that granted it.
#pragma once

#include <string_view>

namespace Scripts::Systems::Rewards {

class StoredCountdown {
 public:
  static constexpr float kPeriod = 1.0f;  ///< [s of play] between two writes of a running countdown

  // True in the frame in which a whole second of play has passed: every countdown writes then.
  static bool Tick();

  // The value to store for `left` seconds: what will be left one period later, never below 0.
  static float Stored(float left);

  // Reads `key` checked against [0, full]: a negative, not finite or longer value gives a value in range
  // and one warning naming the key. A missing key gives `full`.
  static float Read(std::string_view key, float full);

  static void Write(std::string_view key, float left);  ///< stores Stored(left) under `key`
};

}  // namespace Scripts::Systems::Rewards
