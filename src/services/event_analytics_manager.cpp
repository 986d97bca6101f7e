/*
 * Turns game reports into JSON lines and posts them to one of three analytics streams. Each report
 * refills its manager's own line through BeginAnalyticsLine, adds its fields and posts it.
 * EventAnalyticsManager comes up in steps: Awake claims the shared pointers, Start notes the
 * frame, and a later Update finishes start-up and opens the gate for named events.
 * AttributionManager writes its own stream without waiting for that, and forwards ad revenue to
 * the event manager when there is one.
 */
#include "services/event_analytics_manager.h"

#include <chrono>

#include "platform/log.h"
#include "platform/time.h"

namespace Scripts::Managers {

platform::WorldStatic<EventAnalyticsManager*> EventAnalyticsManager::Instance;
platform::WorldStatic<AttributionManager*> AttributionManager::Instance;

namespace {

// The session's tag: wall-clock milliseconds when the world first reported. It only labels lines in the
// files; nothing in play reads it.
struct AnalyticsSession {
  // Built on the first request for it in a world, then kept, so the lines of one world share an
  // id.
  explicit AnalyticsSession(platform::World&)
      : id(std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count()) {}
  int64_t id;
};

platform::AnalyticsFiles& Files() { return platform::World::Current().Get<platform::AnalyticsFiles>(); }

// A free function, so that AttributionManager can post even when no EventAnalyticsManager exists.
void PostLine(platform::AnalyticsStream stream, platform::JsonLine& line) { Files().Post(stream, line); }

}  // namespace

platform::JsonLine& BeginAnalyticsLine(platform::JsonLine& line, std::string_view type) {
  // The callers reuse one line object, so the previous report's fields must be cleared first. The
  // returned reference lets them chain their own fields after the common ones.
  line.Reset();
  line.Add("session", platform::World::Current().Get<AnalyticsSession>().id);
  line.Add("t", platform::Time::realtimeSinceStartup());
  line.Add("type", type);
  return line;
}

// ---------------------------------------------------------------------------------------------------------
// EventAnalyticsManager
// ---------------------------------------------------------------------------------------------------------

void EventAnalyticsManager::Awake() {
  // Leaving here keeps _published false, which in turn makes Start and OnDestroy return early.
  // _startUpFrame then stays -1, so Update does nothing either.
  if (Instance.get()) return;  // a second copy does nothing
  node().DontDestroyOnLoad();
  Instance = this;
  IAnalyticsServices::Instance = this;
  _published = true;
}

void EventAnalyticsManager::Start() {
  if (!_published) return;
  // The service's check of its dependencies: a data dir to write into.
  _dependencyStatus = world().config().dataDir.empty() ? "unavailable" : "available";
  _startUpFrame = static_cast<int64_t>(platform::Time::frameCount());
}

void EventAnalyticsManager::Update() {
  // If Start ran in frame 10, an Update in frame 10 still returns and the one in frame 11
  // completes start-up. Resetting the frame to -1 makes this happen once.
  if (_startUpFrame < 0 || static_cast<int64_t>(platform::Time::frameCount()) <= _startUpFrame) return;
  _startUpFrame = -1;
  CompleteStartUp();
}

void EventAnalyticsManager::CompleteStartUp() {
  // Returning here leaves _ready false for the rest of the run, because Update does not call this
  // again. The remote setting is not read either.
  if (_dependencyStatus != "available") {
    platform::Log::Error("Could not resolve all analytics dependencies: " + _dependencyStatus);
    return;
  }
  platform::Log::Line("Enabling data collection.");
  platform::Log::Line("Set user properties.");
  BeginAnalyticsLine(_line, "user_property").Add("sign_up_method", kSignUpMethod);
  // Posted directly rather than through ReportEvent, which would still drop it because _ready is
  // not set yet.
  Post(platform::AnalyticsStream::Events, _line);
  _ready = true;

  // The remote configuration: a fresh read every run, its default false.
  platform::Log::Line("Fetching data...");
  platform::RemoteConfigRead read =
      platform::ReadRemoteBool(world().config().dataDir, RemoteFlagHandler::GiveBalloonHelperString);
  // There are three outcomes: a read problem, a file that was read, or no file. Only the second
  // can change the flag, and only if the file supplied a value; otherwise it keeps what it had.
  if (!read.problem.empty()) {
    platform::Log::Warning("Fetch encountered an error. " + read.problem + "; the defaults stay");
  } else if (read.fromFile) {
    platform::Log::Line("Fetch completed successfully!");
    if (read.value) RemoteFlagHandler::GiveHelperFlag = *read.value;
  } else {
    platform::Log::Line("Fetch failed for unknown reason (no remote-config.json); the defaults stay");
  }
  bool flag = RemoteFlagHandler::GiveHelperFlag.get();
  platform::Log::Line(std::string(flag ? "True" : "False") + ": Have Helper by default");
}

void EventAnalyticsManager::OnDestroy() {
  if (!_published) return;
  // Each shared pointer is cleared only while it still points here, so a manager that has since
  // taken over either one is not unhooked.
  if (Instance.get() == this) Instance = nullptr;
  if (IAnalyticsServices::Instance.get() == this) IAnalyticsServices::Instance = nullptr;
}

void EventAnalyticsManager::Post(platform::AnalyticsStream stream, platform::JsonLine& line) {
  PostLine(stream, line);
}

// Progression, ad and error reports skip the _ready check, so they are posted even before start-up
// completes.
void EventAnalyticsManager::Progression(const std::string& status, const std::string& name) {
  BeginAnalyticsLine(_line, "progression").Add("status", status).Add("name", name);
  Post(platform::AnalyticsStream::Progress, _line);
}

void EventAnalyticsManager::AdEvent(const std::string& action, const std::string& adType,
                                    const std::string& network, const std::string& placement) {
  BeginAnalyticsLine(_line, "ad")
      .Add("action", action)
      .Add("adType", adType)
      .Add("network", network)
      .Add("placement", placement);
  Post(platform::AnalyticsStream::Progress, _line);
}

void EventAnalyticsManager::Error(const std::string& message) {
  BeginAnalyticsLine(_line, "error").Add("severity", "debug").Add("message", message);
  Post(platform::AnalyticsStream::Progress, _line);
}

void EventAnalyticsManager::ReportEvent(const std::string& eventName) {
  // The debug line shows whether the event goes out.
  std::string debug = _ready ? "True " : "False ";
  debug += eventName;
  platform::Log::Line(debug);
  // The check comes after the log line, so a dropped event still leaves a "False" entry in the
  // log. The overload with a parameter drops its event without logging.
  if (!_ready) return;
  BeginAnalyticsLine(_line, "event").Add("name", eventName);
  Post(platform::AnalyticsStream::Events, _line);
}

void EventAnalyticsManager::ReportEvent(const std::string& eventName, const std::string& parameterName,
                                        const std::string& parameterValue) {
  if (!_ready) return;
  BeginAnalyticsLine(_line, "event").Add("name", eventName).Add(parameterName, parameterValue);
  Post(platform::AnalyticsStream::Events, _line);
}

// Called by AttributionManager for both providers. The currency is fixed, so value must already be
// in US dollars.
void EventAnalyticsManager::LogRevenueEvent(const std::string& eventName, const std::string& platformLabel,
                                            double value) {
  BeginAnalyticsLine(_line, "event")
      .Add("name", eventName)
      .Add("ad_platform", platformLabel)
      .Add("value", value)
      .Add("currency", "USD");
  Post(platform::AnalyticsStream::Events, _line);
}

void EventAnalyticsManager::SendConsentDetail(bool datastore, bool isAdPersonalized) {
  ConsentState ad = isAdPersonalized ? ConsentState::Granted : ConsentState::Denied;
  // The datastore choice controls only analytics_storage, while the personalization choice sets
  // all three ad entries. With datastore true and personalization false, analytics_storage is
  // granted and the rest are denied. The assignment replaces the whole map, so nothing remains
  // from an earlier answer.
  _consentdata = {{"analytics_storage", datastore ? ConsentState::Granted : ConsentState::Denied},
                  {"ad_storage", ad},
                  {"ad_user_data", ad},
                  {"ad_personalization", ad}};
  BeginAnalyticsLine(_line, "consent");
  // The map iterates in key order, so the ad entries are written before analytics_storage,
  // whatever order they were listed in above.
  for (auto& [type, state] : _consentdata)
    _line.Add(type, state == ConsentState::Granted ? "granted" : "denied");
  Post(platform::AnalyticsStream::Events, _line);
}

// ---------------------------------------------------------------------------------------------------------
// AttributionManager
// ---------------------------------------------------------------------------------------------------------

void AttributionManager::Awake() { Instance = this; }

void AttributionManager::OnDestroy() {
  // A newer instance may have replaced this one, and its pointer must survive.
  if (Instance.get() == this) Instance = nullptr;
}

// One personalization choice feeds both ad fields, kept as 0 or 1 here and written as the strings
// "0" or "1". The region value is passed through unchanged.
void AttributionManager::UpdateSharingOptions(std::string_view isEurArea, bool isAdsPersonalized) {
  adsPersonalized = isAdsPersonalized ? 1 : 0;
  adUserData = isAdsPersonalized ? 1 : 0;
  const char* flag = isAdsPersonalized ? "1" : "0";
  BeginAnalyticsLine(_line, "sharing")
      .Add("partner", kConsentPartnerKey)
      .Add("eea", isEurArea)
      .Add("ad_personalization", flag)
      .Add("ad_user_data", flag);
  PostLine(platform::AnalyticsStream::Attribution, _line);
}

// Converts micro-units to whole units, so 2500000 becomes 2.5. The attribution line is written
// first and does not depend on the event manager; the matching named event goes out only if one
// exists.
void AttributionManager::ReportSecondaryAdRevenue(int64_t valueMicros, std::string_view /*currencyCode*/) {
  // Always reported in USD, whatever currency the value came with.
  float revenue = static_cast<float>(valueMicros) / 1000000.0f;
  BeginAnalyticsLine(_line, "ad_revenue")
      .Add("source", kSecondaryProviderLabel)
      .Add("revenue", static_cast<double>(revenue))
      .Add("currency", "USD");
  PostLine(platform::AnalyticsStream::Attribution, _line);
  if (auto* events = EventAnalyticsManager::Instance.get())
    events->LogRevenueEvent("paid_ad_impression", std::string(kSecondaryProviderLabel),
                            static_cast<double>(revenue));
}

// The match is exact and case-sensitive: "Secondary" matches but "SECONDARY" does not.
bool AttributionManager::IsSecondaryNetwork(std::string_view networkName) {
  return networkName == "secondary" || networkName == "Secondary" || networkName == "secondary_bidding";
}

void AttributionManager::ReportPrimaryAdRevenue(const AdInfo& info) {
  // Joins format and id into one label: format "video" with id "7" gives "video_7".
  std::string unit = info.adFormat + "_" + info.adUnitIdentifier;
  BeginAnalyticsLine(_line, "ad_revenue")
      .Add("source", kPrimaryProviderLabel)
      .Add("revenue", info.revenue)
      .Add("currency", "USD")
      .Add("network", info.networkName)
      .Add("unit", unit);
  PostLine(platform::AnalyticsStream::Attribution, _line);
  auto* events = EventAnalyticsManager::Instance.get();
  if (!events) return;
  // An impression from the secondary network yields only "paid_ad_impression"; one from another
  // network yields both events with the same revenue. Adding up the two event names together would
  // therefore count the latter twice.
  if (!IsSecondaryNetwork(info.networkName))
    events->LogRevenueEvent("ad_impression", kPrimaryProviderLabel, info.revenue);
  events->LogRevenueEvent("paid_ad_impression", kPrimaryProviderLabel, info.revenue);
}

}  // namespace Scripts::Managers
