/*
 * Keeps the offline display in step with network probes and reports connection changes. Start
 * launches two routines: a watch that loops over timed probes, and a one-off start-up report with
 * its own probe. Both write currentConnection, which decides whether a later check counts as a
 * change. The watch ends itself on a failed check, and Retry starts a fresh one.
 */
#include "services/check_internet.h"

#include "core/analytics_report.h"

namespace Scripts::Systems {

using Scripts::Managers::AnalyticsReport;

platform::WorldStatic<CheckInternet*> CheckInternet::Instance;

namespace {
constexpr float kFirstEventDelay = 5.0f;  // [s]
constexpr float kWatchInterval = 10.0f;   // [s] between checks while connected
constexpr float kRetryDelay = 0.1f;       // [s]
}  // namespace

void CheckInternet::Awake() {
  node().DontDestroyOnLoad();
  Instance = this;
  ShowOffline(false);
}

void CheckInternet::Start() {
  platform::StartRoutine(*this, CheckRoutine());
  platform::StartRoutine(*this, FirstEventRoutine());
}

void CheckInternet::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void CheckInternet::ShowOffline(bool offline) {
  if (offlineMark) offlineMark->SetActive(offline);
  if (panelToShow) panelToShow->SetActive(offline && coverWhenOffline);
}

platform::Routine CheckInternet::Probe(bool& reachable) {
  _probe.Start(probeTarget, probeTimeout);
  co_await platform::WaitRealtime(probeTimeout);
  reachable = _probe.Take();
}

platform::Routine CheckInternet::CheckRoutine() {
  for (;;) {
    _running = true;
    // The first wait is the 5 s default, then 10 s, or 0.1 s after a retry. With a 1 s probe
    // timeout, steady checks start about 11 s apart.
    co_await platform::WaitRealtime(_waitTime);
    bool reachable = false;
    co_await Probe(reachable);
    if (!reachable) {
      ShowOffline(true);
      _running = false;
      // Only a change is reported, so a failed retry sends no second event.
      if (currentConnection == InternetConnection::Connected) {
        currentConnection = InternetConnection::NotConnected;
        AnalyticsReport::NamedEvent("Internet_Not_Connected_InGame");
      }
      _retryClicked = false;
      co_return;  // no further check until Retry
    }
    ShowOffline(false);
    _waitTime = kWatchInterval;
    if (currentConnection == InternetConnection::NotConnected) {
      currentConnection = InternetConnection::Connected;
      // The start-up report may also have set NotConnected; with no retry pressed, the state then
      // returns to Connected without an event.
      if (_retryClicked) {
        AnalyticsReport::NamedEvent("Internet_Connected_Retry");
        _retryClicked = false;
      }
    }
  }
}

platform::Routine CheckInternet::FirstEventRoutine() {
  co_await platform::WaitRealtime(kFirstEventDelay);
  // Its own probe: the watch's may be mid-check.
  _startProbe.Start(probeTarget, probeTimeout);
  co_await platform::WaitRealtime(probeTimeout);
  FirstEvent(_startProbe.Take());
}

void CheckInternet::FirstEvent(bool reachable) {
  if (reachable) {
    AnalyticsReport::NamedEvent("Internet_Connected_at_Start");
    currentConnection = InternetConnection::Connected;
  } else {
    AnalyticsReport::NamedEvent("Internet_NotConnected_at_Start");
    currentConnection = InternetConnection::NotConnected;
  }
}

void CheckInternet::Retry() {
  // A live watch blocks the retry, so two loops never share _probe and _waitTime.
  if (_running) return;
  _retryClicked = true;
  _waitTime = kRetryDelay;
  platform::StartRoutine(*this, CheckRoutine());
}

}  // namespace Scripts::Systems
