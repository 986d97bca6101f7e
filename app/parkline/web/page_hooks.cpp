// page_hooks.cpp — what the page reads from the running game (web build only): its loading label waits for
// the first frame, and its tests follow the player and the wallet.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/park_content.h"
#include "park/cash_manager.h"
#include "park/player_movement.h"
#include "platform/scene.h"

// {"frame":N,"wallet":W,"player":{"x":X,"z":Z}} for the park, {"frame":0} before the world exists; the
// text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* parkline_page_state() {
  static std::string text;
  nlohmann::ordered_json state;
  platform::World* world = platform::World::CurrentOrNull();
  state["frame"] = world ? world->frameCount() : 0;
  if (auto* park = world ? world->TryGet<content::ParkContent>() : nullptr) {
    if (park->wallet) state["wallet"] = park->wallet->GetTotalCash();
    if (park->player) {
      platform::Vec3 at = park->player->node().position();
      state["player"] = {{"x", at.x}, {"z", at.z}};
    }
  }
  text = state.dump();
  return text.c_str();
}
