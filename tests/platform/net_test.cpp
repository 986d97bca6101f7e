#include "platform/net.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/local_listener.h"

using namespace platform;
using test_support::LocalListener;

TEST(ProbeTarget, ParsesOnlyWhatCannotBlock) {
  struct Case {
    const char* text;
    bool ok;
    ProbeTarget::Kind kind;
  };
  const Case cases[] = {
      {"interfaces", true, ProbeTarget::Kind::Interfaces},
      {"up", true, ProbeTarget::Kind::Fixed},
      {"down", true, ProbeTarget::Kind::Fixed},
      {"127.0.0.1:8080", true, ProbeTarget::Kind::Tcp},
      {"example.com:80", false, {}},  // a name lookup could block past the timeout
      {"127.0.0.1", false, {}},
      {"127.0.0.1:0", false, {}},
      {"127.0.0.1:65536", false, {}},
      {"127.0.0.1:80x", false, {}},
      {"; rm -rf /", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = ProbeTarget::Parse(c.text);
    ASSERT_EQ(t.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(t->kind, c.kind);
    }
  }
  EXPECT_TRUE(ProbeTarget::Parse("up")->fixed);
  EXPECT_FALSE(ProbeTarget::Parse("down")->fixed);
}

// Up, refused (the listener gone), slow (its accept queue full, so a connect is never answered): each on
// the worker, the frame only asking for the answer.
TEST(ReachabilityProbe, AgainstALocalListener) {
  ReachabilityProbe probe;
  LocalListener listener(0);
  auto target = *ProbeTarget::Parse(listener.Address());

  probe.Start(target, 1.0f);
  EXPECT_TRUE(probe.started());
  EXPECT_TRUE(probe.Take());
  EXPECT_FALSE(probe.started());

  listener.FillAcceptQueue();
  auto t0 = std::chrono::steady_clock::now();
  probe.Start(target, 0.3f);
  EXPECT_FALSE(probe.Take());
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(250));

  listener.Stop();
  probe.Start(target, 1.0f);
  t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(probe.Take());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900));  // refused, not timed out

  EXPECT_FALSE(probe.Take());  // nothing started
}

TEST(ReachabilityProbe, ADestroyedProbeJoinsItsWorkerMidProbe) {
  LocalListener listener(0);
  listener.FillAcceptQueue();
  auto target = *ProbeTarget::Parse(listener.Address());
  for (int i = 0; i < 20; ++i) {
    ReachabilityProbe probe;
    probe.Start(target, 0.05f);
  }  // each destructor waits for its worker
  SUCCEED();
}
