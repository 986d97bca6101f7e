// analytics_report.h — the game's analytics call sites report through here.
//
// Every report is fire-and-forget. The reports are recorded per world (tests and the simulator read
// them) and handed to the analytics services once they exist.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace Scripts::Managers {

struct AnalyticsRecord {
  std::string kind;        ///< "progression", "ad", "event", "error"
  std::string a, b, c, d;  ///< progression: status, name; ad: action, adType, network, placement; event: name
};

class AnalyticsReport {
 public:
  explicit AnalyticsReport(platform::World&) {}

  static void Progression(const std::string& status, const std::string& name);  // status "Start"/"Complete"
  static void AdEvent(const std::string& action, const std::string& adType, const std::string& network,
                      const std::string& placement);
  static void NamedEvent(const std::string& name);
  static void Error(const std::string& message);

  const std::vector<AnalyticsRecord>& records() const { return records_; }
  std::vector<AnalyticsRecord> records_;
};

}  // namespace Scripts::Managers
