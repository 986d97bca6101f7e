// The park's screen on the real content, as a player meets it: the park interface gives way to the driving
// one and back (the video panel stays reachable in both), the settings panel's two stored switches, the
// press animation of a button under a finger, the top of the screen during an action, the visitors' count.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "content/park_builder.h"
#include "core/events_manager.h"
#include "core/extension_methods.h"
#include "core/progression_links.h"
#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "presentation/audio_manager.h"
#include "presentation/settings_panel.h"
#include "support/world_fixture.h"
#include "visitors/persons_manager.h"

namespace {

using Scripts::ActionType;
using Scripts::GameState;
using Scripts::Managers::EventsManager;
using Scripts::Profiles::Panel::SettingsPanel;

class ParkScreens : public test_support::WorldFixture {
 protected:
  // `prefs` are stored before the park is built (a returning player's settings); the park mode by default.
  void Build(std::initializer_list<std::pair<const char*, int>> prefs = {}) {
    {
      platform::World::Scope scope(world());
      platform::PlayerPrefs::SetInt("CurState", 1);
      for (auto& [key, value] : prefs) platform::PlayerPrefs::SetInt(key, value);
    }
    content::BuildPark(world(), {});
    Seconds(0.3f);
  }
  void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

  bool Shown(const char* groupNode) {
    auto* g = world().Find(groupNode)->GetComponent<platform::CanvasGroup>();
    return g->alpha() > 0.0f && g->blocksRaycasts;
  }
  platform::PressResult Press(const char* name) {
    platform::World::Scope scope(world());
    return platform::Ui::Get().PressByName(name).result;
  }
  SettingsPanel& Settings() { return *world().Find("SettingsPanel")->GetComponent<SettingsPanel>(); }
  int Pref(const char* key) {
    platform::World::Scope scope(world());
    return platform::PlayerPrefs::GetInt(key, -1);
  }
  platform::AudioSource& Sound(std::string_view name) {
    auto* audio =
        dynamic_cast<Scripts::Managers::AudioManager*>(Scripts::Managers::IAudioManager::Instance.get());
    for (auto& s : audio->sounds)
      if (s.name == name) return *s.source;
    throw std::runtime_error("no sound " + std::string(name));
  }
  void Raise(const std::function<void()>& raise) {
    platform::World::Scope scope(world());
    raise();
  }
};

bool Under(const platform::Node* n, const char* ancestor) {
  for (; n; n = n->parent())
    if (n->name() == ancestor) return true;
  return false;
}

TEST_F(ParkScreens, TheParkInterfaceGivesWayToTheDrivingOneAndBack) {
  Build();
  EXPECT_TRUE(Shown("ArcadeUI"));
  EXPECT_FALSE(Shown("BusAreaUI"));
  EXPECT_EQ(Press("SettingsBtn"), platform::PressResult::Pressed);
  Settings().OpenSettings(false);

  Raise([] { EventsManager::ChangeGameStateEvent(GameState::DrivingState); });
  Seconds(0.5f);
  EXPECT_FALSE(Shown("ArcadeUI"));
  EXPECT_TRUE(Shown("BusAreaUI"));
  EXPECT_NE(Press("SettingsBtn"), platform::PressResult::Pressed)
      << "a park button still pressable on the bus";
  EXPECT_EQ(Press("BusesButton"), platform::PressResult::Pressed);
  // The revive offer plays a video while driving: its panel must not go with the park's interface.
  EXPECT_FALSE(Under(world().Find("VideoPanel"), "ArcadeUI"));
  EXPECT_FALSE(Under(world().Find("NoVideoPopup"), "ArcadeUI"));

  Raise([] { EventsManager::ChangeGameStateEvent(GameState::ParkState); });
  Seconds(0.5f);
  EXPECT_TRUE(Shown("ArcadeUI"));
  EXPECT_FALSE(Shown("BusAreaUI"));
  EXPECT_EQ(Press("SettingsBtn"), platform::PressResult::Pressed);
}

// Once the tutorial is done, switching to the bus plays a curtain that a bus crosses; it never takes a touch.
TEST_F(ParkScreens, TheSwitchToTheBusPlaysItsAnimationOnlyAfterTheTutorial) {
  for (bool tutorialDone : {false, true}) {
    SCOPED_TRACE(tutorialDone);
    NewWorld();
    Build();
    Raise([&] {
      Scripts::OnBoarding::ITutorialProgress::TutorialComplete = tutorialDone;
      EventsManager::ChangeGameStateEvent(GameState::DrivingState);
    });
    Step(2);
    auto* curtain = world().Find("ModeWipe")->GetComponent<platform::CanvasGroup>();
    EXPECT_EQ(curtain->alpha() > 0.5f, tutorialDone);
    EXPECT_EQ(Press("BusesButton"), platform::PressResult::Pressed) << "the curtain took the touch";
    Seconds(0.7f);
    EXPECT_EQ(curtain->alpha(), 0.0f);
  }
}

// The bus panel's button names what it would do: nothing to equip on the bus already driven.
TEST_F(ParkScreens, TheBusPanelSaysInUseOnTheBusDrivenNow) {
  Build({{"CurState", 0}});
  auto* text = world().Find("BusBuy")->FindChild("Text")->GetComponent<platform::Label>();
  ASSERT_EQ(Press("BusesButton"), platform::PressResult::Pressed);
  Seconds(0.3f);
  EXPECT_EQ(text->text, "In use");
  ASSERT_EQ(Press("BusNext"), platform::PressResult::Pressed);
  EXPECT_EQ(text->text, "Use") << "the second bus is unlocked by a video";
  ASSERT_EQ(Press("BusPrev"), platform::PressResult::Pressed);
  EXPECT_EQ(text->text, "In use");
}

TEST_F(ParkScreens, TheSwitchesStartFromTheStoredSettings) {
  struct Case {
    const char* why;
    int sound, vibration;  // stored; -1 = never stored
    bool soundOn, vibrationOn;
  };
  const Case cases[] = {
      {"a fresh installation", -1, -1, true, true},
      {"sound off", 1, 0, false, true},
      {"vibration off", 0, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    NewWorld();
    if (c.sound < 0)
      Build();
    else
      Build({{"Sound", c.sound}, {"Vibration", c.vibration}});
    SettingsPanel& s = Settings();
    EXPECT_EQ(s.soundOn(), c.soundOn);
    EXPECT_EQ(s.vibrationOn(), c.vibrationOn);
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(Sound("BG-Park").mute, !c.soundOn);
    // Each knob sits on its side, in its colour.
    const platform::Node& knob = s.soundSlider->node();
    EXPECT_FLOAT_EQ(knob.GetComponent<platform::RectTransform>()->anchoredPosition().x,
                    c.soundOn ? s.onPosX : s.offPosX);
    EXPECT_EQ(s.vibrationSlider->color(), c.vibrationOn ? s.onColor : s.offColor);
  }
}

TEST_F(ParkScreens, TheSoundSwitchStoresEachPressAndMutesOnlyTheMusic) {
  Build();
  ASSERT_EQ(Press("SettingsBtn"), platform::PressResult::Pressed);
  ASSERT_TRUE(Settings().isOpen());
  ASSERT_EQ(Press("SoundSwitch"), platform::PressResult::Pressed);
  Seconds(0.3f);
  EXPECT_EQ(Pref("Sound"), 1);
  EXPECT_TRUE(Sound("BG-Park").mute);
  EXPECT_FALSE(Sound("Btn").mute);
  EXPECT_FLOAT_EQ(
      Settings().soundSlider->node().GetComponent<platform::RectTransform>()->anchoredPosition().x,
      Settings().offPosX);
  ASSERT_EQ(Press("SoundSwitch"), platform::PressResult::Pressed);
  Seconds(0.3f);
  EXPECT_EQ(Pref("Sound"), 0);
  EXPECT_FALSE(Sound("BG-Park").mute);
  EXPECT_EQ(Pref("Vibration"), -1) << "the other switch was written";
  ASSERT_EQ(Press("SettingsClose"), platform::PressResult::Pressed);
  EXPECT_FALSE(Settings().isOpen());
}

TEST_F(ParkScreens, VibrationOffStopsThePulses) {
  Build();
  ASSERT_EQ(Press("SettingsBtn"), platform::PressResult::Pressed);
  ASSERT_EQ(Press("VibrationSwitch"), platform::PressResult::Pressed);
  EXPECT_EQ(Pref("Vibration"), 1);
  platform::World::Scope scope(world());
  const int before = world().Get<platform::Haptics>().pulseCount();
  Scripts::Helpers::HapticPulse();
  EXPECT_EQ(world().Get<platform::Haptics>().pulseCount(), before);
}

// A finger on a button squeezes it down and back up with the button sound; letting go presses it.
TEST_F(ParkScreens, AButtonUnderAFingerSqueezesAndClicks) {
  Build();
  platform::Node& button = *world().Find("SettingsBtn");
  platform::Vec2 at;
  {
    platform::World::Scope scope(world());
    at = platform::Ui::Get().ScreenRectOf(button).center();
    platform::Input::Get().InjectTouch(platform::TouchPhase::Began, 0, at);
  }
  const int clicks = Sound("Btn").playCount();
  Step();
  EXPECT_EQ(Sound("Btn").playCount(), clicks + 1);
  Seconds(0.08f);
  EXPECT_LT(button.localScale().x, 0.95f) << "not squeezed";
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f) << "not back to its size";
  {
    platform::World::Scope scope(world());
    platform::Input::Get().InjectTouch(platform::TouchPhase::Ended, 0, at);
  }
  Step();
  EXPECT_TRUE(Settings().isOpen());
}

TEST_F(ParkScreens, AnActionHidesTheTopOfTheScreenButAFreeDeliveryKeepsIt) {
  Build();
  platform::Node& wallet = *world().Find("CashBar");
  platform::Node& settings = *world().Find("SettingsBtn");
  struct Case {
    ActionType action;
    bool kept;
  };
  for (Case c : {Case{ActionType::GettingFreeBottle, true}, Case{ActionType::BalloonFilling, false}}) {
    SCOPED_TRACE(static_cast<int>(c.action));
    Raise([&] { EventsManager::StartNewActionEvent(c.action); });
    EXPECT_EQ(wallet.activeSelf(), c.kept);
    EXPECT_EQ(settings.activeSelf(), c.kept);
    Raise([] { EventsManager::ReturnToNormalEvent(); });
    EXPECT_TRUE(wallet.activeSelf());
    EXPECT_TRUE(settings.activeSelf());
  }
}

// The gate counts each visitor walking in or out; the label follows.
TEST_F(ParkScreens, TheVisitorsCountFollowsTheVisitorsInThePark) {
  Build();
  auto* persons = Scripts::Managers::PersonsManager::Instance.get();
  ASSERT_NE(persons, nullptr);
  auto* label = world().Find("VisitorsText")->GetComponent<platform::Label>();
  EXPECT_EQ(label->text, "0");
  platform::World::Scope scope(world());
  persons->AddCustomersOutside(3);
  persons->SetPersonsCount(true);
  persons->SetPersonsCount(true);
  EXPECT_EQ(label->text, "2");
  persons->SetPersonsCount(false);
  EXPECT_EQ(label->text, "1");
}

}  // namespace
