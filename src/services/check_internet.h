// check_internet.h — the connectivity watch.
//
// While the network is reachable the watch checks again every 10 s (of real time); once it is not, it
// shows the offline mark (and, when `coverWhenOffline` is set, the no-connection panel over the game) and
// stops checking until the player presses retry, which checks once after 0.1 s. The start-up report and
// every change go to the named-event analytics:
//   "Internet_Connected_at_Start" / "Internet_NotConnected_at_Start"   5 s after the watch first runs
//   "Internet_Not_Connected_InGame"                                    a check finds the network gone
//   "Internet_Connected_Retry"                                         a retry finds it back
//
// Each check asks the platform probe (platform/net.h) on its worker and reads the answer `probeTimeout`
// seconds later, at the routines stage of that frame: the frame that sees an answer depends only on the
// frame count, so a simulator run replays. `probeTarget` says what "reachable" means (by default any
// interface other than loopback is up; no server is contacted).
//
// This build's videos and services are local, so nothing in play needs the network: the covering panel is
// off by default and the offline mark (a small button that retries) tells the player instead.
#pragma once

#include "core/enums.h"
#include "platform/net.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace Scripts::Systems {

class CheckInternet : public platform::Component {
 public:
  static platform::WorldStatic<CheckInternet*> Instance;

  platform::Node* panelToShow = nullptr;  ///< the no-connection panel (shown only with coverWhenOffline)
  platform::Node* offlineMark = nullptr;  ///< the small mark shown while not connected
  bool coverWhenOffline = false;          ///< cover the game while not connected
  platform::ProbeTarget probeTarget;      ///< what a check asks
  float probeTimeout = 1.0f;              ///< [s, > 0] a check's answer is read this long after it started

  InternetConnection currentConnection = InternetConnection::Connected;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void FirstEvent(bool reachable);  ///< the start-up report, given what its probe found
  void Retry();                     ///< the retry button (the panel's, or the offline mark)

  bool running() const { return _running; }
  float waitTime() const { return _waitTime; }

 private:
  platform::Routine CheckRoutine();
  platform::Routine FirstEventRoutine();
  platform::Routine Probe(bool& reachable);
  void ShowOffline(bool offline);

  float _waitTime = 5.0f;
  bool _retryClicked = false;
  bool _running = false;
  platform::ReachabilityProbe _probe;       ///< the watch's checks; joined when the watch is destroyed
  platform::ReachabilityProbe _startProbe;  ///< the start-up report's own look
};

}  // namespace Scripts::Systems
