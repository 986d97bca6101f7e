/*
 * Turns the world's active screen filter into one factor per colour channel and multiplies the
 * screen by them, doing nothing when no filter is active or no channel is dimmed.
 */
#include "frontend/screen_filter_draw.h"

#include <algorithm>

#include "frontend/renderer2d.h"
#include "platform/particles.h"

namespace frontend {

platform::Color ChannelFactors(const platform::ScreenFilter& filter) {
  platform::Color factors(1.0f);
  if (filter.effect != "ChromaScreen") return factors;
  const float strength = std::clamp(filter.strength, 0.0f, 1.0f);
  auto has = [&](std::string_view keyword) {
    return std::find(filter.keywords.begin(), filter.keywords.end(), keyword) != filter.keywords.end();
  };
  // A channel whose keyword is absent is dimmed: at strength 0.75 with only the red keyword
  // present, the factors are 1, 0.25 and 0.25.
  if (!has("ENABLE_RED_CHANNEL")) factors.x = 1.0f - strength;
  if (!has("ENABLE_GREEN_CHANNEL")) factors.y = 1.0f - strength;
  if (!has("ENABLE_BLUE_CHANNEL")) factors.z = 1.0f - strength;
  return factors;
}

void DrawScreenFilter(const platform::World& world, Renderer2D& renderer, int width, int height) {
  const auto* filter = world.TryGet<platform::ScreenFilter>();
  if (!filter || !filter->active()) return;
  const platform::Color f = ChannelFactors(*filter);
  if (f.x >= 1.0f && f.y >= 1.0f && f.z >= 1.0f) return;  // nothing filtered: skip the full-screen pass
  renderer.Begin(width, height);
  renderer.MultiplyScreen(f);
  renderer.End();
}

}  // namespace frontend
