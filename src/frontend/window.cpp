/*
 * Opens one SDL window with an OpenGL context and turns SDL's event queue into plain pointer and
 * key lists. Open has to succeed before the other calls; when it fails midway it keeps what it has
 * acquired, and the destructor releases that. UpdateSizes stores the window and drawable sizes,
 * which PollEvents relies on to report pointers in drawable pixels. The mouse and the fingers
 * share ten slots, with mouseDown_ keeping new fingers out of slot 0 while the button is held.
 */
#include "frontend/window.h"

#include <cstdlib>
#include <string_view>

#include <SDL.h>

#include "frontend/gl.h"

namespace frontend {

namespace {

// Maps by keycode, so W, A, S and D follow the letters of the user's keyboard layout, not the
// physical key positions.
Key KeyFromSdl(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_w:
      return Key::W;
    case SDLK_a:
      return Key::A;
    case SDLK_s:
      return Key::S;
    case SDLK_d:
      return Key::D;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Enter;
    default:
      return Key::Unknown;
  }
}

}  // namespace

// Releases in reverse order of creation: the context needs its window, and both need SDL running.
// The checks let this run after an Open that stopped at any step.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

bool Window::Open(const WindowOptions& options) {
  const char* noDisplay = "parkline: no display available (DISPLAY not set or not reachable)";
  // SDL would fall back to drivers that open no screen at all (offscreen, dummy) or print their own
  // complaints; without a display to talk to, say so once. Asking for a driver by SDL_VIDEODRIVER (e.g.
  // offscreen rendering) still works.
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as not set, here and for the two display variables
  // below.
  bool explicitDriver = requested && *requested;
#ifdef __linux__
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!explicitDriver && !(x11 && *x11) && !(wayland && *wayland)) {
    error_ = noDisplay;
    return false;
  }
  // Only the kind of display that is there, so a dead one fails once instead of through every driver.
  if (!explicitDriver && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // With both display variables set neither hint is given, and SDL picks the driver itself.
  if (!explicitDriver && !(x11 && *x11)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = noDisplay;
    return false;
  }
  // Set before the later checks, so that SDL is shut down even when the driver it chose is refused
  // below.
  sdlStarted_ = true;
  // SDL returns null when no driver is active, and a string_view must not be built from null.
  std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!explicitDriver && (driver == "offscreen" || driver == "dummy")) {
    error_ = noDisplay;
    return false;
  }

#ifdef __EMSCRIPTEN__
  // The browser's WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers only, never twice

  // High-DPI permission lets the drawable outgrow the window: at a scale of 2, a 540 x 960 window
  // draws into 1080 x 1920 pixels.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_) {
    error_ = noDisplay;
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = std::string("parkline: cannot create an OpenGL 3.3 core context (") + SDL_GetError() + ")";
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  if (std::string missing = gl::Load(); !missing.empty()) {
    error_ = "parkline: the OpenGL driver lacks " + missing;
    return false;
  }
  // The query may yield null, in which case glRenderer_ stays empty.
  if (const GLubyte* r = gl::glGetString(GL_RENDERER)) glRenderer_ = reinterpret_cast<const char*>(r);
  SetVsync(options.vsync);
  // Takes the first sizes here, as PollEvents refreshes them only on a size event.
  UpdateSizes();
  return true;
}

void Window::SetVsync(bool on) {
  if (on) {
    // Interval -1 lets a late frame swap at once instead of waiting for the next refresh; SDL
    // returns nonzero where that is unsupported, and plain vsync is used.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive where offered
  } else {
    SDL_GL_SetSwapInterval(0);
  }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::UpdateSizes() {
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
}

// Scales each axis by its own ratio of pixels to points. In a 540 x 960 window with a 1080 x 1920
// drawable, (100, 50) becomes (200, 100).
platform::Vec2 Window::ToDrawable(float x, float y) const {
  float s = pixelScale();
  float t = windowH_ > 0 ? float(drawableH_) / float(windowH_) : 1.0f;
  return {x * s, y * t};
}

// Returns the slot a finger already holds, or takes the lowest free one when claim is set; -1
// means unknown finger or no room. fingerUsed_ decides whether a slot is taken, since a released
// slot keeps its old id.
int Window::FingerSlot(int64_t fingerId, bool claim) {
  for (int i = 0; i < 10; ++i)
    if (fingerUsed_[i] && fingerIds_[i] == fingerId) return i;
  if (!claim) return -1;
  for (int i = mouseDown_ ? 1 : 0; i < 10; ++i)
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingerIds_[i] = fingerId;
      return i;
    }
  return -1;
}

void Window::PollEvents(WindowEvents& out) {
  out.quit = false;
  out.resized = false;
  out.focusLost = false;
  out.pointers.clear();
  out.keys.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          UpdateSizes();
          out.resized = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          out.focusLost = true;
          // Stops later motion from being reported as a drag until the button is pressed again. No
          // Ended event is pushed here; focusLost has to tell the caller.
          mouseDown_ = false;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k = KeyFromSdl(e.key.keysym.sym);
        bool down = e.type == SDL_KEYDOWN;
        // Escape is reported twice over: as quit and as an ordinary key event.
        if (k == Key::Escape && down) out.quit = true;
        if (k != Key::Unknown) out.keys.push_back({k, down, e.key.repeat != 0});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        out.pointers.push_back({mouseDown_ ? PointerPhase::Began : PointerPhase::Ended,
                                ToDrawable(float(e.button.x), float(e.button.y)), 0});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        out.pointers.push_back({PointerPhase::Moved, ToDrawable(float(e.motion.x), float(e.motion.y)), 0});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // A slot is claimed on finger down alone. A finger that found all slots taken therefore
        // stays ignored for its whole gesture, even if a slot frees up meanwhile.
        int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Began
                             : e.type == SDL_FINGERUP ? PointerPhase::Ended
                                                      : PointerPhase::Moved;
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // drawable size directly: x = 0.5 on 1080 pixels is 540.
        out.pointers.push_back(
            {phase, {e.tfinger.x * float(drawableW_), e.tfinger.y * float(drawableH_)}, slot});
        // Freed after the event is queued, so Ended carries the same slot as Began.
        if (phase == PointerPhase::Ended) fingerUsed_[slot] = false;
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace frontend
