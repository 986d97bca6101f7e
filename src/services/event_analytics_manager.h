// event_analytics_manager.h — the analytics services the game reports to, and the remote setting.
//
//   EventAnalyticsManager  named events (with the ready check), consent states, the remote setting
//                          "SetBalloonHelper"; also the progress service's progression, ad and error events
//   AttributionManager     ad revenue and data-sharing options
//
// Each service writes JSON lines into its own file (platform/analytics.h): events.jsonl, progress.jsonl,
// attribution.jsonl, every line carrying "session" (wall-clock milliseconds at the world's start, which
// tells sessions apart and orders them), "t" (unscaled seconds since the world started) and "type".
//
// Start-up completes one frame after the manager first runs (the stand-in for the service's asynchronous
// start-up, brought back to the main thread): named events before that are dropped, not queued, as are all
// of them in a run without a data dir (the service is unavailable; one error line says so). The remote
// setting is read at the same point from <data dir>/remote-config.json, else it keeps its default false;
// either way one line is logged.
//
// Who calls it: core's AnalyticsReport through IAnalyticsServices::Instance; the consent step
// (SendConsentDetail, UpdateSharingOptions) and the ad providers' paid-impression notices
// (Report*AdRevenue), which this build's local video does not raise.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/analytics_report.h"
#include "platform/analytics.h"
#include "platform/scene.h"

namespace Scripts::Managers {

// The fixed labels the Part leaves to us: the providers and the sign-up label.
inline constexpr const char* kPrimaryProviderLabel = "local";
inline constexpr const char* kSecondaryProviderLabel = "secondary";
inline constexpr const char* kSignUpMethod = "device";
inline constexpr const char* kConsentPartnerKey = "parkline_consent_mode";

// Every analytics line starts with the same three fields.
platform::JsonLine& BeginAnalyticsLine(platform::JsonLine& line, std::string_view type);

class EventAnalyticsManager : public platform::Component, public IAnalyticsServices {
 public:
  static platform::WorldStatic<EventAnalyticsManager*> Instance;

  enum class ConsentState { Granted, Denied };

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // IAnalyticsServices
  void Progression(const std::string& status, const std::string& name) override;
  void AdEvent(const std::string& action, const std::string& adType, const std::string& network,
               const std::string& placement) override;
  void Error(const std::string& message) override;
  void ReportEvent(const std::string& eventName) override;
  void ReportEvent(const std::string& eventName, const std::string& parameterName,
                   const std::string& parameterValue) override;

  // A named event with the revenue parameters, sent without the ready check.
  void LogRevenueEvent(const std::string& eventName, const std::string& platformLabel, double value);

  void SendConsentDetail(bool datastore, bool isAdPersonalized);

  bool ready() const { return _ready; }
  const std::map<std::string, ConsentState>& consentdata() const { return _consentdata; }

 private:
  void CompleteStartUp();
  void Post(platform::AnalyticsStream stream, platform::JsonLine& line);

  std::string _dependencyStatus = "unavailable";
  bool _ready = false;
  bool _published = false;
  int64_t _startUpFrame = -1;  ///< the frame the start-up answer arrives in; -1 before Start
  std::map<std::string, ConsentState> _consentdata;
  platform::JsonLine _line;  ///< reused for every report: no allocation per event
};

class AttributionManager : public platform::Component {
 public:
  static platform::WorldStatic<AttributionManager*> Instance;

  void Awake() override;
  void OnDestroy() override;

  void UpdateSharingOptions(std::string_view isEurArea, bool isAdsPersonalized);
  // A paid impression of the secondary provider: micro-units with a currency code.
  void ReportSecondaryAdRevenue(int64_t valueMicros, std::string_view currencyCode);
  struct AdInfo {
    double revenue = 0.0;
    std::string networkName, adFormat, adUnitIdentifier;
  };
  // Network names under which the primary provider reports an impression served by the secondary network.
  static bool IsSecondaryNetwork(std::string_view networkName);
  void ReportPrimaryAdRevenue(const AdInfo& info);

  int adsPersonalized = 0;  ///< 0 or 1
  int adUserData = 0;       ///< 0 or 1

 private:
  platform::JsonLine _line;
};

}  // namespace Scripts::Managers
