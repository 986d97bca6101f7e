// store.h — the app store's review dialog and its store pages.
//
// Who calls it: the rating prompt's review requester (services) and the cross-promotion link; the
// interface reads the last request to show its thanks panel naming the store page.
//
// This build has no store of its own: a request is recorded (per world) and logged. In the web build the
// page opens in a new browser tab (window.open with the address as data). An address is never handed to a
// shell or a command line, and only https addresses of plain URL characters are accepted.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class World;

class StoreReview {
 public:
  explicit StoreReview(World&) {}

  // The store page of this game, named by the desktop's thanks panel.
  static constexpr std::string_view kStorePage =
      "https://play.google.com/store/apps/details?id=com.parkline.game";

  // The store's rating dialog for this game.
  void RequestReview();
  // Another store page; false (and nothing opened) for an address that is not plain https.
  bool OpenPage(const std::string& url);

  int reviewRequests() const { return reviewRequests_; }
  const std::string& lastPage() const { return lastPage_; }

  static bool IsSafePageUrl(std::string_view url);

 private:
  int reviewRequests_ = 0;
  std::string lastPage_;
};

}  // namespace platform
