/*
 * Builds interface widgets as nodes or components under what the caller passes in, each helper
 * returning a reference to what it made so the caller can adjust it further.
 */
#include "content/ui_kit.h"

#include "presentation/btn_animator.h"

namespace content {

using platform::Node;
using platform::Vec2;

platform::Canvas& AddScreenCanvas(platform::World& w, std::string name, Node& parent) {
  auto& canvas = w.CreateNode(std::move(name), &parent).AddComponent<platform::Canvas>();
  canvas.referenceResolution = Vec2(1080.0f, 1920.0f);
  canvas.matchWidthOrHeight = 0.5f;
  return canvas;
}

platform::Image& AddImage(Node& n, platform::Color c, bool catches) {
  auto& img = n.AddComponent<platform::Image>();
  img.SetColor(c);
  img.raycastTarget = catches;
  return img;
}

platform::Label& AddLabel(platform::World& w, Node& parent, std::string name, std::string text, Vec2 at,
                          Vec2 size, float fontSize) {
  Node& n = platform::CreateUiNode(w, std::move(name), parent, at, size);
  auto& l = n.AddComponent<platform::Label>();
  l.SetText(std::move(text));
  l.fontSize = fontSize;
  l.SetColor(kWhite);
  return l;
}

platform::Button& AddButton(platform::World& w, Node& parent, std::string name, std::string text, Vec2 at,
                            Vec2 size, Vec2 anchor) {
  Node& n = platform::CreateUiNode(w, std::move(name), parent, at, size, anchor);
  // `catches` stays at its default, true: the label above this image takes no touches, so the
  // image must.
  AddImage(n, kButton);
  n.SetTag(Scripts::Profiles::Panel::BtnAnimator::kButtonTag);
  auto& b = n.AddComponent<platform::Button>();
  // The text box is centred on the button at its full size, so a 300 x 120 button gets a 300 x 120
  // label; SetColor then replaces the white set by AddLabel.
  AddLabel(w, n, "Text", std::move(text), Vec2(0.0f), size, kButtonFont).SetColor(kButtonText);
  return b;
}

Node& AddStretched(platform::World& w, std::string name, Node& parent) {
  Node& n = w.CreateNode(std::move(name), &parent);
  // The extent comes from the parent, so no position or size is passed.
  n.AddComponent<platform::RectTransform>().Stretch();
  return n;
}

}  // namespace content
