// nav_sources.h — what the park declares to the navigation mesh: the walkable ground ("Grass" and the
// "Forecourt" outside the gate), the walls and fences as boxes, and a footprint on every attraction,
// decoration and piece of scenery.
//
// Who calls it: the park builder once everything is built (before the park is switched on), the
// navigation benchmarks. Footprints follow their node's activation: a locked attraction cuts nothing until
// its unlock spot switches it on.
#pragma once

#include "content/park_def.h"
#include "platform/nav.h"
#include "platform/scene.h"

namespace content {

class ParkContent;

inline constexpr float kPersonHeight = 1.8f;  ///< [m] parts higher above the ground are walked under

// The footprint of a figure in its own frame: the box round its parts that reach below a person's height.
platform::NavObstacle::Spec FigureFootprint(const FigureDef& figure);

// Surfaces on the ground, obstacles on the walls, the spots' items and the scenery.
void DeclareParkNavigation(platform::World& world, ParkContent& park);

}  // namespace content
