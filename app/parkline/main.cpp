// parkline: the game in a window (SDL2 + OpenGL): the park from assets/park.json, the same world the
// simulator builds (with the game's own rewarded videos), after the start-up screen; --demo shows the
// frontend's demo park instead. A broken asset stops start-up with its one line and exit code 3.
#include <cstdio>

#include "content/content_error.h"
#include "content/park_builder.h"
#include "content/sound_bank.h"
#include "content/startup_ui.h"
#include "frontend/app.h"
#include "frontend/demo_scene.h"
#include "platform/scenes.h"

namespace {
constexpr float kStartUpSeconds = 7.0f;  ///< [s] the start-up screen's wait before the park loads
}  // namespace

int main(int argc, char** argv) {
  frontend::AppOptions options;
  std::string message;
  switch (frontend::ParseAppOptions(argc, argv, options, message)) {
    case frontend::ParseOutcome::Help:
      std::fputs(message.c_str(), stdout);
      return 0;
    case frontend::ParseOutcome::Error:
      std::fprintf(stderr, "%s\n", message.c_str());
      return 2;
    case frontend::ParseOutcome::Run:
      break;
  }
  content::InstallGameSounds();  // the window synthesises the bank before it builds the scene
#ifdef __EMSCRIPTEN__
  // The browser runs the frames after main returns, so the app is never freed.
  frontend::App& app = *new frontend::App(options);
#else
  frontend::App app(options);
#endif
  try {
    return app.Run([](platform::World& world, const frontend::AppOptions& o) {
      if (o.demo || o.demoCrowd > 0)
        frontend::BuildDemoScene(world, o.demoCrowd);
      else if (o.splash) {
        // The start-up screen is drawn first and loads the park when its wait is over.
        auto& scenes = platform::Scenes::Get();
        scenes.Add([](platform::World& w) { content::BuildStartUpScreen(w, kStartUpSeconds); });
        scenes.Add([](platform::World& w) { content::BuildPark(w); });
        scenes.Load(0);
      } else {
        content::BuildPark(world);
      }
    });
  } catch (const content::ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
}
