/*
 * Turns touch and key events into input state that changes once per frame, and passes touches on
 * to the UI and the joysticks. The Inject functions and ReleaseAll only append to a queue; Apply,
 * run as the Input stage hook, replays that queue in arrival order. State read between two runs of
 * Apply is therefore stable. Enabled joysticks register themselves here, receive the same touches
 * as the UI, and turn one finger's offset from where it landed into a vector of length at most 1.
 */
#include "platform/input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/ui.h"

namespace platform {

namespace {

// Shortens only vectors longer than 1, so partial deflection survives: (3, 4) becomes (0.6, 0.8),
// while (0.3, 0.4) is unchanged. A zero vector is never divided.
Vec2 CapLength(Vec2 v) {
  float len = glm::length(v);
  return len > 1.0f ? v / len : v;
}

}  // namespace

// Case is ignored, so "Escape" and "ESCAPE" both match; an unknown name gives nullopt. The lambda
// takes unsigned char because tolower is undefined for negative char values.
std::optional<Key> KeyFromName(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::pair<const char*, Key> kNames[] = {
      {"w", Key::W},           {"a", Key::A},         {"s", Key::S},       {"d", Key::D},
      {"up", Key::Up},         {"down", Key::Down},   {"left", Key::Left}, {"right", Key::Right},
      {"escape", Key::Escape}, {"space", Key::Space},
  };
  for (auto& [text, key] : kNames)
    if (n == text) return key;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------------------

Input::Input(World& world) : world_(world) {
  queue_.reserve(64);
  touches_.reserve(10);
  joysticks_.reserve(4);
  world.AddStageHook(Stage::Input, [this] { Apply(); });
}

Input& Input::Get() { return World::Current().Get<Input>(); }

// Reads the front touch only. One that ended this frame is still listed, so its last movement is
// reported with held false. A 30 pixel delta over 0.02 s gives a speed of 1500; a zero frame time
// gives 0.
Input::Swipe Input::swipe(float frameSeconds) const {
  Swipe out;
  if (touches_.empty()) return out;
  const Touch& t = touches_.front();
  out.held = t.down();
  out.delta = t.deltaPosition;
  float length = glm::length(out.delta);
  if (length > 0.0f) out.direction = out.delta / length;
  out.speed = frameSeconds > 0.0f ? length / frameSeconds : 0.0f;
  return out;
}

bool Input::primaryHeld() const {
  for (const Touch& t : touches_)
    if (t.down()) return true;
  return false;
}

bool Input::IsPrimaryOverUI() const {
  // The held test is needed because primaryPosition_ keeps its last value after release.
  return primaryHeld() && world_.Get<Ui>().IsPointerOverUI(primaryPosition_);
}

void Input::InjectTouch(TouchPhase phase, int fingerId, Vec2 screenPixels) {
  queue_.push_back({EventKind::Touch, phase, fingerId, screenPixels, false, Key::Count, false});
}

void Input::InjectTouchNormalized(TouchPhase phase, int fingerId, Vec2 normalized) {
  // The position stays a fraction in the queue and is scaled by the screen size when Apply handles
  // it.
  queue_.push_back({EventKind::Touch, phase, fingerId, normalized, true, Key::Count, false});
}

void Input::InjectKey(Key key, bool down) {
  queue_.push_back({EventKind::Key, TouchPhase::Stationary, 0, Vec2(0.0f), false, key, down});
}

void Input::ReleaseAll() {
  // Queued like any other event, so presses injected before it are released and those injected
  // after it stay.
  queue_.push_back({EventKind::ReleaseAll, TouchPhase::Canceled, 0, Vec2(0.0f), false, Key::Count, false});
}

// Ended touches don't match, so a repeated release finds nothing. The pointer goes into touches_
// and is invalid once that vector grows or erases.
Touch* Input::FindDown(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId && t.down()) return &t;
  return nullptr;
}

void Input::Register(Joystick& j) {
  for (auto& r : joysticks_)
    if (r.get() == &j) return;
  joysticks_.emplace_back(&j);
}

void Input::Unregister(Joystick& j) {
  std::erase_if(joysticks_, [&](const Ref<Joystick>& r) { return !r || r.get() == &j; });
}

void Input::Apply() {
  // What the last frame ended is gone; what stayed down rests until an event says otherwise.
  std::erase_if(touches_, [](const Touch& t) { return !t.down(); });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }
  // The edge flags last one frame. A key pressed and released within one queue ends with both
  // flags set and held_ false.
  down_.reset();
  up_.reset();
  primaryDown_ = primaryUp_ = false;

