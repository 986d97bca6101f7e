// Compiles: a subsystem sees the engine and the core.
#include "core/presentation_links.h"
#include "platform/scene.h"
