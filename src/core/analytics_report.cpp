// Every report lands in the current world's record list and goes on to the services when they run.
// Reports made with no world running (a teardown) are dropped.
#include "core/analytics_report.h"

namespace Scripts::Managers {

platform::WorldStatic<IAnalyticsServices*> IAnalyticsServices::Instance;
platform::WorldStatic<bool> RemoteFlagHandler::GiveHelperFlag;

namespace {

// Stores the report first, then returns the services to forward it to. Null means there is nobody
// to forward to, either because no world is running, when nothing is stored either, or because no
// services are published; callers only need the one test.
IAnalyticsServices* Record(AnalyticsRecord record) {
  platform::World* w = platform::World::CurrentOrNull();
  if (!w) return nullptr;
  auto& records = w->Get<AnalyticsReport>().records_;
  // Dropping half at once keeps the costly shift of the vector rare: at 1000 records the oldest
  // 500 go, the new one makes 501, and the next drop is 499 reports away.
  if (records.size() >= AnalyticsReport::kCapacity)
    records.erase(records.begin(), records.begin() + AnalyticsReport::kCapacity / 2);
  records.push_back(std::move(record));
  return IAnalyticsServices::Instance.get();
}

}  // namespace

void AnalyticsReport::Progression(const std::string& status, const std::string& name) {
  if (auto* s = Record({"progression", status, name, "", ""})) s->Progression(status, name);
}

void AnalyticsReport::AdEvent(const std::string& action, const std::string& adType,
                              const std::string& network, const std::string& placement) {
  if (auto* s = Record({"ad", action, adType, network, placement}))
    s->AdEvent(action, adType, network, placement);
}

void AnalyticsReport::NamedEvent(const std::string& name) {
  if (auto* s = Record({"event", name, "", "", ""})) s->ReportEvent(name);
}

// The record keeps the parameter's name in b and its value in c; the overload without a parameter
// leaves both empty.
void AnalyticsReport::NamedEvent(const std::string& name, const std::string& parameterName,
                                 const std::string& parameterValue) {
  if (auto* s = Record({"event", name, parameterName, parameterValue, ""}))
    s->ReportEvent(name, parameterName, parameterValue);
}

void AnalyticsReport::Error(const std::string& message) {
  if (auto* s = Record({"error", message, "", "", ""})) s->Error(message);
}

}  // namespace Scripts::Managers