  for (const Event& e : queue_) {
    switch (e.kind) {
      case EventKind::Touch:
        ApplyTouch(e);
        break;
      case EventKind::Key:
        ApplyKey(e.key, e.keyDown);
        break;
      case EventKind::ReleaseAll:
        // Goes through EndTouch and ApplyKey so that the UI, the joysticks and the up flags see
        // the release.
        for (Touch& t : touches_)
          if (t.down()) EndTouch(t, TouchPhase::Canceled, t.position);
        for (size_t k = 0; k < held_.size(); ++k)
          if (held_[k]) ApplyKey(static_cast<Key>(k), false);
        break;
    }
  }
  queue_.clear();
  for (const Touch& t : touches_)
    if (t.down()) {
      primaryPosition_ = t.position;
      break;
    }
}

// Only a change of state sets an edge, so repeated downs of a held key do nothing.
void Input::ApplyKey(Key key, bool down) {
  size_t i = Index(key);
  if (down && !held_[i]) {
    held_[i] = true;
    down_[i] = true;
  } else if (!down && held_[i]) {
    held_[i] = false;
    up_[i] = true;
  }
}

void Input::EndTouch(Touch& t, TouchPhase phase, Vec2 position) {
  t.deltaPosition += position - t.position;
  t.position = position;
  // Must be set before the primaryHeld test below, which would otherwise still count this touch.
  // With another finger down, no primary release is reported.
  t.phase = phase;
  Ui& ui = world_.Get<Ui>();
  if (phase == TouchPhase::Canceled)
    ui.PointerCancel(t.fingerId);
  else
    ui.PointerUp(t.fingerId, position);
  for (auto& r : joysticks_)
    if (Joystick* j = r.get()) j->OnPointerUp(t.fingerId);
  if (!primaryHeld()) {
    primaryUp_ = true;
    primaryPosition_ = position;
  }
}

