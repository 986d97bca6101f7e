// ui_tween.h — tweens of interface properties: a panel's opacity, an image's fill, a widget's colour and
// anchored position, the dimming overlay's edge smoothness. Each is a Tweens::To on the widget, so
// Tweens::KillAll(widget) stops it and it dies with the widget. Per-axis scale is the node's own scale
// (Tweens::Scale / ScaleX on the widget's node).
#pragma once

#include "platform/tween.h"
#include "platform/ui.h"

namespace platform {

inline Tween FadeTo(CanvasGroup& g, float alpha, float seconds) {
  return Tweens::To(
      g, [&g] { return g.alpha(); }, [&g](float a) { g.SetAlpha(a); }, alpha, seconds);
}

inline Tween FillTo(Image& img, float fill, float seconds) {
  return Tweens::To(
      img, [&img] { return img.fillAmount(); }, [&img](float f) { img.SetFillAmount(f); }, fill, seconds);
}

inline Tween ColorTo(Graphic& gr, Color c, float seconds) {
  return Tweens::To(
      gr, [&gr] { return gr.color(); }, [&gr](Vec4 v) { gr.SetColor(v); }, Vec4(c), seconds);
}

inline Tween AnchorPosTo(RectTransform& rt, Vec2 p, float seconds) {
  return Tweens::To(
      rt, [&rt] { return rt.anchoredPosition(); }, [&rt](Vec2 v) { rt.SetAnchoredPosition(v); }, p, seconds);
}

inline Tween SmoothnessTo(DimOverlay& o, float s, float seconds) {
  return Tweens::To(
      o, [&o] { return o.smoothness(); }, [&o](float v) { o.SetSmoothness(v); }, s, seconds);
}

}  // namespace platform
