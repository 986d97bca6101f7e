// spots_seam_doubles.cpp — stand-ins for the analytics, effects and experience seams that the unlock and
// helper spots call, while their implementations are not in the build. Weak: once the real ones are linked
// they take over and these vanish. The analytics double records per world, as the real report does.
#include "presentation/particles_manager.h"
#include "progression/progression_links.h"
#include "services/analytics_report.h"

#define PARKLINE_WEAK __attribute__((weak))

namespace Scripts::Managers {

PARKLINE_WEAK platform::WorldStatic<IXpGain*> IXpGain::Instance;
PARKLINE_WEAK void ParticlesManager::PlayUnlockVfxAt(platform::Vec3) {}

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
