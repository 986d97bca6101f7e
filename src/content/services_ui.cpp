/*
 * Creates the nodes for analytics, the connectivity watch and the rating screens, and connects
 * their buttons to the components that act on them. BuildServices runs the two panel builders, and
 * each puts its result into the shared ServicesInterface. Panels start hidden, and the components
 * get plain pointers to them, so those nodes must live as long as the components use them.
 */
#include "content/services_ui.h"

#include <string>

#include "content/ui_kit.h"
#include "platform/ui.h"
#include "services/check_internet.h"
#include "services/event_analytics_manager.h"
#include "services/rate_us.h"

namespace content {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::World;

namespace {

const Color kStarOff{0.35f, 0.37f, 0.45f, 1.0f};
const Color kStarOn{1.0f, 0.82f, 0.2f, 1.0f};
const Color kOffline{0.78f, 0.22f, 0.2f, 0.95f};

platform::Label& Text(World& w, Node& parent, std::string name, std::string text, Vec2 at, Vec2 size,
                      float fontSize, Color color = kWhite) {
  auto& l = AddLabel(w, parent, std::move(name), std::move(text), at, size, fontSize);
  l.SetColor(color);
  return l;
}

// A button of another colour than the kit's (a star, the offline mark), or without a text.
platform::Button& Press(World& w, Node& parent, std::string name, std::string text, Vec2 at, Vec2 size,
                        Color color = kButton, Vec2 anchor = Vec2(0.5f)) {
  // The tint goes on the Image of the button's own node, so a button from the kit must carry one
  // there.
  auto& b = AddButton(w, parent, std::move(name), std::move(text), at, size, anchor);
  b.node().GetComponent<platform::Image>()->SetColor(color);
  return b;
}

Node& Canvas(World& w, std::string name, Node& parent, int sortOrder) {
  // Connectivity uses order 20 and rating 10, so the no-connection panel covers the rating screens
  // when both are up.
  auto& c = AddScreenCanvas(w, std::move(name), parent);
  c.sortOrder = sortOrder;  // over the game's screens
  return c.node();
}

Node& FullScreen(World& w, std::string name, Node& parent) {
  Node& n = AddStretched(w, std::move(name), parent);
  AddImage(n, kShade);  // catches the touches around the box
  return n;
}

void BuildWatch(World& w, Node& managers, Node& uiRoot, ServicesInterface& out) {
  Node& canvas = Canvas(w, "ConnectivityCanvas", uiRoot, 20);
  // A zero-size node pinned to the top right corner, so the mark keeps its distance from that
  // corner on any screen shape.
  Node& markAnchor = platform::CreateUiNode(w, "OfflineAnchor", canvas, Vec2(-150.0f, -250.0f), Vec2(0.0f),
                                            Vec2(1.0f, 1.0f));
  auto& mark = Press(w, markAnchor, "OfflineRetry", "OFFLINE", Vec2(0.0f), Vec2(240.0f, 80.0f), kOffline);
  // The caption is the button's child named "Text"; it is made smaller to fit the 80-unit height
  // of the mark.
  if (auto* text = mark.node().FindChild("Text")->GetComponent<platform::Label>()) {
    text->SetColor(kWhite);
    text->fontSize = 40.0f;
  }

  Node& panel = FullScreen(w, "NoInternetPanel", canvas);
  Node& box = platform::CreateUiNode(w, "Box", panel, Vec2(0.0f), Vec2(820.0f, 520.0f));
  AddImage(box, kPanel);
  Text(w, box, "Title", "No connection", Vec2(0.0f, 150.0f), Vec2(760.0f, 100.0f), 64.0f);
  Text(w, box, "Hint", "Check your network and try again", Vec2(0.0f, 40.0f), Vec2(760.0f, 70.0f), 40.0f);
  auto& retry = Press(w, box, "InternetRetry", "RETRY", Vec2(0.0f, -140.0f), Vec2(420.0f, 130.0f));

  // The watch gets a node under `managers`, apart from the panel and the mark, so hiding either of
  // them does not deactivate the watch itself.
  Node& node = w.CreateNode("CheckInternet", &managers);
  auto& watch = node.AddComponent<Scripts::Systems::CheckInternet>();
  watch.panelToShow = &panel;
  watch.offlineMark = &mark.node();
  panel.SetActive(false);
  mark.node().SetActive(false);
  // The mark and the panel's button both lead to the same Retry, so a player can try again from
  // either.
  mark.AddListener(watch, [&watch] { watch.Retry(); });
  retry.AddListener(watch, [&watch] { watch.Retry(); });
  out.watch = &watch;
}

void BuildRating(World& w, Node& uiRoot, ServicesInterface& out) {
  Node& canvas = Canvas(w, "RatingCanvas", uiRoot, 10);
  // Switched off before anything is added, so the invoker and the handler are wired while their
  // canvas is inactive. The panel has its own switch as well: showing the canvas alone does not
  // show the stars.
  canvas.SetActive(false);
  auto& invoker = canvas.AddComponent<Scripts::Profiles::Panel::RateUsInvoker>();

  Node& panel = FullScreen(w, "RateUsPanel", canvas);
  panel.SetActive(false);
  Node& box = platform::CreateUiNode(w, "Box", panel, Vec2(0.0f), Vec2(900.0f, 620.0f));
  AddImage(box, kPanel);
  Text(w, box, "Title", "Enjoying the park?", Vec2(0.0f, 200.0f), Vec2(840.0f, 100.0f), 64.0f);
  Text(w, box, "Hint", "Tap a star to rate us", Vec2(0.0f, 110.0f), Vec2(840.0f, 70.0f), 40.0f);
  auto& close =
      Press(w, box, "RateClose", "X", Vec2(-60.0f, -60.0f), Vec2(90.0f, 90.0f), kButton, Vec2(1.0f, 1.0f));

  std::vector<Node*> lit;
  std::vector<platform::Button*> buttons;
  for (int k = 1; k <= 5; ++k) {
    // Centres the row on the third star: k = 1 gives -320, k = 3 gives 0, k = 5 gives 320. Stars
    // 130 wide at a step of 160 leave gaps of 30. The hand's x of 240 lies midway between stars 4
    // and 5, so move it along with the spacing.
    float x = (static_cast<float>(k) - 3.0f) * 160.0f;
    auto& star =
        Press(w, box, "Star" + std::to_string(k), "", Vec2(x, -40.0f), Vec2(130.0f, 130.0f), kStarOff);
    // The bright star is a child laid over the dim button at the same size, so showing or hiding
    // it leaves the button in place.
    Node& on = platform::CreateUiNode(w, "Lit", star.node(), Vec2(0.0f), Vec2(130.0f, 130.0f));
    AddImage(on, kStarOn, false);
    // Both lists are filled in step, so index k - 1 means star k in each.
    lit.push_back(&on);
    buttons.push_back(&star);
  }
  // The hint points at the top stars.
  Node& hand = Text(w, box, "Hand", "TAP", Vec2(240.0f, -170.0f), Vec2(200.0f, 70.0f), 44.0f, kStarOn).node();

  // The store's thanks, on the canvas beside the panel so it outlives the panel's close.
  Node& thanks = FullScreen(w, "ReviewManager", canvas);
  thanks.SetActive(false);
  Node& thanksBox = platform::CreateUiNode(w, "Box", thanks, Vec2(0.0f), Vec2(900.0f, 460.0f));
  AddImage(thanksBox, kPanel);
  Text(w, thanksBox, "Title", "Thank you!", Vec2(0.0f, 140.0f), Vec2(860.0f, 90.0f), 60.0f);
  Text(w, thanksBox, "Hint", "Please rate us on the store page:", Vec2(0.0f, 60.0f), Vec2(860.0f, 60.0f),
       38.0f);
  // Starts empty and is handed to the ReviewRequester as its pageLabel.
  auto& page = Text(w, thanksBox, "Page", "", Vec2(0.0f, -10.0f), Vec2(860.0f, 50.0f), 24.0f);
  auto& ok = Press(w, thanksBox, "ReviewClose", "OK", Vec2(0.0f, -140.0f), Vec2(300.0f, 120.0f));
  thanks.AddComponent<Scripts::Profiles::Panel::ReviewRequester>().pageLabel = &page;
  // The capture refers to the node itself, not to a local of this function, so it stays valid
  // after the return for as long as the node exists.
  ok.AddListener([&thanks] { thanks.SetActive(false); });

  auto& handler = panel.AddComponent<Scripts::Profiles::Panel::RateUsHandler>();
  handler.Hand = &hand;
  handler.AllStars = lit;
  handler.reviewManager = &thanks;
  // Star k passes its share of the row, so the fourth gives 4 / 5 = 0.8. k is captured by value
  // because the loop variable is gone by the time a star is tapped.
  for (int k = 1; k <= 5; ++k)
    buttons[static_cast<size_t>(k - 1)]->AddListener(
        handler, [&handler, k] { handler.FillImage(static_cast<float>(k) / 5.0f); });
  close.AddListener(handler, [&handler] { handler.ClosePanel(); });
  // The invoker sits on the canvas rather than on the panel, so it can be active while the panel
  // is still hidden.
  invoker.rateUsPanel = &panel;
  out.ratingCanvas = &canvas;
}

}  // namespace

ServicesInterface BuildServices(World& w, Node& managers, Node& uiRoot) {
  ServicesInterface out;
  // Both analytics components share this one node, so switching it off would stop the two
  // together.
  Node& analytics = w.CreateNode("Analytics", &managers);
  analytics.AddComponent<Scripts::Managers::EventAnalyticsManager>();
  analytics.AddComponent<Scripts::Managers::AttributionManager>();
  BuildWatch(w, managers, uiRoot, out);
  BuildRating(w, uiRoot, out);
  return out;
}

}  // namespace content
