// figures.h — figures of coloured primitives, and the templates the game spawns.
//
// Who calls it: the park builder (the player, the rides and decorations, spot pads, the helper icon) and
// the templates it registers: "CashNote" (the banknote of piles, the carried tower and the flying notes)
// and "CashAttractor" (the cash-pick burst that flies to the player).
//
// A figure is a node named after the figure with one child per part; a part with a shape carries a
// platform::MeshRenderer, one without is an empty anchor (the player's "StackingPos"). The root's
// MeshRenderer-free node casts no shadow itself; the first part with a shape does.
#pragma once

#include <string>
#include <string_view>

#include "content/park_def.h"
#include "platform/mesh.h"
#include "platform/scene.h"

namespace content {

// A point of the ground plan ([x, z] in the content files) at height `y`.
inline platform::Vec3 OnGround(platform::Vec2 at, float y = 0.0f) { return {at.x, y, at.y}; }
// A turn of `degrees` about the vertical axis (a figure's facing in the content files).
platform::Quat Facing(float degrees);

// One primitive node of `size` at local `at` under `parent`.
platform::Node& AddMesh(platform::World& w, platform::Node& parent, std::string name, platform::Shape shape,
                        platform::Vec3 at, platform::Vec3 size, platform::Color color);

// Builds the figure under `parent` at local position `at` turned `facing` degrees about the vertical axis.
platform::Node& BuildFigure(platform::World& world, platform::Node& parent, const FigureDef& figure,
                            platform::Vec3 at = platform::Vec3(0.0f), float facing = 0.0f);

// A named part of a built figure; throws ContentError naming the figure when it has no such part.
platform::Node& FigurePart(platform::Node& figureRoot, std::string_view part, const std::string& file);

inline constexpr std::string_view kCashNoteTemplate = "CashNote";
inline constexpr std::string_view kCashAttractorTemplate = "CashAttractor";

// Registers "CashNote" (the "CashNote" figure with a CashItem) and "CashAttractor" (an emitter of notes
// with a ParticleAttractorSpherical). The park must hold a "CashNote" figure.
void RegisterParkTemplates(platform::World& world, const ParkDef& park);

}  // namespace content
