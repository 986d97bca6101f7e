// analytics_report.h — the game's analytics call sites report through here.
//
// Every report is fire-and-forget: nothing in play waits for it or reads a result. Each report is recorded
// per world (tests and the simulator read the records) and handed to the analytics services
// (IAnalyticsServices::Instance, published by src/services) when they are running; without them it is
// only recorded.
//
// Who calls it: route start and completion (driving), unlocks and hires (park), the tutorial's steps
// (progression), rewards and video failures (rewards), visitors that cannot be restored or seated
// (visitors, rides), the connectivity watch and the rating prompt (services).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace Scripts::Managers {

struct AnalyticsRecord {
  std::string kind;        ///< "progression", "ad", "event", "error"
  std::string a, b, c, d;  ///< progression: status, name; ad: action, adType, network, placement; event: name
};

// The reporting services as the game sees them. Named events pass the service's ready check; progression,
// ad and error events are sent unchecked.
class IAnalyticsServices {
 public:
  static platform::WorldStatic<IAnalyticsServices*> Instance;
  virtual ~IAnalyticsServices() = default;
  // Strings by reference: the web build's compiler (wasm32, tail calls on) can tail-call a forwarding call
  // whose string_view arguments live in the caller's frame, which is gone by then.
  virtual void Progression(const std::string& status, const std::string& name) = 0;
  virtual void AdEvent(const std::string& action, const std::string& adType, const std::string& network,
                       const std::string& placement) = 0;
  virtual void Error(const std::string& message) = 0;
  virtual void ReportEvent(const std::string& eventName) = 0;
  virtual void ReportEvent(const std::string& eventName, const std::string& parameterName,
                           const std::string& parameterValue) = 0;
};

class AnalyticsReport {
 public:
  explicit AnalyticsReport(platform::World&) {}

  static void Progression(const std::string& status, const std::string& name);  // status "Start"/"Complete"
  static void AdEvent(const std::string& action, const std::string& adType, const std::string& network,
                      const std::string& placement);
  static void NamedEvent(const std::string& name);
  static void NamedEvent(const std::string& name, const std::string& parameterName,
                         const std::string& parameterValue);
  static void Error(const std::string& message);

  // The most recent reports, oldest first: at most kCapacity, the older half dropped when it is reached, so a
  // long session's memory stays bounded.
  static constexpr size_t kCapacity = 1000;
  const std::vector<AnalyticsRecord>& records() const { return records_; }
  std::vector<AnalyticsRecord> records_;
};

// The one remote setting: whether the balloon shop offers its helper by default. False until the remote
// configuration has been read.
struct RemoteFlagHandler {
  static constexpr std::string_view GiveBalloonHelperString = "SetBalloonHelper";
  static platform::WorldStatic<bool> GiveHelperFlag;
};

}  // namespace Scripts::Managers
