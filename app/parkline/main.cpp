// parkline: the game in a window (SDL2 + OpenGL). It builds the same world the simulator builds; --demo
// shows the demo park instead.
#include <cstdio>

#include "frontend/app.h"
#include "frontend/demo_scene.h"
#include "simulator.h"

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
  frontend::App app(options);
  return app.Run([](platform::World& world, const frontend::AppOptions& o) {
    if (o.demo) {
      frontend::BuildDemoScene(world, o.demoCrowd);
    } else {
      sim::Options{}.build(world);
    }
  });
}
