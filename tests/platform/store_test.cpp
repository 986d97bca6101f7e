/*
 * Feeds a table of addresses to OpenPage and compares each answer with the expected one, then
 * checks that a review request is counted and leaves the store's own page as the last one opened.
 */
#include "platform/store.h"

#include <gtest/gtest.h>

#include "platform/scene.h"

using namespace platform;

TEST(StoreReview, OpensOnlyPlainHttpsPages) {
  World w;
  auto& store = w.Get<StoreReview>();
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.other.game", true},
      {"http://example.com/", false},  // not https
      {"file:///etc/passwd", false},
      {"https://x.com/'); alert(1); ('", false},  // quotes could leave a string in a script
      {"https://x.com/a b", false},
      {"https://x.com/\n", false},
      {"https://", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(store.OpenPage(c.url), c.opens);
    // lastPage() is compared only after an accepted address, so the table does not pin what a
    // refusal leaves there.
    if (c.opens) {
      EXPECT_EQ(store.lastPage(), c.url);
    }
  }
  store.RequestReview();
  EXPECT_EQ(store.reviewRequests(), 1);
  EXPECT_EQ(store.lastPage(), StoreReview::kStorePage);
}
