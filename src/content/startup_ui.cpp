/*
 * Builds the start-up scene under a single root node: a canvas with backdrop, title, bus and
 * loading box, then two components on the root that run it. SplashAnimation is given the loading
 * label, and StartGame the wait time, so the label has to be built before the components are
 * wired.
 */
#include "content/startup_ui.h"

#include "content/ui_kit.h"
#include "presentation/start_game.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;

void BuildStartUpScreen(platform::World& w, float waitSeconds) {
  Node& root = w.CreateNode("StartUp");
  auto& canvas = AddScreenCanvas(w, "StartUpCanvas", root);
  Node& c = canvas.node();
  Node& sky = AddStretched(w, "Sky", c);
  AddImage(sky, Color(0.45f, 0.75f, 0.95f, 1.0f), false);
  Node& grass =
      platform::CreateUiNode(w, "Grass", c, Vec2(0.0f, 360.0f), Vec2(1080.0f, 720.0f), Vec2(0.5f, 0.0f));
  AddImage(grass, Color(0.55f, 0.82f, 0.42f, 1.0f), false);
  AddLabel(w, c, "Title", "PARKLINE", Vec2(0.0f, 420.0f), Vec2(1000.0f, 220.0f), 170.0f);
  AddLabel(w, c, "Tagline", "Build the park. Drive the bus.", Vec2(0.0f, 270.0f), Vec2(1000.0f, 90.0f),
           54.0f);
  Node& bus = platform::CreateUiNode(w, "Bus", c, Vec2(0.0f, -40.0f), Vec2(520.0f, 300.0f));
  AddImage(bus, kWhite, false).sprite = "bus-yellow";

  // The label inside has the box's own 520 by 120 size and no offset, so resizing one means
  // resizing the other.
  Node& labelBox =
      platform::CreateUiNode(w, "LoadingBox", c, Vec2(0.0f, 260.0f), Vec2(520.0f, 120.0f), Vec2(0.5f, 0.0f));
  AddImage(labelBox, kShade, false).sprite = "rounded";
  auto& loading = AddLabel(w, labelBox, "LoadingText", Scripts::Managers::SplashAnimation::kText, Vec2(0.0f),
                           Vec2(520.0f, 120.0f), 64.0f);

  // SplashAnimation takes the label's address, so the label must not be destroyed while the
  // animation still uses it.
  auto& splash = root.AddComponent<Scripts::Managers::SplashAnimation>();
  splash.loadingText = &loading;
  auto& start = root.AddComponent<Scripts::Managers::StartGame>();
  start.waitSeconds = waitSeconds;
}

}  // namespace content
