#include "services/check_internet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/analytics_report.h"
#include "support/local_listener.h"
#include "support/world_fixture.h"

using Scripts::InternetConnection;
using Scripts::Managers::AnalyticsReport;
using Scripts::Systems::CheckInternet;

namespace {

// The watch probes a listener of the test's own on 127.0.0.1.
class Watch : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    platform::Node& n = world().CreateNode("CheckInternet");
    mark = &world().CreateNode("OfflineMark");
    panel = &world().CreateNode("NoInternetPanel");
    watch = &n.AddComponent<CheckInternet>();
    watch->offlineMark = mark;
    watch->panelToShow = panel;
    watch->probeTarget = *platform::ProbeTarget::Parse(listener.Address());
    watch->probeTimeout = 0.2f;
  }

  void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

  std::vector<std::string> Reported() {
    std::vector<std::string> out;
    for (auto& r : world().Get<AnalyticsReport>().records())
      if (r.kind == "event") out.push_back(r.a);
    return out;
  }
  int Count(const std::string& name) {
    auto r = Reported();
    return static_cast<int>(std::count(r.begin(), r.end(), name));
  }

  test_support::LocalListener listener;
  platform::Node* mark = nullptr;
  platform::Node* panel = nullptr;
  CheckInternet* watch = nullptr;
};

}  // namespace

TEST_F(Watch, LossShowsTheMarkOnceAndOnlyARetryBringsItBack) {
  Seconds(5.5f);
  EXPECT_EQ(Reported(), std::vector<std::string>{"Internet_Connected_at_Start"});
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(watch->waitTime(), 10.0f);

  listener.Stop();
  Seconds(10.5f);  // the next check
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_FALSE(panel->activeSelf());  // the covering panel is off in this build
  EXPECT_EQ(watch->currentConnection, InternetConnection::NotConnected);
  EXPECT_FALSE(watch->running());
  Seconds(30.0f);
  EXPECT_EQ(Count("Internet_Not_Connected_InGame"), 1);

  watch->Retry();  // still offline: the mark stays, nothing is reported
  EXPECT_TRUE(watch->running());
  watch->Retry();  // a check is waiting: ignored
  Seconds(0.5f);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_FALSE(watch->running());
  EXPECT_EQ(Reported().size(), 2u);

  listener.Start();  // back on its own: no check runs, the mark stays
  Seconds(20.0f);
  EXPECT_TRUE(mark->activeSelf());

  watch->Retry();
  Seconds(0.1f + 0.2f + 0.05f);
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(watch->currentConnection, InternetConnection::Connected);
  EXPECT_EQ(Count("Internet_Connected_Retry"), 1);
  EXPECT_TRUE(watch->running());  // watching again
}

TEST_F(Watch, OfflineAtStartAndTheCoveringPanelWhenSwitchedOn) {
  watch->coverWhenOffline = true;
  listener.Stop();
  Seconds(5.5f);
  auto r = Reported();
  // The first check and the start-up report fall in the same frame; the check was started first.
  EXPECT_EQ(r, (std::vector<std::string>{"Internet_Not_Connected_InGame", "Internet_NotConnected_at_Start"}));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(mark->activeSelf());
}

// A slow network: a probe that gets no answer in its timeout counts as not reachable, and the frame never
// waits for it past that.
TEST_F(Watch, ASlowNetworkCountsAsOffline) {
  NewWorld();
  test_support::LocalListener slow(0);
  slow.FillAcceptQueue();
  auto& w = world().CreateNode("CheckInternet").AddComponent<CheckInternet>();
  w.probeTarget = *platform::ProbeTarget::Parse(slow.Address());
  w.probeTimeout = 0.2f;
  Seconds(5.5f);
  EXPECT_EQ(w.currentConnection, InternetConnection::NotConnected);
}
