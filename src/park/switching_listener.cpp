/*
 * Links screen takeovers to panels through one event: UiEnabler raises it, and each enabled
 * SwitchingListener with a panel answers. Neither class knows the other.
 */
#include "park/switching_listener.h"

#include "core/events_manager.h"
#include "core/extension_methods.h"

namespace Scripts::Systems {

using Scripts::Helpers::ExtensionMethods;
using Scripts::Managers::EventsManager;

void SwitchingListener::OnEnable() {
  EventsManager::OnSwitchTheCamera.Add(this, &SwitchingListener::SetPanelVisibility);
}
void SwitchingListener::OnDisable() {
  EventsManager::OnSwitchTheCamera.Remove(this, &SwitchingListener::SetPanelVisibility);
}

void SwitchingListener::SetPanelVisibility(bool takesOver) {
  if (!panelAttached) return;
  if (takesOver)
    ExtensionMethods::HideCanvas(*panelAttached);
  else
    ExtensionMethods::ShowCanvas(*panelAttached);
}

// PlayerMovement listens to the same event, so hiding the interface also stops the player.
void UiEnabler::HideAllTheUI() { EventsManager::SwitchTheCameraEvent(true); }
void UiEnabler::EnableAllTheUI() { EventsManager::SwitchTheCameraEvent(false); }

}  // namespace Scripts::Systems
