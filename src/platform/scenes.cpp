#include "platform/scenes.h"

namespace platform {

Scenes& Scenes::Get() { return World::Current().Get<Scenes>(); }

bool Scenes::Load(int index) {
  if (index < 0 || index >= count()) return false;
  active_ = index;
  // The builder is copied: a scene may register or load scenes while it builds.
  Builder build = builders_[static_cast<size_t>(index)];
  world_.LoadScene(build);
  return true;
}

}  // namespace platform
