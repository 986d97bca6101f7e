#include "platform/store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/log.h"

namespace platform {

namespace {

void OpenInBrowser([[maybe_unused]] const std::string& url) {
#ifdef __EMSCRIPTEN__
  // The address is passed as data, never spliced into the script's text; under node (the simulator) there
  // is no window to open it in.
  // clang-format off
  EM_ASM({ if (typeof window === 'object') window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  // clang-format on
#endif
}

}  // namespace

bool StoreReview::IsSafePageUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || url.size() > 512 || url.substr(0, kScheme.size()) != kScheme)
    return false;
  for (char c : url) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 std::string_view("-._~:/?#[]@!$&()*+,;=%").find(c) != std::string_view::npos;
    if (!plain || c == '\'' || c == '"') return false;
  }
  return true;
}

void StoreReview::RequestReview() {
  reviewRequests_++;
  lastPage_ = std::string(kStorePage);
  Log::Line("store: review requested for " + lastPage_);
  OpenInBrowser(lastPage_);
}

bool StoreReview::OpenPage(const std::string& url) {
  if (!IsSafePageUrl(url)) {
    Log::Warning("store: refused to open a page that is not a plain https address");
    return false;
  }
  lastPage_ = url;
  Log::Line("store: page opened " + lastPage_);
  OpenInBrowser(lastPage_);
  return true;
}

}  // namespace platform
