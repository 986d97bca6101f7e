// seam_doubles.cpp — a stand-in for the analytics seam that the rewarded-video dispatch and the ad
// caller report through, while its implementation is not in the build. Weak: once the real one is linked
// it takes over and this vanishes. It records per world, as the real report does.
#include "services/analytics_report.h"

#define PARKLINE_WEAK __attribute__((weak))

namespace Scripts::Managers {

namespace {
void Record(AnalyticsRecord r) {
  platform::World::Current().Get<AnalyticsReport>().records_.push_back(std::move(r));
}
}  // namespace

PARKLINE_WEAK void AnalyticsReport::Progression(const std::string& status, const std::string& name) {
  Record({"progression", status, name, "", ""});
}
PARKLINE_WEAK void AnalyticsReport::AdEvent(const std::string& action, const std::string& adType,
                                            const std::string& network, const std::string& placement) {
  Record({"ad", action, adType, network, placement});
}
PARKLINE_WEAK void AnalyticsReport::NamedEvent(const std::string& name) {
  Record({"event", name, "", "", ""});
}
PARKLINE_WEAK void AnalyticsReport::Error(const std::string& message) {
  Record({"error", message, "", "", ""});
}

}  // namespace Scripts::Managers
