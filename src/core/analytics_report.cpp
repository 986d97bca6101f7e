// Every report lands in the current world's record list; the analytics services, once they exist, read it
// from there. Reports made with no world running (a teardown) are dropped.
#include "core/analytics_report.h"

namespace Scripts::Managers {

namespace {

void Record(AnalyticsRecord record) {
  platform::World* w = platform::World::CurrentOrNull();
  if (!w) return;
  w->Get<AnalyticsReport>().records_.push_back(std::move(record));
}

}  // namespace

void AnalyticsReport::Progression(const std::string& status, const std::string& name) {
  Record({"progression", status, name, "", ""});
}

void AnalyticsReport::AdEvent(const std::string& action, const std::string& adType,
                              const std::string& network, const std::string& placement) {
  Record({"ad", action, adType, network, placement});
}

void AnalyticsReport::NamedEvent(const std::string& name) { Record({"event", name, "", "", ""}); }

void AnalyticsReport::Error(const std::string& message) { Record({"error", message, "", "", ""}); }

}  // namespace Scripts::Managers
