// window.h — the one SDL2 window with its OpenGL 3.3 core context, and the events it receives.
//
// Who calls it: the window app's frame loop (frontend/app.h). Events come out in a neutral form (pointer
// phases in drawable pixels, a handful of named keys) so the input layer never sees SDL.
//
// Sizes: the window's size is in screen points (what --size asks for); the drawable is in pixels. On a
// high-density screen the drawable is larger, and everything drawn uses drawable pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene.h"

struct SDL_Window;

namespace frontend {

struct WindowOptions {
  int width = 540;    ///< screen points [Limit: >= 64]
  int height = 960;   ///< screen points [Limit: >= 64]
  bool vsync = true;  // off for benchmarks
  bool resizable = true;
  std::string title = "Parkline";
};

enum class PointerPhase { Began, Moved, Ended };

struct PointerEvent {
  PointerPhase phase;
  platform::Vec2 position;  ///< drawable pixels, origin top-left, y down
  int finger;               ///< 0 = the mouse or the first finger; [Limit: 0..9]
};

enum class Key { Unknown, Escape, Up, Down, Left, Right, W, A, S, D, Space, Enter };

struct KeyEvent {
  Key key;
  bool down;    // pressed (true) or released
  bool repeat;  // a key-repeat of a held key
};

// One frame's events. Kept by the caller and cleared by PollEvents, so the vectors keep their capacity.
struct WindowEvents {
  bool quit = false;       // window closed or Escape pressed
  bool resized = false;    // the drawable changed size
  bool focusLost = false;  // the window lost the keyboard focus (held keys and fingers are let go)
  std::vector<PointerEvent> pointers;
  std::vector<KeyEvent> keys;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window and its context and loads OpenGL. On failure returns false and error() holds one
  // line for the user ("no display available ..." when there is no screen to open on).
  bool Open(const WindowOptions& options);
  const std::string& error() const { return error_; }

  void PollEvents(WindowEvents& out);
  void SwapBuffers();
  void SetVsync(bool on);

  int drawableWidth() const { return drawableW_; }   // pixels
  int drawableHeight() const { return drawableH_; }  // pixels
  int width() const { return windowW_; }             // screen points
  int height() const { return windowH_; }            // screen points
  float pixelScale() const { return windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1.0f; }
  const std::string& glRenderer() const { return glRenderer_; }

 private:
  void UpdateSizes();
  platform::Vec2 ToDrawable(float windowX, float windowY) const;
  int FingerSlot(int64_t fingerId, bool claim);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdlStarted_ = false;
  std::string error_;
  std::string glRenderer_;
  int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
  bool mouseDown_ = false;
  int64_t fingerIds_[10] = {};  // SDL finger id per slot; 0 = free (slot 0 is shared with the mouse)
  bool fingerUsed_[10] = {};
};

}  // namespace frontend
