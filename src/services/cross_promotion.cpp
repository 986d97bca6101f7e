/*
 * Passes the configured address to the world's store service on a tap.
 */
#include "services/cross_promotion.h"

#include "platform/store.h"

namespace Scripts::Profiles {

void GamePlayCrossPromotion::OnTapped() { world().Get<platform::StoreReview>().OpenPage(storeAddress); }

}  // namespace Scripts::Profiles
