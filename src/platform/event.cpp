/*
 * Gives events process-wide indexes, atomically since threads may construct them concurrently, and
 * reports lists still holding callbacks, skipping slots this world never used.
 */
#include "platform/event.h"

#include <atomic>

namespace platform {

namespace detail {
uint32_t NextEventIndex() {
  static std::atomic<uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

std::vector<EventLists::Leak> EventLists::NonEmpty() const {
  std::vector<Leak> out;
  for (auto& l : lists_)
    if (l && l->size() > 0) out.push_back(Leak{l->name(), l->size()});
  return out;
}

}  // namespace platform
