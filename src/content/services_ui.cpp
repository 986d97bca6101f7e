#include "content/services_ui.h"

#include <string>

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

constexpr Vec2 kReference{1080.0f, 1920.0f};
const Color kPanel{0.12f, 0.14f, 0.2f, 0.95f};
const Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kButton{0.98f, 0.72f, 0.16f, 1.0f};
const Color kStarOff{0.35f, 0.37f, 0.45f, 1.0f};
const Color kStarOn{1.0f, 0.82f, 0.2f, 1.0f};
const Color kOffline{0.78f, 0.22f, 0.2f, 0.95f};

platform::Image& Img(Node& n, Color c, bool catches = true) {
  auto& img = n.AddComponent<platform::Image>();
  img.SetColor(c);
  img.raycastTarget = catches;
  return img;
}

platform::Label& Text(World& w, Node& parent, std::string name, std::string text, Vec2 at, Vec2 size,
                      float fontSize, Color color = kWhite) {
  Node& n = platform::CreateUiNode(w, std::move(name), parent, at, size);
  auto& l = n.AddComponent<platform::Label>();
  l.SetText(std::move(text));
  l.fontSize = fontSize;
  l.SetColor(color);
  return l;
}

platform::Button& Press(World& w, Node& parent, std::string name, std::string text, Vec2 at, Vec2 size,
                        Color color = kButton, Vec2 anchor = Vec2(0.5f)) {
  Node& n = platform::CreateUiNode(w, std::move(name), parent, at, size, anchor);
  Img(n, color);
  auto& b = n.AddComponent<platform::Button>();
  if (!text.empty())
    Text(w, n, "Text", std::move(text), Vec2(0.0f), size, 44.0f, Color(0.2f, 0.15f, 0.05f, 1.0f));
  return b;
}

Node& Canvas(World& w, std::string name, Node& parent, int sortOrder) {
  Node& n = w.CreateNode(std::move(name), &parent);
  auto& c = n.AddComponent<platform::Canvas>();
  c.referenceResolution = kReference;
  c.matchWidthOrHeight = 0.5f;
  c.sortOrder = sortOrder;
  return n;
}

Node& FullScreen(World& w, std::string name, Node& parent, Color shade) {
  Node& n = w.CreateNode(std::move(name), &parent);
  n.AddComponent<platform::RectTransform>().Stretch();
  Img(n, shade);  // catches the touches around the box
  return n;
}

void BuildWatch(World& w, Node& managers, Node& uiRoot, ServicesInterface& out) {
  Node& canvas = Canvas(w, "ConnectivityCanvas", uiRoot, 20);
  Node& markAnchor = platform::CreateUiNode(w, "OfflineAnchor", canvas, Vec2(-150.0f, -250.0f), Vec2(0.0f),
                                            Vec2(1.0f, 1.0f));
  auto& mark = Press(w, markAnchor, "OfflineRetry", "", Vec2(0.0f), Vec2(240.0f, 80.0f), kOffline);
  Text(w, mark.node(), "Text", "OFFLINE", Vec2(0.0f), Vec2(240.0f, 80.0f), 40.0f);

  Node& panel = FullScreen(w, "NoInternetPanel", canvas, kShade);
  Node& box = platform::CreateUiNode(w, "Box", panel, Vec2(0.0f), Vec2(820.0f, 520.0f));
  Img(box, kPanel);
  Text(w, box, "Title", "No connection", Vec2(0.0f, 150.0f), Vec2(760.0f, 100.0f), 64.0f);
  Text(w, box, "Hint", "Check your network and try again", Vec2(0.0f, 40.0f), Vec2(760.0f, 70.0f), 40.0f);
  auto& retry = Press(w, box, "InternetRetry", "RETRY", Vec2(0.0f, -140.0f), Vec2(420.0f, 130.0f));

  Node& node = w.CreateNode("CheckInternet", &managers);
  auto& watch = node.AddComponent<Scripts::Systems::CheckInternet>();
  watch.panelToShow = &panel;
  watch.offlineMark = &mark.node();
  panel.SetActive(false);
  mark.node().SetActive(false);
  mark.AddListener(watch, [&watch] { watch.Retry(); });
  retry.AddListener(watch, [&watch] { watch.Retry(); });
  out.watch = &watch;
}

