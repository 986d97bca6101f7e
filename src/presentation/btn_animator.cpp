/*
 * Answers a press on the selected tagged node with a sound, if an audio manager is published, and
 * a restarted squeeze.
 */
#include "presentation/btn_animator.h"

#include "core/presentation_links.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace Scripts::Profiles::Panel {

void BtnAnimator::LateUpdate() {
  if (!platform::Input::Get().primaryDown()) return;
  platform::Node* selected = platform::Ui::Get().currentSelected();
  if (!selected || !selected->CompareTag(kButtonTag)) return;
  if (auto* audio = Managers::IAudioManager::Instance.get()) audio->PlaySound("Btn");
  platform::Tweens::KillAll(*selected);
  // The yoyo ends at the scale it began from, so a press landing mid-squeeze, say at 0.95, would
  // otherwise leave the node shrunk.
  selected->SetLocalScale(platform::Vec3(1.0f));
  platform::Tweens::Scale(*selected, scaleDecrement, animateDelay)
      .SetEase(animateEase)
      .SetLoops(2, platform::LoopType::Yoyo);
}

}  // namespace Scripts::Profiles::Panel
