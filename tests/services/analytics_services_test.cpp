/*
 * Drives the analytics managers from the calls the game makes down to the lines written on disk.
 * Each test starts in a world with its own temporary directory, raises reports through
 * AnalyticsReport or the attribution manager, then reads the stream files back as JSON. The event
 * manager needs two frames before it is ready, and named events raised earlier are lost, so tests
 * step the world before they report. Start can be called again for a new session on the same
 * directory, which replaces both manager pointers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/analytics_report.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "services/event_analytics_manager.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

using namespace Scripts::Managers;
using nlohmann::json;

namespace {

class AnalyticsServices : public test_support::WorldFixture {
 protected:
  void SetUp() override { Start(); }

  void Start() {
    NewWorld(test_support::At(dir.path));
    platform::Node& n = world().CreateNode("Analytics");
    events = &n.AddComponent<EventAnalyticsManager>();
    attribution = &n.AddComponent<AttributionManager>();
  }

  // Flushes first, so that reports still waiting in memory are in the file before it is read. A
  // line that is not valid JSON makes parse throw and fails the test.
  std::vector<json> Lines(platform::AnalyticsStream s) {
    auto& files = world().Get<platform::AnalyticsFiles>();
    files.Flush();
    std::vector<json> out;
    for (auto& l : platform::ReadAnalyticsLines(files.Path(s))) out.push_back(json::parse(l));
    return out;
  }

  // Picks out one kind of line, since several kinds share a stream. The order of writing is kept,
  // so tests can index the result.
  std::vector<json> OfType(platform::AnalyticsStream s, const std::string& type) {
    std::vector<json> out;
    for (auto& j : Lines(s))
      if (j["type"] == type) out.push_back(j);
    return out;
  }

  // Lives for the whole test, so a file put here is still there for the manager that the next
  // Start creates.
  test_support::TempDir dir{"parkline-services"};
  EventAnalyticsManager* events = nullptr;
  AttributionManager* attribution = nullptr;
};

}  // namespace

// Each kind of report lands in its service's file with its fields; named events only once the service is
// ready (the frame after it first runs), the earlier ones dropped with their debug line showing False.
TEST_F(AnalyticsServices, EveryKindReachesItsFileWithItsFields) {
  Step();  // the manager first runs; its start-up answer comes next frame
  AnalyticsReport::NamedEvent("Too_Early");
  EXPECT_TRUE(world().Get<platform::LogCapture>().Contains("False Too_Early"));
  Step();
  ASSERT_TRUE(events->ready());

  AnalyticsReport::Progression("Start", "Level1");
  AnalyticsReport::NamedEvent("Start_Level_1");
  // Progression, ad and error reports share the Progress stream and the named events go to Events.
  // That is why the first holds three lines, in the order of these calls.
  AnalyticsReport::AdEvent("FailedShow", "RewardedVideo", "local", "RewardedFailed");
  AnalyticsReport::Error("Issue with Vip at index 3");
  AnalyticsReport::NamedEvent("RateUs_Stars_4", "stars", "4");
  EXPECT_TRUE(world().Get<platform::LogCapture>().Contains("True Start_Level_1"));

  auto progress = Lines(platform::AnalyticsStream::Progress);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress[0]["type"], "progression");
  EXPECT_EQ(progress[0]["status"], "Start");
  EXPECT_EQ(progress[0]["name"], "Level1");
  EXPECT_EQ(progress[1]["type"], "ad");
  EXPECT_EQ(progress[1]["action"], "FailedShow");
  EXPECT_EQ(progress[1]["adType"], "RewardedVideo");
  EXPECT_EQ(progress[1]["network"], "local");
  EXPECT_EQ(progress[1]["placement"], "RewardedFailed");
  EXPECT_EQ(progress[2]["type"], "error");
  EXPECT_EQ(progress[2]["severity"], "debug");
  EXPECT_EQ(progress[2]["message"], "Issue with Vip at index 3");
  for (auto& j : progress) {
    EXPECT_TRUE(j["session"].is_number_integer());
    // Two frames of a sixtieth of a second have run, so each line carries a time of about 0.0333.
    EXPECT_NEAR(j["t"].get<double>(), 2.0 / 60.0, 1e-4);
  }

  auto named = OfType(platform::AnalyticsStream::Events, "event");
  ASSERT_EQ(named.size(), 2u);  // "Too_Early" was dropped, not queued
  EXPECT_EQ(named[0]["name"], "Start_Level_1");
  EXPECT_EQ(named[1]["name"], "RateUs_Stars_4");
  EXPECT_EQ(named[1]["stars"], "4");
  // The event manager puts a user property into the same stream, which is why the named events
  // above are picked by type.
  EXPECT_EQ(OfType(platform::AnalyticsStream::Events, "user_property").size(), 1u);
}

// The first manager keeps Instance, and the second never becomes ready even after the two frames
// that would do. One named event therefore gives one line, not two.
TEST_F(AnalyticsServices, ASecondManagerDoesNothing) {
  auto& second = world().CreateNode("Again").AddComponent<EventAnalyticsManager>();
  Step(2);
  EXPECT_EQ(EventAnalyticsManager::Instance.get(), events);
  EXPECT_FALSE(second.ready());
  AnalyticsReport::NamedEvent("Once");
  EXPECT_EQ(OfType(platform::AnalyticsStream::Events, "event").size(), 1u);
}

TEST_F(AnalyticsServices, WithoutADataDirNoNamedEventIsEverSent) {
  // Replaces the world from SetUp with one that has no data directory. The events and attribution
  // pointers belong to the old world and must not be used here.
  NewWorld();
  auto& m = world().CreateNode("Analytics").AddComponent<EventAnalyticsManager>();
  Step(3);
  EXPECT_FALSE(m.ready());
  EXPECT_TRUE(world().Get<platform::LogCapture>().Contains("unavailable"));
}

// The remote setting: from remote-config.json when it is sound, else false; one line either way.
TEST_F(AnalyticsServices, TheRemoteSettingComesFromTheLocalFileElseItsDefault) {
  struct Case {
    const char* why;
    const char* content;  // nullptr = no file
    bool flag;
    const char* logged;
  };
  const Case cases[] = {
      {"true", R"({"SetBalloonHelper": true})", true, "True: Have Helper by default"},
      {"false", R"({"SetBalloonHelper": false})", false, "False: Have Helper by default"},
      {"absent", nullptr, false, "no remote-config.json"},
      {"damaged", R"({"SetBalloonHelper": tr)", false, "not valid JSON"},
      {"hostile type", R"({"SetBalloonHelper": {"$gt": ""}})", false, "must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clears what the previous case left. On the first pass there is no file, and remove then just
    // returns false.
    std::filesystem::remove(dir.path + "/remote-config.json");
    if (c.content) test_support::WriteBytes(dir.path + "/remote-config.json", c.content);
    // A new session for each case, begun after the file is in place so the new manager finds it.
    Start();
    // The flag is static, so after the first case has set it to true this also checks that a new
    // session puts it back.
    EXPECT_FALSE(RemoteFlagHandler::GiveHelperFlag.get());  // false until read
    Step(2);
    EXPECT_EQ(RemoteFlagHandler::GiveHelperFlag.get(), c.flag);
    EXPECT_TRUE(world().Get<platform::LogCapture>().Contains(c.logged));
    // Only the damaged file and the wrong type pass this test: there is content, the flag is false
    // and the log is not the normal line. Each must give exactly one warning.
    if (c.content && !c.flag && std::string_view(c.logged).find("Have Helper") == std::string_view::npos) {
      int warnings = 0;
      for (auto& l : world().Get<platform::LogCapture>().lines())
        warnings += l.find("remote-config") != std::string::npos;
      EXPECT_EQ(warnings, 1);
    }
  }
}

TEST_F(AnalyticsServices, AdRevenueIsAlwaysInDollarsAndSecondaryServedOnlyPaid) {
  Step(2);
  // The amount is in millionths, so 1234567 becomes 1.234567. The currency passed in is EUR, yet
  // the line must say USD.
  attribution->ReportSecondaryAdRevenue(1234567, "EUR");
  attribution->ReportPrimaryAdRevenue({0.25, "secondary", "REWARDED", "unit7"});
  // A network other than the secondary one gives both ad_impression and paid_ad_impression. The
  // two reports above give only the paid event, which makes four names in all.
  attribution->ReportPrimaryAdRevenue({0.5, "OtherNetwork", "REWARDED", "unit7"});

  auto revenue = OfType(platform::AnalyticsStream::Attribution, "ad_revenue");
  ASSERT_EQ(revenue.size(), 3u);
  EXPECT_EQ(revenue[0]["currency"], "USD");
  EXPECT_FLOAT_EQ(revenue[0]["revenue"].get<float>(), 1.234567f);
  // The unit is the ad format and the unit id joined by an underscore.
  EXPECT_EQ(revenue[1]["unit"], "REWARDED_unit7");
  EXPECT_EQ(revenue[1]["network"], "secondary");

  std::vector<std::string> names;
  for (auto& j : OfType(platform::AnalyticsStream::Events, "event")) {
    names.push_back(j["name"]);
    EXPECT_EQ(j["currency"], "USD");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"paid_ad_impression", "paid_ad_impression", "ad_impression",
                                             "paid_ad_impression"}));
}

TEST_F(AnalyticsServices, ConsentAndSharingOptions) {
  Step(2);
  // The first argument decides analytics storage alone, and the second decides all three ad
  // settings together.
  events->SendConsentDetail(true, false);
  auto consent = OfType(platform::AnalyticsStream::Events, "consent");
  ASSERT_EQ(consent.size(), 1u);
  EXPECT_EQ(consent[0]["analytics_storage"], "granted");
  for (const char* k : {"ad_storage", "ad_user_data", "ad_personalization"})
    EXPECT_EQ(consent[0][k], "denied");

  // The first argument is passed on as text under eea. The flag is kept as 1 in both fields and
  // written to the file as the string "1".
  attribution->UpdateSharingOptions("true", true);
  EXPECT_EQ(attribution->adsPersonalized, 1);
  EXPECT_EQ(attribution->adUserData, 1);
  auto sharing = OfType(platform::AnalyticsStream::Attribution, "sharing");
  ASSERT_EQ(sharing.size(), 1u);
  EXPECT_EQ(sharing[0]["eea"], "true");
  EXPECT_EQ(sharing[0]["ad_personalization"], "1");
  EXPECT_EQ(sharing[0]["ad_user_data"], "1");
}