void BuildRating(World& w, Node& uiRoot, ServicesInterface& out) {
  Node& canvas = Canvas(w, "RatingCanvas", uiRoot, 10);
  canvas.SetActive(false);
  auto& invoker = canvas.AddComponent<Scripts::Profiles::Panel::RateUsInvoker>();

  Node& panel = FullScreen(w, "RateUsPanel", canvas, kShade);
  panel.SetActive(false);
  Node& box = platform::CreateUiNode(w, "Box", panel, Vec2(0.0f), Vec2(900.0f, 620.0f));
  Img(box, kPanel);
  Text(w, box, "Title", "Enjoying the park?", Vec2(0.0f, 200.0f), Vec2(840.0f, 100.0f), 64.0f);
  Text(w, box, "Hint", "Tap a star to rate us", Vec2(0.0f, 110.0f), Vec2(840.0f, 70.0f), 40.0f);
  auto& close =
      Press(w, box, "RateClose", "X", Vec2(-60.0f, -60.0f), Vec2(90.0f, 90.0f), kButton, Vec2(1.0f, 1.0f));

  std::vector<Node*> lit;
  std::vector<platform::Button*> buttons;
  for (int k = 1; k <= 5; ++k) {
    float x = (static_cast<float>(k) - 3.0f) * 160.0f;
    auto& star =
        Press(w, box, "Star" + std::to_string(k), "", Vec2(x, -40.0f), Vec2(130.0f, 130.0f), kStarOff);
    Node& on = platform::CreateUiNode(w, "Lit", star.node(), Vec2(0.0f), Vec2(130.0f, 130.0f));
    Img(on, kStarOn, false);
    lit.push_back(&on);
    buttons.push_back(&star);
  }
  // The hint points at the top stars.
  Node& hand = Text(w, box, "Hand", "TAP", Vec2(240.0f, -170.0f), Vec2(200.0f, 70.0f), 44.0f, kStarOn).node();

  // The store's thanks, on the canvas beside the panel so it outlives the panel's close.
  Node& thanks = FullScreen(w, "ReviewManager", canvas, kShade);
  thanks.SetActive(false);
  Node& thanksBox = platform::CreateUiNode(w, "Box", thanks, Vec2(0.0f), Vec2(900.0f, 460.0f));
  Img(thanksBox, kPanel);
  Text(w, thanksBox, "Title", "Thank you!", Vec2(0.0f, 140.0f), Vec2(860.0f, 90.0f), 60.0f);
  Text(w, thanksBox, "Hint", "Please rate us on the store page:", Vec2(0.0f, 60.0f), Vec2(860.0f, 60.0f),
       38.0f);
  auto& page = Text(w, thanksBox, "Page", "", Vec2(0.0f, -10.0f), Vec2(860.0f, 50.0f), 24.0f);
  auto& ok = Press(w, thanksBox, "ReviewClose", "OK", Vec2(0.0f, -140.0f), Vec2(300.0f, 120.0f));
  thanks.AddComponent<Scripts::Profiles::Panel::ReviewRequester>().pageLabel = &page;
  ok.AddListener([&thanks] { thanks.SetActive(false); });

  auto& handler = panel.AddComponent<Scripts::Profiles::Panel::RateUsHandler>();
  handler.Hand = &hand;
  handler.AllStars = lit;
  handler.reviewManager = &thanks;
  for (int k = 1; k <= 5; ++k)
    buttons[static_cast<size_t>(k - 1)]->AddListener(
        handler, [&handler, k] { handler.FillImage(static_cast<float>(k) / 5.0f); });
  close.AddListener(handler, [&handler] { handler.ClosePanel(); });
  invoker.rateUsPanel = &panel;
  out.ratingCanvas = &canvas;
}

}  // namespace

ServicesInterface BuildServices(World& w, Node& managers, Node& uiRoot) {
  ServicesInterface out;
  Node& analytics = w.CreateNode("Analytics", &managers);
  analytics.AddComponent<Scripts::Managers::EventAnalyticsManager>();
  analytics.AddComponent<Scripts::Managers::AttributionManager>();
  BuildWatch(w, managers, uiRoot, out);
  BuildRating(w, uiRoot, out);
  return out;
}

}  // namespace content