void Input::ApplyTouch(const Event& e) {
  Vec2 pos = e.position;
  if (e.normalized) {
    const Screen& s = world_.Get<Screen>();
    pos *= Vec2(s.width(), s.height());
  }
  Touch* t = FindDown(e.fingerId);
  TouchPhase phase = e.phase;
  // A second Began for a finger already down counts as a move, so no second PointerDown is sent.
  if (phase == TouchPhase::Began && t) phase = TouchPhase::Moved;
  switch (phase) {
    case TouchPhase::Began: {
      // A finger that ended earlier in this frame and lands again starts a fresh touch.
      std::erase_if(touches_, [&](const Touch& x) { return x.fingerId == e.fingerId; });
      // Tested before the new touch is added, or it would count itself and primaryDown_ would
      // never be set.
      if (!primaryHeld()) {
        primaryDown_ = true;
        primaryPosition_ = pos;
      }
      touches_.push_back({e.fingerId, pos, Vec2(0.0f), TouchPhase::Began});
      Ui& ui = world_.Get<Ui>();
      // Asked before PointerDown, so nothing the press changes in the UI can alter the answer
      // given to the joysticks.
      bool overUI = ui.IsPointerOverUI(pos);
      ui.PointerDown(e.fingerId, pos);
      for (auto& r : joysticks_)
        if (Joystick* j = r.get()) j->OnPointerDown(e.fingerId, pos, overUI);
      break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
      if (!t) return;
      bool moved = pos != t->position;
      // Adds up over the frame: moves from x 100 to 110 to 125 give 25.
      t->deltaPosition += pos - t->position;
      t->position = pos;
      // A touch that began this frame keeps Began even if it also moved.
      if (moved && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      for (auto& r : joysticks_)
        if (Joystick* j = r.get()) j->OnPointerMove(e.fingerId, pos);
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (t) EndTouch(*t, phase, pos);
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Joystick
// ---------------------------------------------------------------------------------------------------------

float Joystick::travel() const { return std::max(1e-3f, radius) * node().world().Get<Screen>().density(); }

// Direct axes win over keys, and keys over touch. Opposite keys cancel, which lets the touch
// through; W with D gives about (0.71, 0.71), no faster than one key.
Vec2 Joystick::Direction() const {
  if (!shown_ || !isActiveAndEnabled()) return Vec2(0.0f);
  if (direct_) return directAxes_;
  const Input& in = node().world().Get<Input>();
  Vec2 keys(0.0f);
  keys.x = static_cast<float>((in.GetKey(Key::D) || in.GetKey(Key::Right)) -
                              (in.GetKey(Key::A) || in.GetKey(Key::Left)));
  keys.y = static_cast<float>((in.GetKey(Key::W) || in.GetKey(Key::Up)) -
                              (in.GetKey(Key::S) || in.GetKey(Key::Down)));
  if (keys != Vec2(0.0f)) return glm::normalize(keys);
  return touchAxes_;
}

// Adopts a finger that landed while the stick was hidden, if it is still down. The offset counts
// from where it landed: with a travel of 60, a drag from x 100 to 130 gives 0.5 at once.
void Joystick::Show() {
  shown_ = true;
  const int waiting = waitingFinger_;
  waitingFinger_ = -1;
  if (waiting < 0 || finger_ >= 0 || !isActiveAndEnabled()) return;
  for (const Touch& t : node().world().Get<Input>().touches()) {
    if (t.fingerId != waiting || !t.down()) continue;
    finger_ = waiting;
    base_ = waitingBase_;
    touchAxes_ = CapLength((t.position - base_) / travel());
    return;
  }
}

void Joystick::Hide() {
  shown_ = false;
  ResetInput();
}

void Joystick::ResetInput() {
  finger_ = -1;
  touchAxes_ = Vec2(0.0f);
}

void Joystick::SetDirect(float x, float y) {
  direct_ = true;
  // Each axis is clamped first, then the length: (5, 0) gives (1, 0), and (1, 1) about (0.71,
  // 0.71).
  directAxes_ = CapLength(glm::clamp(Vec2(x, y), Vec2(-1.0f), Vec2(1.0f)));
}

// The first finger off the UI owns the stick until it lifts; later ones are ignored. While hidden,
// that finger is only remembered, for Show.
void Joystick::OnPointerDown(int fingerId, Vec2 position, bool overUI) {
  if (!isActiveAndEnabled() || overUI || finger_ >= 0) return;
  if (!shown_) {
    if (waitingFinger_ < 0) {
      waitingFinger_ = fingerId;
      waitingBase_ = position;
    }
    return;
  }
  finger_ = fingerId;
  base_ = position;
  touchAxes_ = Vec2(0.0f);
}

void Joystick::OnPointerMove(int fingerId, Vec2 position) {
  if (fingerId != finger_) return;
  touchAxes_ = CapLength((position - base_) / travel());
}

void Joystick::OnPointerUp(int fingerId) {
  if (fingerId == finger_) ResetInput();
  if (fingerId == waitingFinger_) waitingFinger_ = -1;
}

void Joystick::OnEnable() {
  Widget::OnEnable();
  node().world().Get<Input>().Register(*this);
}

// Both fingers are forgotten because, once unregistered, the stick would not hear them lift.
void Joystick::OnDisable() {
  ResetInput();
  waitingFinger_ = -1;
  node().world().Get<Input>().Unregister(*this);
  Widget::OnDisable();
}

}  // namespace platform
