// page_hooks.cpp — what the page reads from the running game (web build only): its loading label waits for
// the first frame, and its tests follow the mode, the player, the wallet and where to touch a button.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/park_content.h"
#include "core/enums.h"
#include "core/game_state_handler.h"
#include "frontend/app.h"
#include "park/cash_manager.h"
#include "park/player_movement.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace {

// The buttons a test may touch, by node name.
constexpr const char* kButtons[] = {"TransitionButton"};

}  // namespace

// {"frame":N,"mode":"ParkState","scale":S,"wallet":W,"player":{"x":X,"z":Z},"buttons":{"NAME":[x,y]}}:
// `scale` is the scene's render scale of the latest frame; `buttons` holds
// the centre, in page pixels from the top-left, of each listed button a touch would press now;
// {"frame":0} before the world exists. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* parkline_page_state() {
  static std::string text;
  nlohmann::ordered_json state;
  platform::World* world = platform::World::CurrentOrNull();
  state["frame"] = world ? world->frameCount() : 0;
  if (!world) return (text = state.dump()).c_str();
  if (auto* mode = Scripts::Managers::GameStateHandler::Instance.get())
    state["mode"] = Scripts::EnumName(mode->curState);
  state["scale"] = frontend::PageRenderScale();
  if (auto* park = world->TryGet<content::ParkContent>()) {
    if (park->wallet) state["wallet"] = park->wallet->GetTotalCash();
    if (park->player) {
      platform::Vec3 at = park->player->node().position();
      state["player"] = {{"x", at.x}, {"z", at.z}};
    }
  }
  state["buttons"] = nlohmann::ordered_json::object();
  if (auto* ui = world->TryGet<platform::Ui>()) {
    const float height = world->Get<platform::Screen>().height();
    for (const char* name : kButtons) {
      platform::Node* node = world->Find(name);
      if (!node) continue;
      const platform::Vec2 centre = ui->ScreenRectOf(*node).center();
      const platform::UiHit hit = ui->Raycast(centre);
      if (hit.button && &hit.button->node() == node && hit.interactable)
        state["buttons"][name] = {centre.x, height - centre.y};
    }
  }
  text = state.dump();
  return text.c_str();
}
